// The real FC-HBA library (libhbalinux) keeps tables its free handler never
// releases; under the sanitizers the programs a test starts would report them
// as leaks of their own.
#pragma once

namespace fcfw::test {

// Under the sanitizers, the programs started after this call do not count the
// library's own leaks (the test process itself is unaffected: the options are
// read when a program starts). Does nothing in other builds.
void SuppressRealLibraryLeaks();

}  // namespace fcfw::test

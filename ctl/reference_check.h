// The package's reference.xml as the component's lenient reader sees it:
// what makes it unreadable, and what the reader silently ignores or reads
// differently from what the author meant (a misspelt attribute, an empty or
// repeated field, an identity no adapter can have). Then the schema.
#pragma once

#include <string>

#include "ctl/finding.h"
#include "paths/host_paths.h"

namespace fcfw::ctl {

constexpr const char* kReferenceFileName = fcfw::paths::kReferenceFile;

Findings CheckReferenceFile(const std::string& package);

// True for one or more blank-separated identities of two to four groups of
// four hexadecimal digits joined by dots, as the reference schema has them.
bool IsDottedIdentityList(const std::string& text);

}  // namespace fcfw::ctl

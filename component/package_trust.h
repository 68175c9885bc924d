// Whether a firmware package is the one its signer released: with a keyring
// installed in the trusted folder, the package's SHA256SUMS must carry a
// valid signature by one of those keys, and every file it lists must match
// its hash, be a regular file and be reached without a symbolic link. Every
// file fcfw's programs open or run must be listed. With no keyring installed
// nothing is verified and nothing changes.
#pragma once

#include <string>
#include <vector>

#include "component/hash_list.h"

class ComponentLog;

namespace fcfw::component {

struct PackageTrust {
    enum class State { kNotVerified, kVerified, kRefused };
    State state = State::kNotVerified;
    std::string fingerprint;  // verified: the signer's primary key
    std::string user_id;      // verified: the signer as its key names it
    HashList files;           // verified: every listed file, with its hash
    std::string file;         // refused: the file (or the signature) at fault
    std::string reason;       // refused: what is wrong with it
};

// The files in a package folder that fcfw, fcfw-brocade or fcfw-emulex open
// or run, as glob patterns: those present must be listed.
const std::vector<std::string>& UsedFilePatterns();

// The verdict on the package in `folder` against the keyrings in
// `keyring_folder`.
PackageTrust VerifyPackage(const std::string& folder, const std::string& keyring_folder);

// A run's first step, in the working directory: with a keyring installed it
// logs "Verifying package..." and "done." or "FAILED!" (telling the console
// which file or key is at fault) and is false when the run must stop. With
// none it logs nothing and is true.
bool VerifyBeforeRun(ComponentLog& log);

// Just before the files matching `pattern` (in the working directory) are
// run or unpacked: when the run verified its package, each is hashed again
// and must still match. False, after the same log and console lines as
// VerifyBeforeRun's refusal, when one no longer does.
bool RecheckBeforeUse(ComponentLog& log, const std::string& pattern);

}  // namespace fcfw::component

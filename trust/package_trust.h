// Whether a firmware package is the one its signer released: with a keyring
// installed in the trusted folder, the package's SHA256SUMS must carry a
// valid signature by one of those keys, and every file it lists must match
// its hash, be a regular file and be reached without a symbolic link. Every
// file fcfw's programs open or run must be listed. With no keyring installed
// nothing is verified and nothing changes.
#pragma once

#include <string>
#include <vector>

#include "trust/hash_list.h"

namespace fcfw::trust {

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

// `verified` again for the files matching `pattern` in the working
// directory, just before they are run or unpacked: each must still be listed
// and match its hash. The refusal naming the first that does not; `verified`
// itself when all do, or when it is not a verified verdict.
PackageTrust RecheckFiles(const PackageTrust& verified, const std::string& pattern);

}  // namespace fcfw::trust

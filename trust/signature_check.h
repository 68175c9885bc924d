// The detached OpenPGP signature of the package's list of hashes, checked by
// gpgv against the keyrings the administrator installed, and the verdict read
// from gpgv's status lines (never from its exit status, which accepts a
// signature by an expired key).
#pragma once

#include <string>
#include <vector>

namespace fcfw::trust {

struct SignatureVerdict {
    bool valid = false;
    std::string fingerprint;  // the signer's primary key, 40 hex digits
    std::string user_id;      // as gpgv names the signer
    std::string reason;       // when not valid: what is wrong, naming the key
};

// The keyring files of the trusted folder (*.gpg binary, *.asc armoured),
// sorted; other entries are ignored, as apt ignores them.
std::vector<std::string> TrustedKeyrings(const std::string& folder);

// gpgv's verdict on `signature` (binary or armoured) over `signed_bytes`,
// with exactly `keyrings` as the trusted keys. Both texts are copied into a
// private folder first, so that what gpgv checks is what the caller read.
SignatureVerdict CheckSignature(const std::string& signed_bytes, const std::string& signature,
                                const std::vector<std::string>& keyrings);

// The verdict in gpgv's --status-fd lines: valid only with GOODSIG and
// VALIDSIG and none of EXPKEYSIG, REVKEYSIG, BADSIG, ERRSIG, NO_PUBKEY,
// EXPSIG.
SignatureVerdict ReadGpgvStatus(const std::string& status);

// The binary packets of an ASCII-armoured keyring (gpgv reads only binary
// keyrings); false when the text holds no armoured block or bad base64.
bool Dearmour(const std::string& armoured, std::string* binary);

}  // namespace fcfw::trust

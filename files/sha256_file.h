// SHA-256 with OpenSSL's libcrypto, of an open file or of bytes in memory.
#pragma once

#include <string>

namespace fcfw::files {

// The digest of everything readable from `fd` (from its current offset), as
// 64 lower-case hex digits, or "" when a read fails or libcrypto does.
std::string Sha256OfDescriptor(int fd);

// The digest of `bytes`, as 64 lower-case hex digits ("" on failure).
std::string Sha256OfBytes(const std::string& bytes);

}  // namespace fcfw::files

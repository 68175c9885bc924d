/*
 * Computes SHA-256 through OpenSSL's EVP interface. Digest creates and initialises a context, lets
 * the caller's feed function supply the data and hex-encodes the result. The two public functions
 * differ only in their feed. Any read or libcrypto failure gives an empty string.
 */
#include "files/sha256_file.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include <openssl/evp.h>

namespace fcfw::files {

namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// Two lower-case digits per byte, high nibble first, so 0xa5 gives "a5" and SHA-256's 32 bytes
// give 64 characters.
std::string Hex(const unsigned char* digest, unsigned length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0f];
    }
    return text;
}

// Feeds the context with `feed(context)` and returns the hex digest.
template <class Feed>
std::string Digest(Feed feed) {
    const DigestContext context(EVP_MD_CTX_new());
    // DigestContext frees the context on every return.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::string();
    if (!feed(context.get())) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::string();
    return Hex(digest, length);
}

}  // namespace

std::string Sha256OfDescriptor(int fd) {
    return Digest([fd](EVP_MD_CTX* context) {
        // A 64 KiB buffer on the stack for each call.
        unsigned char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            // Reads to end of file, retrying interrupted reads; any other read error fails the
            // whole digest, and the descriptor is left at its end, not closed.
            if (got == 0) return true;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (EVP_DigestUpdate(context, buffer, static_cast<std::size_t>(got)) != 1) return false;
        }
    });
}

std::string Sha256OfBytes(const std::string& bytes) {
    // Empty input gives the digest of no bytes, not "".
    return Digest([&bytes](EVP_MD_CTX* context) { return EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1; });
}

}  // namespace fcfw::files

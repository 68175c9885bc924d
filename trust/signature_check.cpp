/*
 * Checks a detached OpenPGP signature by giving gpgv copies of the signed text, the signature and
 * the trusted keyrings inside a fresh private folder, then reads gpgv's status lines into a
 * SignatureVerdict. CheckSignature owns a ScratchFolder for the whole call. Everything written
 * into that folder is removed when the call returns, including the binary copies Dearmour makes of
 * armoured keyrings. ReadGpgvStatus works only on the captured status text, and TrustedKeyrings
 * supplies the keyring list in a fixed, sorted order.
 */
#include "trust/signature_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <openssl/evp.h>

#include "paths/host_paths.h"
#include "shell/command_output.h"
#include "shell/quote.h"

namespace fcfw::trust {

namespace {

using fcfw::shell::ShellQuoted;

// The size test comes first, so compare never gets a start position before the text; for example,
// "a.gpg" against ".gpg" compares from position 1.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A folder only root can read, holding the copies gpgv checks; removed with
// everything written into it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp rewrites its template in place, so a writable copy is made. sizeof counts the
        // terminating NUL, so that is copied too.
        char name[sizeof fcfw::paths::kVerifyScratch];
        std::copy(std::begin(fcfw::paths::kVerifyScratch), std::end(fcfw::paths::kVerifyScratch), name);
        // On failure path_ stays empty; made() reports this, and the destructor then removes
        // nothing.
        if (mkdtemp(name) != nullptr) path_ = name;
    }
    ~ScratchFolder() {
        // Only files recorded by Write are unlinked. rmdir fails, and the folder is left, if
        // anything else was put in it.
        for (const std::string& file : files_) unlink(file.c_str());
        if (!path_.empty()) rmdir(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // The path of the new file `name` holding `bytes`, or "" when it cannot
    // be written whole.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string file = path_ + "/" + name;
        // O_EXCL makes a second Write with the same name fail instead of reusing or replacing the
        // file.
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return std::string();
        // The file is recorded before any byte is written, so a half-written file is still
        // unlinked by the destructor.
        files_.push_back(file);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
            // An error or a zero-byte write stops the loop; done then falls short, and the caller
            // gets "".
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        // A failed close also counts as a failed write.
        return close(fd) == 0 && done == bytes.size() ? file : std::string();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Returns "" when the file cannot be opened. A read error ends the loop and keeps the bytes read
// so far.
std::string ReadWhole(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string bytes;
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return bytes;
}

// The words of a status line after "[GNUPG:] ".
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The user id: the rest of the line after the keyword and the key id.
std::string RestAfter(const std::string& line, std::size_t words) {
    // Skips `words` words and the spaces around them. Example with words 2 and "GOODSIG 1234 Some
    // Signer": the first pass stops at the space at 7 and the second at the space at 12, so the
    // text from 13, "Some Signer", is returned. A line with fewer words gives "".
    std::size_t at = 0;
    for (std::size_t i = 0; i < words && at != std::string::npos; ++i) {
        at = line.find_first_not_of(' ', at);
        at = at == std::string::npos ? at : line.find(' ', at);
    }
    if (at == std::string::npos) return std::string();
    at = line.find_first_not_of(' ', at);
    return at == std::string::npos ? std::string() : line.substr(at);
}

std::string KeyNamed(const std::string& key_id, const std::string& user_id) {
    // "1234" with "Some Signer" gives "key 1234 (Some Signer)"; an empty user id gives "key 1234".
    return "key " + key_id + (user_id.empty() ? std::string() : " (" + user_id + ")");
}

}  // namespace

// Returns an empty list when the folder cannot be opened.
std::vector<std::string> TrustedKeyrings(const std::string& folder) {
    std::vector<std::string> keyrings;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return keyrings;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Names starting with '.' are skipped, which also drops "." and "..".
        if (name[0] == '.' || !(EndsWith(name, ".gpg") || EndsWith(name, ".asc"))) continue;
        keyrings.push_back(folder + "/" + name);
    }
    closedir(dir);
    // readdir returns entries in no fixed order; sorting makes the keyrings reach gpgv in the same
    // order on every run.
    std::sort(keyrings.begin(), keyrings.end());
    return keyrings;
}

bool Dearmour(const std::string& armoured, std::string* binary) {
    std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> decoder(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    if (!decoder) return false;
    // kOutside waits for a BEGIN line, kHeaders skips armour headers up to the first blank line,
    // and kBody decodes base64 until the block ends. Several blocks are appended to `binary` one
    // after another.
    enum { kOutside, kHeaders, kBody } state = kOutside;
    bool blocks = false;
    std::istringstream in(armoured);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (state == kOutside) {
            if (line == "-----BEGIN PGP PUBLIC KEY BLOCK-----") {
                state = kHeaders;
                // The decoder is reset for each block, so no state carries over from the block
                // before.
                EVP_DecodeInit(decoder.get());
            }
        } else if (state == kHeaders) {
            if (line.empty()) state = kBody;
        } else if (line.empty() || line[0] == '=' || line.compare(0, 5, "-----") == 0) {
            // The checksum line ("=XXXX") or the end: the block is complete.
            unsigned char tail[256];
            int length = 0;
            // A negative result means malformed base64, and the whole dearmouring fails.
            if (EVP_DecodeFinal(decoder.get(), tail, &length) < 0) return false;
            binary->append(reinterpret_cast<char*>(tail), static_cast<std::size_t>(length));
            blocks = true;
            state = kOutside;
        } else {
            std::string out(line.size(), '\0');
            int length = 0;
            if (EVP_DecodeUpdate(decoder.get(), reinterpret_cast<unsigned char*>(&out[0]), &length,
                                 reinterpret_cast<const unsigned char*>(line.data()),
                                 static_cast<int>(line.size())) < 0)
                return false;
            binary->append(out.data(), static_cast<std::size_t>(length));
        }
    }
    // True only when at least one block reached its end and something was decoded; bytes from a
    // block with no end do not count.
    return blocks && !binary->empty();
}

SignatureVerdict ReadGpgvStatus(const std::string& status) {
    SignatureVerdict verdict;
    std::string good, refusal;
    // Ranks are 6 for an expired or revoked key, 5 for a bad signature, 4 for an expired
    // signature, 3 for a missing key and 2 for a signature that cannot be checked. Starting at 0
    // lets any of them win over none.
    int refusal_rank = 0;
    // The first reason of the highest rank is told: the key's state before a
    // bare failure to check.
    auto refuse = [&](int rank, const std::string& why) {
        // The test is strictly greater, so a later line of equal rank keeps the first reason.
        if (rank > refusal_rank) {
            refusal_rank = rank;
            refusal = why;
        }
    };
    std::istringstream in(status);
    for (std::string line; std::getline(in, line);) {
        // Lines without the status prefix are skipped; on the others the prefix is removed before
        // the words are read.
        if (line.compare(0, 9, "[GNUPG:] ") != 0) continue;
        line.erase(0, 9);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // A keyword with no key id still gives a readable reason, naming key "?".
        const std::string key = w.size() > 1 ? w[1] : std::string("?");
        if (w[0] == "GOODSIG") {
            verdict.user_id = RestAfter(line, 2);
            good = key;
        } else if (w[0] == "VALIDSIG" && w.size() >= 11) {
            verdict.fingerprint = w[10];
        } else if (w[0] == "EXPKEYSIG") {
            refuse(6, "signed by " + KeyNamed(key, RestAfter(line, 2)) + ", which has expired");
        } else if (w[0] == "REVKEYSIG") {
            refuse(6, "signed by " + KeyNamed(key, RestAfter(line, 2)) + ", which has been revoked");
        } else if (w[0] == "BADSIG") {
            refuse(5, "bad signature by " + KeyNamed(key, RestAfter(line, 2)) +
                          ": SHA256SUMS or its signature was altered");
        } else if (w[0] == "EXPSIG") {
            refuse(4, "the signature by " + KeyNamed(key, RestAfter(line, 2)) + " has expired");
        } else if (w[0] == "NO_PUBKEY") {
            refuse(3, "signed by key " + key + ", which no keyring in " + fcfw::paths::kTrustedKeyrings + " holds");
        } else if (w[0] == "ERRSIG") {
            refuse(2, "the signature by key " + key + " cannot be checked");
        }
    }
    // With no refusal, both a GOODSIG and a usable VALIDSIG are still required; either one alone
    // is not valid.
    if (refusal.empty() && (good.empty() || verdict.fingerprint.empty()))
        refusal = "not a valid signature of SHA256SUMS by a trusted key";
    verdict.valid = refusal.empty();
    verdict.reason = refusal;
    // An invalid verdict carries no signer details, even if GOODSIG or VALIDSIG lines were seen.
    if (!verdict.valid) verdict.fingerprint.clear(), verdict.user_id.clear();
    return verdict;
}

SignatureVerdict CheckSignature(const std::string& signed_bytes, const std::string& signature,
                                const std::vector<std::string>& keyrings) {
    SignatureVerdict failed;
    // Removes its files and itself on every return path of CheckSignature.
    ScratchFolder scratch;
    if (!scratch.made()) {
        failed.reason = "cannot make a private folder for gpgv";
        return failed;
    }
    // A failed copy gives "". Both copies are checked together, but only after the keyrings have
    // been added.
    const std::string list = scratch.Write("SHA256SUMS", signed_bytes);
    const std::string sig = scratch.Write("SHA256SUMS.sig", signature);
    std::string command =
        std::string(fcfw::paths::kGpgv) + " --homedir " + ShellQuoted(scratch.path()) + " --status-fd 1";
    int number = 0;
    for (const std::string& keyring : keyrings) {
        std::string path = keyring;
        // gpgv reads binary keyrings only: an armoured one is read through
        // its binary copy.
        if (EndsWith(keyring, ".asc")) {
            std::string binary;
            // An armoured keyring that cannot be read or dearmoured is left out, and gpgv runs
            // without it.
            if (!Dearmour(ReadWhole(keyring), &binary)) continue;
            // Numbered names keep each copy distinct, because Write refuses a name that already
            // exists.
            path = scratch.Write("keyring" + std::to_string(++number) + ".gpg", binary);
        }
        // An empty path, from a failed copy, adds no --keyring option.
        if (!path.empty()) command += " --keyring " + ShellQuoted(path);
    }
    if (list.empty() || sig.empty()) {
        failed.reason = "cannot copy SHA256SUMS and its signature for gpgv";
        return failed;
    }
    // Standard error is discarded and standard input is empty, so only standard output is captured
    // and gpgv cannot wait for input.
    command += " " + ShellQuoted(sig) + " " + ShellQuoted(list) + " 2>/dev/null </dev/null";
    const std::string status = ReadCommandOutput(command);
    // No status prefix at all means gpgv gave no verdict. This is reported differently from a
    // refused signature.
    if (status.find("[GNUPG:] ") == std::string::npos) {
        failed.reason = std::string("no verdict from ") + fcfw::paths::kGpgv + " (is gpgv installed?)";
        return failed;
    }
    return ReadGpgvStatus(status);
}

}  // namespace fcfw::trust

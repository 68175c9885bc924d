/*
 * Builds the table of signing cases the signing tests run through, and the smaller table that
 * discovery runs use. Each case has a prepare step, the refusal text expected for a given engine,
 * and whether a keyring is installed. Prepare steps work on a host that is already built: they
 * sign files in the host's package directory and install keyrings through the package-signing
 * support. They also receive the engine of the program under test, so engine-specific faults land
 * on that program's own file. DiscoveryCases filters the full table by exact case name, so
 * renaming a case in SigningCases drops it from discovery.
 */
#include "tests/signing/signing_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace fcfw::test {

namespace {

// The list is taken by value, so the caller's list (kPackageFiles) is left as it was. The
// erase-remove pair drops every copy of the name, and a name that is not present returns the list
// unchanged.
std::vector<std::string> Without(std::vector<std::string> files, const std::string& name) {
    files.erase(std::remove(files.begin(), files.end(), name), files.end());
    return files;
}

// Package files are named relative to the package directory, e.g. "boot/UB512A2.PRG" becomes
// PackageDir() + "/boot/UB512A2.PRG".
std::string Path(sim::SimHost& host, const std::string& name) { return host.PackageDir() + "/" + name; }

// The shared good-package setup: signs exactly the given files with the kTrusted signer and
// installs that signer's armoured keyring as firmware-team.asc. Cases that need a fault add it
// before or after this call.
void SignedAndTrusted(sim::SimHost& host, const std::vector<std::string>& files) {
    SignPackage(host.PackageDir(), files, Signer::kTrusted);
    InstallKeyring(host, Signer::kTrusted, "firmware-team.asc");
}

// The engine is ignored because this refusal names the signature file rather than the engine. Its
// only varying part is the key id of Signer::kUntrusted.
std::string Untrusted(const std::string&) {
    return "SHA256SUMS.sig: package not trusted: signed by key " + KeyId(Signer::kUntrusted) +
           ", which no keyring in /etc/fcfw/trusted.gpg.d holds";
}

}  // namespace

// Append mode keeps the file's name and original bytes and adds "altered". The file still exists,
// but its hash no longer matches the one recorded when it was signed.
void AlterFile(sim::SimHost& host, const std::string& name) {
    std::ofstream(Path(host, name), std::ios::app | std::ios::binary) << "altered";
}

std::vector<SigningCase> SigningCases() {
    // The empty string is what SigningCase reads as "no refusal".
    const auto none = [](const std::string&) { return std::string(); };
    return {
        {"good_signature_armoured_keyring",
         [](sim::SimHost& host, const std::string&) { SignedAndTrusted(host, kPackageFiles); }, none, true},
        {"good_signature_binary_keyring_armoured_signature",
         [](sim::SimHost& host, const std::string&) {
             // This differs from the first case only in the extra true argument to SignPackage and
             // in the .gpg keyring file name.
             SignPackage(host.PackageDir(), kPackageFiles, Signer::kTrusted, true);
             InstallKeyring(host, Signer::kTrusted, "firmware-team.gpg");
         },
         none, true},
        {"untrusted_key",
         [](sim::SimHost& host, const std::string&) {
             // Only the trusted signer's keyring is installed, so the key that made the signature
             // is in no keyring.
             SignPackage(host.PackageDir(), kPackageFiles, Signer::kUntrusted);
             InstallKeyring(host, Signer::kTrusted, "firmware-team.asc");
         },
         Untrusted, true},
        {"expired_key",
         [](sim::SimHost& host, const std::string&) {
             SignPackage(host.PackageDir(), kPackageFiles, Signer::kExpired);
             InstallKeyring(host, Signer::kTrusted, "firmware-team.asc");
             // The expired signer's own keyring is installed, so the key is known and the refusal
             // must be about expiry rather than an unknown key.
             InstallKeyring(host, Signer::kExpired, "old-team.gpg");
         },
         [](const std::string&) {
             return "SHA256SUMS.sig: package not trusted: signed by key " + KeyId(Signer::kExpired) + " (" +
                    UserId(Signer::kExpired) + "), which has expired";
         },
         true},
        {"altered_engine",
         [](sim::SimHost& host, const std::string& engine) {
             // The order matters: altering before signing would only hash the altered bytes, and
             // the package would pass.
             SignedAndTrusted(host, kPackageFiles);
             AlterFile(host, engine);
         },
         [](const std::string& engine) {
             return engine + ": package not trusted: does not match its hash in SHA256SUMS";
         },
         true},
        {"altered_reference_file",
         [](sim::SimHost& host, const std::string&) {
             SignedAndTrusted(host, kPackageFiles);
             // reference.xml is in kPackageFiles, so this fault does not depend on which engine
             // the program uses.
             AlterFile(host, "reference.xml");
         },
         [](const std::string&) {
             return std::string("reference.xml: package not trusted: does not match its hash in SHA256SUMS");
         },
         true},
        {"used_file_not_listed",
         [](sim::SimHost& host, const std::string& engine) { SignedAndTrusted(host, Without(kPackageFiles, engine)); },
         [](const std::string& engine) {
             // The engine stays in the package but is left out of the signed list, because Without
             // removed it before signing.
             return engine + ": package not trusted: used by fcfw but not listed in SHA256SUMS";
         },
         true},
        {"listed_file_missing",
         [](sim::SimHost& host, const std::string&) {
             // extra.bin is created only so it can be hashed and listed, and is deleted once
             // signing is done, leaving a listed file that is missing.
             std::ofstream(Path(host, "extra.bin")) << "extra";
             std::vector<std::string> files = kPackageFiles;
             files.push_back("extra.bin");
             SignedAndTrusted(host, files);
             std::remove(Path(host, "extra.bin").c_str());
         },
         [](const std::string&) {
             return std::string("extra.bin: package not trusted: listed in SHA256SUMS but missing");
         },
         true},
        {"symlinked_engine",
         [](sim::SimHost& host, const std::string& engine) {
             // sha256sum follows the link: the hashes match, the link is what is wrong.
             std::rename(Path(host, engine).c_str(), Path(host, engine + ".real").c_str());
             // The link target is relative, so it resolves beside the link inside the package
             // directory. The rename above leaves the real bytes under engine + ".real".
             EXPECT_EQ(symlink((engine + ".real").c_str(), Path(host, engine).c_str()), 0);
             // Signing after the link is in place records the engine's hash read through the link,
             // so only the link itself can cause the refusal.
             SignedAndTrusted(host, kPackageFiles);
         },
         [](const std::string& engine) {
             return engine + ": package not trusted: is a symbolic link or lies behind one";
         },
         true},
        {"unsigned_with_keyring",
         [](sim::SimHost& host, const std::string&) { InstallKeyring(host, Signer::kTrusted, "firmware-team.asc"); },
         [](const std::string&) {
             // Nothing is signed here, so the package has no SHA256SUMS while a keyring is
             // present.
             return std::string(
                 "SHA256SUMS: package not trusted: missing: a keyring is installed, so the package must be signed");
         },
         true},
        {"unsigned_without_keyring", [](sim::SimHost&, const std::string&) {}, none, false},
    };
}

std::vector<SigningCase> DiscoveryCases() {
    std::vector<SigningCase> cases;
    for (const SigningCase& signing : SigningCases()) {
        // The name is copied into a std::string so that == compares text rather than const char*
        // pointers.
        const std::string name = signing.name;
        if (name == "good_signature_armoured_keyring" || name == "altered_engine" || name == "unsigned_with_keyring" ||
            name == "unsigned_without_keyring")
            cases.push_back(signing);
    }
    // The four cases keep their order in SigningCases: good signature, altered engine, and
    // unsigned with and without a keyring.
    return cases;
}

}  // namespace fcfw::test

/*
 * Makes three gpg signing keys in a temporary home the first time any function here needs them,
 * and removes them when the program ends. SignPackage writes SHA256SUMS for the given files and a
 * detached signature beside it. InstallKeyring exports a key's public part into the simulated
 * host's trusted.gpg.d, as binary or, for a .asc name, armoured.
 */
#include "tests/support/package_signing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fcfw::test {

namespace {

// The clock fields are null when gpg should use the real time.
struct Key {
    const char* user_id;
    // gpg's clock when the key is made and when it signs: the expired key
    // is made in the past with a lifetime of one day.
    const char* made_at;
    // Passed to --quick-gen-key as the lifetime: "0" never expires, while "1d" expires a day after
    // made_at.
    const char* expiry;
    // One hour after made_at, so the key is still valid when it signs but has long expired by the
    // real clock.
    const char* signs_at;
    std::string fingerprint;
};

// Every gpg run uses this home, non-interactively.
sim::CommandResult Gpg(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/gpg", "--homedir", home, "--batch", "--quiet", "--no-tty"});
    return sim::RunHere(args, 60);
}

// The test program's keys, made on first use; gpg's agent is stopped and
// the home folder removed when the program ends.
class Keyring {
public:
    // If mkdtemp fails, home_ stays empty. No keys are made, and the destructor does nothing.
    Keyring() {
        char folder[] = "/tmp/fcfw-test-keys.XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            ADD_FAILURE() << "cannot make a home folder for gpg";
            return;
        }
        home_ = folder;
        for (Key& key : keys_) Make(key);
    }
    ~Keyring() {
        if (home_.empty()) return;
        // The agent gpg started for this home is stopped before the folder is removed.
        sim::RunHere({"/usr/bin/gpgconf", "--homedir", home_, "--kill", "gpg-agent"}, 30);
        sim::RunHere({"/bin/rm", "-rf", home_}, 30);
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    const std::string& home() const { return home_; }
    // The Signer value indexes keys_, so the three entries must follow the enum's order.
    Key& key(Signer signer) { return keys_[static_cast<int>(signer)]; }

private:
    void Make(Key& key) {
        std::vector<std::string> args;
        if (key.made_at != nullptr) args = {"--faked-system-time", key.made_at};
        args.insert(args.end(), {"--passphrase", "", "--quick-gen-key", key.user_id, "ed25519", "sign", key.expiry});
        const sim::CommandResult made = Gpg(home_, args);
        EXPECT_EQ(made.status, 0) << made.err;
        const sim::CommandResult listed = Gpg(home_, {"--with-colons", "--fingerprint", key.user_id});
        // This takes the first "fpr" record of the colon listing, which is the primary key's.
        const std::size_t fpr = listed.out.find("\nfpr:");
        if (fpr == std::string::npos) {
            ADD_FAILURE() << "no fingerprint for " << key.user_id << ": " << listed.out << listed.err;
            return;
        }
        // fpr + 5 skips "\nfpr:". The first non-colon character after that starts the fingerprint,
        // and the next colon ends it. In "\nfpr:::::::::ABCD:" this yields "ABCD".
        const std::size_t end = listed.out.find(':', listed.out.find_first_not_of(':', fpr + 5));
        // Searching back from the colon before end finds where the fingerprint starts.
        const std::size_t start = listed.out.rfind(':', end - 1) + 1;
        key.fingerprint = listed.out.substr(start, end - start);
    }

    std::string home_;
    Key keys_[3] = {
        {"Firmware Team <firmware@example.org>", nullptr, "0", nullptr, ""},
        {"Somebody Else <else@example.org>", nullptr, "0", nullptr, ""},
        {"Old Team <old@example.org>", "20200101T000000", "1d", "20200101T010000", ""},
    };
};

Keyring& Keys() {
    static Keyring keyring;
    return keyring;
}

}  // namespace

std::string Fingerprint(Signer signer) { return Keys().key(signer).fingerprint; }
std::string KeyId(Signer signer) {
    const std::string fingerprint = Fingerprint(signer);
    // The key ID is the last 16 hex digits of the fingerprint. A shorter fingerprint, such as an
    // empty one after a failed Make, is returned whole.
    return fingerprint.size() < 16 ? fingerprint : fingerprint.substr(fingerprint.size() - 16);
}
std::string UserId(Signer signer) { return Keys().key(signer).user_id; }

bool SignPackage(const std::string& package_dir, const std::vector<std::string>& files, Signer signer, bool armoured) {
    // The shell gets package_dir as $0 and the file names as "$@", so names are passed as
    // arguments rather than spliced into the script. SHA256SUMS lists them relative to the
    // package.
    std::vector<std::string> sum = {"/bin/sh", "-c", "cd \"$0\" && exec sha256sum -- \"$@\" > SHA256SUMS", package_dir};
    sum.insert(sum.end(), files.begin(), files.end());
    const sim::CommandResult summed = sim::RunHere(sum, 60);
    EXPECT_EQ(summed.status, 0) << summed.err;
    const Key& key = Keys().key(signer);
    std::vector<std::string> args;
    // Only the expired key signs under a faked clock.
    if (key.signs_at != nullptr) args = {"--faked-system-time", key.signs_at};
    // --yes lets an existing SHA256SUMS.sig be overwritten.
    args.insert(args.end(), {"--yes", "--local-user", key.fingerprint, "--output", package_dir + "/SHA256SUMS.sig"});
    if (armoured) args.push_back("--armor");
    args.insert(args.end(), {"--detach-sign", package_dir + "/SHA256SUMS"});
    const sim::CommandResult signed_ = Gpg(Keys().home(), args);
    EXPECT_EQ(signed_.status, 0) << signed_.err;
    // Returns true only when both the checksums and the signature were made.
    return summed.status == 0 && signed_.status == 0;
}

bool InstallKeyring(sim::SimHost& host, Signer signer, const std::string& name) {
    host.Build();
    const std::string folder = host.Folder() + "/root/etc/fcfw/trusted.gpg.d";
    const sim::CommandResult made = sim::RunHere({"/bin/mkdir", "-p", folder}, 30);
    // The name counts as armoured only if it ends in ".asc" with at least one character before
    // that.
    const bool armoured = name.size() > 4 && name.compare(name.size() - 4, 4, ".asc") == 0;
    std::vector<std::string> args = {"--output", folder + "/" + name};
    if (armoured) args.push_back("--armor");
    args.insert(args.end(), {"--export", Fingerprint(signer)});
    const sim::CommandResult exported = Gpg(Keys().home(), args);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(exported.status, 0) << exported.err;
    return made.status == 0 && exported.status == 0;
}

}  // namespace fcfw::test

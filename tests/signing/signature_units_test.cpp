// The verdict read from gpgv's status lines, the list of hashes as sha256sum
// writes it, and armoured keyrings read back to their binary packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trust/hash_list.h"
#include "trust/signature_check.h"

namespace fcfw::trust {
namespace {

// The GOODSIG key ID below is the last 16 hex digits of this fingerprint.
const std::string kFpr = "C41271F48802D6CD1F7A004AFB18DF1FE0BC7C90";
// Both fingerprint fields are kFpr, so the test cannot tell which one the verdict reports.
const std::string kValid = "[GNUPG:] VALIDSIG " + kFpr + " 2026-12-13 1797152439 0 4 0 22 8 00 " + kFpr + "\n";
// The text after the key ID is what a valid verdict reports as user_id.
const std::string kGood = "[GNUPG:] GOODSIG FB18DF1FE0BC7C90 Firmware Team <fw@example.org>\n";

// valid holds only with both GOODSIG and VALIDSIG and no refusing line; "one good one bad" shows a
// single BADSIG outweighs them, "not status lines" shows lines without the [GNUPG:] prefix are
// ignored.
TEST(GpgvStatus, OnlyGoodAndValidWithoutAnyRefusalCounts) {
    struct Case {
        const char* name;
        std::string status;
        std::string reason;  // "" for a valid signature
    };
    // ERRSIG followed by NO_PUBKEY names the missing keyring key; ERRSIG alone only says the
    // signature cannot be checked.
    const std::vector<Case> cases = {
        {"good", "[GNUPG:] NEWSIG\n" + kGood + kValid, ""},
        // gpgv exits with 0 here: only the status lines tell.
        {"expired key",
         "[GNUPG:] KEYEXPIRED 1577923200\n[GNUPG:] EXPKEYSIG FB18DF1FE0BC7C90 Old <o@example.org>\n" + kValid,
         "signed by key FB18DF1FE0BC7C90 (Old <o@example.org>), which has expired"},
        {"revoked key", "[GNUPG:] REVKEYSIG FB18DF1FE0BC7C90 Old <o@example.org>\n" + kValid,
         "signed by key FB18DF1FE0BC7C90 (Old <o@example.org>), which has been revoked"},
        {"bad signature", "[GNUPG:] BADSIG FB18DF1FE0BC7C90 Firmware Team <fw@example.org>\n",
         "bad signature by key FB18DF1FE0BC7C90 (Firmware Team <fw@example.org>): SHA256SUMS or its signature was "
         "altered"},
        {"unknown key",
         "[GNUPG:] ERRSIG FB18DF1FE0BC7C90 22 8 00 1797152439 9 " + kFpr + "\n[GNUPG:] NO_PUBKEY FB18DF1FE0BC7C90\n",
         "signed by key FB18DF1FE0BC7C90, which no keyring in /etc/fcfw/trusted.gpg.d holds"},
        {"error alone", "[GNUPG:] ERRSIG FB18DF1FE0BC7C90 22 8 00 1797152439 4\n",
         "the signature by key FB18DF1FE0BC7C90 cannot be checked"},
        {"good without validsig", kGood, "not a valid signature of SHA256SUMS by a trusted key"},
        {"validsig without good", kValid, "not a valid signature of SHA256SUMS by a trusted key"},
        {"one good one bad", kGood + kValid + "[GNUPG:] BADSIG 0123456789ABCDEF X\n",
         "bad signature by key 0123456789ABCDEF (X): SHA256SUMS or its signature was altered"},
        {"no data", "[GNUPG:] NODATA 1\n", "not a valid signature of SHA256SUMS by a trusted key"},
        {"not status lines", "GOODSIG FB18DF1FE0BC7C90 X\nVALIDSIG " + kFpr + " a b c d e f g h " + kFpr + "\n",
         "not a valid signature of SHA256SUMS by a trusted key"},
    };
    // Every case runs through the same checks, so a refusal must also leave fingerprint and
    // user_id empty.
    for (const Case& c : cases) {
        const SignatureVerdict verdict = ReadGpgvStatus(c.status);
        EXPECT_EQ(verdict.valid, c.reason.empty()) << c.name;
        EXPECT_EQ(verdict.reason, c.reason) << c.name;
        EXPECT_EQ(verdict.fingerprint, c.reason.empty() ? kFpr : "") << c.name;
        EXPECT_EQ(verdict.user_id, c.reason.empty() ? "Firmware Team <fw@example.org>" : "") << c.name;
    }
}

// Text mode's two spaces and binary mode's " *" are both read; a leading "./" is dropped, spaces
// inside a name are kept, and upper-case hex comes back lower-case ('B' becomes 'b').
TEST(HashList, ReadsWhatSha256sumWritesAndNothingElse) {
    const std::string a(64, 'a');
    const std::string upper(64, 'B');
    HashList list;
    std::string reason;
    ASSERT_TRUE(ParseHashList(a + "  reference.xml\n" + upper + " *./boot/x y.bin\n", &list, &reason)) << reason;
    EXPECT_EQ(list, (HashList{{"reference.xml", a}, {"boot/x y.bin", std::string(64, 'b')}}));

    struct Case {
        std::string text;
        std::string reason;
    };
    // A single space, a 63-digit hash and a line starting with a backslash (sha256sum's
    // escaped-name form) are all refused as not its form; absolute paths, ".." climbing out and
    // empty components such as "boot//x" count as outside the folder.
    const std::vector<Case> refused = {
        {"", "SHA256SUMS lists no file"},
        {a + " reference.xml\n", "line 1 of SHA256SUMS is not in the form sha256sum writes"},
        {a.substr(1) + "   reference.xml\n", "line 1 of SHA256SUMS is not in the form sha256sum writes"},
        {a + "  x\n\\" + a + "  a\\\\b\n", "line 2 of SHA256SUMS is not in the form sha256sum writes"},
        {a + "  /etc/passwd\n", "line 1 of SHA256SUMS names a file outside the package folder"},
        {a + "  boot/../../x\n", "line 1 of SHA256SUMS names a file outside the package folder"},
        {a + "  boot//x\n", "line 1 of SHA256SUMS names a file outside the package folder"},
        {a + "  x\n" + a + "  ./x\n", "line 2 of SHA256SUMS names a file listed before"},
    };
    // Each refused text returns false with a reason that counts lines from 1.
    for (const Case& c : refused) {
        HashList ignored;
        std::string why;
        EXPECT_FALSE(ParseHashList(c.text, &ignored, &why)) << c.text;
        EXPECT_EQ(why, c.reason) << c.text;
    }
}

// Headers up to the blank line and the "=" checksum lines are skipped, CRLF is accepted, and the
// bodies of all blocks are joined in order.
TEST(Dearmour, ReadsTheBase64BodyOfEachBlock) {
    // "\x99\x01\x02" and "\xb4\x03abc" as two armoured blocks, with headers,
    // checksums and CRLF line ends.
    const std::string armoured =
        "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\nComment: one\r\n\r\nmQEC\r\n=AAAA\r\n"
        "-----END PGP PUBLIC KEY BLOCK-----\r\n"
        "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\ntANh\nYmM=\n=BBBB\n-----END PGP PUBLIC KEY BLOCK-----\n";
    std::string binary;
    ASSERT_TRUE(Dearmour(armoured, &binary));
    EXPECT_EQ(binary, std::string("\x99\x01\x02\xb4\x03"
                                  "abc"));

    std::string none;
    // Text without a BEGIN line gives false.
    EXPECT_FALSE(Dearmour("no armour here\n", &none));
    // A block whose body is not base64, with its end line cut short, is refused too.
    EXPECT_FALSE(Dearmour("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n!!!!\n=AAAA\n-----END\n", &none));
}

}  // namespace
}  // namespace fcfw::trust

/*
 * Builds the fixed inputs every engine is timed on and checked against: split version tokens,
 * version texts, adapter query lines and about 4 MB of generated log text. Each getter fills a
 * function-local static on its first call and returns a reference to it, so all benchmarks share
 * one copy and later calls cost nothing. The log text comes from a fixed-seed xorshift generator
 * that LogLine draws from in a set order, so the text, and the match counts it yields, repeat from
 * run to run. LogTextPrefix cuts whole lines from that same text.
 */
#include "inputs.h"

#include <cstdint>

namespace bench {

// Going through unsigned char keeps bytes above 127 positive, so byte 0xE9 becomes code point 0xE9
// and not a negative value.
std::wstring Widen(const std::string& s) {
    std::wstring w;
    w.reserve(s.size());
    for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

// Seven capture groups, read back as groups 1 to 7 by every ParseLine.
const char kLinePattern[] =
    "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),.*Firmware=(.+),.*"
    "Boot Code=([\\w\\.]+).*";
// Group 1 needs exactly four dot-separated digit runs, so "2.1" and "v3.2.1" do not match.
const char kVersionPattern[] = ".*(\\d+\\.\\d+\\.\\d+\\.\\d+).*";

namespace {

// Keeps empty pieces between separators but drops one after a trailing separator: "a..b" gives
// "a", "", "b"; "a." gives only "a"; an empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        pieces.push_back(text.substr(start, at - start));
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// A small fixed generator, so that every run and every engine sees the same text.
class Random {
public:
    // Xorshift with shifts 13, 17 and 5; the state is never reset, so each value depends on every
    // earlier call.
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::size_t Below(std::size_t n) { return Next() % n; }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    std::uint32_t state_ = 2463534242u;
};

// Leading zeros are kept, so Number(r, 2) can give "07"; the result always has exactly digits
// characters.
std::string Number(Random& r, int digits) {
    std::string s;
    for (int k = 0; k < digits; ++k) s += static_cast<char>('0' + r.Below(10));
    return s;
}

std::string Hex(Random& r, int digits) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (int k = 0; k < digits; ++k) s += kHex[r.Below(16)];
    return s;
}

// The draw that decides each optional field is always made, so adding or reordering a draw changes
// every later line. The doubled words in some events ("to to", "dropped dropped") give the
// back-reference pattern its matches, and the user=name@domain field gives the mail patterns
// theirs.
std::string LogLine(Random& r) {
    static const char* const kLevels[] = {"INFO", "INFO", "INFO", "DEBUG", "WARN", "ERROR"};
    static const char* const kHosts[] = {"hba-node01", "hba-node02", "storage7", "fabric-sw3"};
    static const char* const kUsers[] = {"alice.smith", "bob", "carol_ops", "dave+hba", "root"};
    static const char* const kDomains[] = {"example.com", "lab.example.org", "corp.example.net"};
    static const char* const kEvents[] = {
        "link up speed 8G on port",       "login accepted for session",    "request timed out after retry",
        "connection refused by target",   "target unreachable via path",   "access denied for initiator",
        "firmware check passed for slot", "queue depth set to to 32 for",  "rescan finished for host",
        "loop init done on port",         "frame dropped dropped on lane", "discovery found target"};
    std::string line = "2024-" + Number(r, 2) + "-" + Number(r, 2) + " " + Number(r, 2) + ":" + Number(r, 2) + ":" +
                       Number(r, 2) + "." + Number(r, 3) + " " + r.Pick(kHosts) + " fcd[" + Number(r, 4) +
                       "]: " + r.Pick(kLevels) + " " + r.Pick(kEvents) + " " +
                       Number(r, 1 + static_cast<int>(r.Below(3)));
    line += " wwpn=21:00:00:" + Hex(r, 2) + ":" + Hex(r, 2) + ":" + Hex(r, 2) + ":" + Hex(r, 2) + ":" + Hex(r, 2);
    // About one line in four gets a user field, one in eight a timeout, and one in four a "done
    // in" time.
    if (r.Below(4) == 0) line += " user=" + std::string(r.Pick(kUsers)) + "@" + r.Pick(kDomains);
    if (r.Below(8) == 0) line += " timeout=" + Number(r, 3) + "ms";
    if (r.Below(4) == 0) line += " done in " + Number(r, 1 + static_cast<int>(r.Below(3))) + "ms";
    line += " id=0x" + Hex(r, 8) + "\n";
    return line;
}

}  // namespace

const std::vector<std::string>& VersionTokens() {
    static const std::vector<std::string> tokens = [] {
        std::vector<std::string> all;
        for (const char* version : {"3.0.3.0", "2.01a12", "5.12a2", "11.4.204.25", "1.02", "1.2.10", "7.10.2.1",
                                    "12.8.340.8", "2.1", "BIOS 2.1.0.2 (beta)", "ver13.0.3.0", "4.6.0.0b"}) {
            for (const std::string& t : Split(version, '.')) all.push_back(t);
        }
        return all;
    }();
    return tokens;
}

const std::vector<std::string>& VersionTexts() {
    static const std::vector<std::string> texts = {"3.0.3.0",
                                                   "BIOS 2.1.0.2 (beta)",
                                                   "2.1",
                                                   "ver13.0.3.0",
                                                   "Boot code v3.2.4.1 built 2019-07-01",
                                                   "N/A",
                                                   "",
                                                   "10.0.7.12",
                                                   "v3.2.1",
                                                   "BIOS version 1.4.10.3"};
    return texts;
}

const std::vector<std::string>& QueryLines() {
    static const std::vector<std::string> lines = {
        // adapters
        "HBA=LPe12002, Port Type=FC, WWPN=10:00:00:00:c9:a1:b2:c3, PCI ID=f100, VID=10df, SSID=f100, SVID=10df, "
        "Firmware=2.01a12, Boot Code=5.12a2, Bus=4, Func=0",
        "HBA=LPe16002B-M6, Port Type=FC, WWPN=10:00:00:90:fa:12:34:56, PCI ID=e200, VID=10df, SSID=e282, "
        "SVID=10df, Firmware=11.4.204.25, Boot Code=11.40a1, Bus=5, Func=1",
        "HBA=OCe14102-UM, Port Type=NIC, MAC=00:90:fa:aa:bb:cc, PCI ID=720, VID=10df, SSID=e72a, SVID=10df, "
        "Firmware=10.6.193.27, Boot Code=10.6.193.27",
        "HBA=MODEL1, PCI ID=ABC, VID=1234, SSID=9, SVID=5678, Firmware=AB1.2.3, Boot Code=CD4.5",
        // near misses: no boot code, an identity too long, an empty firmware
        "HBA=LPe12002, Port Type=FC, PCI ID=f100, VID=10df, SSID=f100, SVID=10df, Firmware=2.01a12, Bus=4, Func=0",
        "HBA=LPe31002, Port Type=FC, PCI ID=e300a, VID=10df, SSID=e310, SVID=10df, Firmware=12.8.340.8, "
        "Boot Code=12.8.340.8",
        "HBA=LPe1150, PCI ID=f0a5, VID=10df, SSID=f0a5, SVID=10df, Boot Code=1.71a0",
        // other output of the query
        "Emulex Flash Kit query, adapters found: 3",
        "",
        "Scanning PCI bus for supported adapters ... done",
        "Error: HBA not responding at slot 4, retry with /f",
    };
    return lines;
}

const std::string& LogText() {
    static const std::string text = [] {
        Random r;
        std::string t;
        // The loop stops at the first line that reaches kLogBytes, so the text ends on a whole
        // line and a little past the limit; the extra reserve holds that last line.
        t.reserve(kLogBytes + 256);
        while (t.size() < kLogBytes) t += LogLine(r);
        return t;
    }();
    return text;
}

std::string LogTextPrefix(std::size_t bytes) {
    const std::string& text = LogText();
    if (bytes >= text.size()) return text;
    // Searching back from bytes - 1 finds the last newline inside the first bytes characters, so
    // the prefix ends on a line break and is at most bytes long; with no newline there it is
    // empty.
    const std::size_t end = text.rfind('\n', bytes - 1);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace bench

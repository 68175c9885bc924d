#include "ctl/capture/anonymizer.h"

#include <cstdio>

#include <cstring>
#include <utility>

namespace fcfw::ctl::capture {

namespace {

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not rescanned: replacing "ab" with "xab" in "ab" gives "xab" once.
    for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

}  // namespace

std::string WwnSpelling(const HbaWwn& wwn, bool colons, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < sizeof wwn.wwn; ++i) {
        if (colons && i > 0) text += ':';
        // High nibble, then low nibble of each byte: eight bytes give 16 digits, or 23 characters
        // with colons.
        text += digits[wwn.wwn[i] >> 4];
        text += digits[wwn.wwn[i] & 0x0F];
    }
    return text;
}

Anonymizer::Anonymizer(bool enabled, std::string host_name) : enabled_(enabled), host_name_(std::move(host_name)) {}

std::string Anonymizer::Serial(const std::string& serial) {
    if (!enabled_ || serial.empty()) return serial;
    const auto known = serials_.find(serial);
    if (known != serials_.end()) return known->second;
    char stand_in[32];
    // The map's size before insertion gives the number, so the first serial met is SERIAL0001 and
    // the second SERIAL0002.
    std::snprintf(stand_in, sizeof stand_in, "SERIAL%04zu", serials_.size() + 1);
    return serials_[serial] = stand_in;
}

HbaWwn Anonymizer::StandIn(const HbaWwn& wwn, unsigned number) const {
    HbaWwn stand_in{};
    // Only the top four bits of byte 0 survive; bytes 1 to 4 stay zero.
    stand_in.wwn[0] = static_cast<uint8_t>(wwn.wwn[0] & 0xF0);
    // The number fills the last three bytes, so only its low 24 bits are kept; number 1 ends in
    // 00:00:01.
    stand_in.wwn[5] = static_cast<uint8_t>(number >> 16);
    stand_in.wwn[6] = static_cast<uint8_t>(number >> 8);
    stand_in.wwn[7] = static_cast<uint8_t>(number);
    return stand_in;
}

HbaWwn Anonymizer::Wwn(const HbaWwn& wwn) {
    static const HbaWwn kNone{};
    // The all-zero WWN is passed through, so it never takes a number.
    if (!enabled_ || std::memcmp(wwn.wwn, kNone.wwn, sizeof wwn.wwn) == 0) return wwn;
    // The raw eight bytes serve as a string key, so the map finds WWNs by value.
    const std::string key(reinterpret_cast<const char*>(wwn.wwn), sizeof wwn.wwn);
    auto known = wwns_.find(key);
    if (known == wwns_.end()) known = wwns_.emplace(key, static_cast<unsigned>(wwns_.size() + 1)).first;
    return StandIn(wwn, known->second);
}

std::string Anonymizer::Text(const std::string& text) const {
    if (!enabled_) return text;
    std::string out = text;
    for (const auto& [serial, stand_in] : serials_)
        if (serial.size() >= 4) ReplaceAll(&out, serial, stand_in);
    for (const auto& [key, number] : wwns_) {
        HbaWwn wwn{};
        std::memcpy(wwn.wwn, key.data(), sizeof wwn.wwn);
        const HbaWwn stand_in = StandIn(wwn, number);
        // Each WWN is replaced in all four spellings: with and without colons, in lower and upper
        // case.
        for (const bool colons : {true, false})
            for (const bool upper : {false, true})
                ReplaceAll(&out, WwnSpelling(wwn, colons, upper), WwnSpelling(stand_in, colons, upper));
    }
    // A very short name would replace pieces of versions and models too.
    if (host_name_.size() < 4) return out;
    ReplaceAll(&out, host_name_, "host-1");
    const std::size_t dot = host_name_.find('.');
    // After the full name, the short name before the first dot is replaced too, but only when that
    // part alone has at least four characters.
    if (dot != std::string::npos && dot >= 4) ReplaceAll(&out, host_name_.substr(0, dot), "host-1");
    return out;
}

}  // namespace fcfw::ctl::capture

// Stable stand-ins for what identifies a host: serial numbers, WWNs and the
// host name. Within one capture the same value always gets the same stand-in
// and different values different ones, so a replay makes the same decisions.
#pragma once

#include <map>
#include <string>

#include "hba/fchba_types.h"

namespace fcfw::ctl::capture {

// A WWN as text: eight bytes in hexadecimal, with or without colons, in
// either case.
std::string WwnSpelling(const HbaWwn& wwn, bool colons, bool upper);

class Anonymizer {
public:
    // `enabled` false gives every value back as it is.
    Anonymizer(bool enabled, std::string host_name);

    bool Enabled() const { return enabled_; }
    // A serial number: "SERIAL" and a number; an empty one stays empty.
    std::string Serial(const std::string& serial);
    // A WWN: its first four bits (the name's format) kept, then zeros and a
    // number; the all-zero WWN ("none") stays as it is.
    HbaWwn Wwn(const HbaWwn& wwn);
    // Free text: every serial number and WWN met so far (a WWN in the four
    // spellings: with or without colons, either case) becomes its stand-in,
    // and the host name (full and short, when at least four characters
    // long) "host-1". Meet every serial number and WWN first.
    std::string Text(const std::string& text) const;

private:
    HbaWwn StandIn(const HbaWwn& wwn, unsigned number) const;

    bool enabled_;
    std::string host_name_;
    std::map<std::string, std::string> serials_;
    std::map<std::string, unsigned> wwns_;
};

}  // namespace fcfw::ctl::capture

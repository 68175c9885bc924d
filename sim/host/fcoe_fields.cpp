/*
 * Holds the default contents of the fc_host attribute and statistics files an FCoE port shows. It
 * lets the host parser check a field name against those two tables, and it turns a colon-separated
 * WWN into the single hexadecimal sysfs form. Each table ends with a null entry, which is where
 * InTable stops scanning.
 */
#include "sim/host/fcoe_fields.h"

#include <cstdio>
#include <cstring>

#include "sim/host/record_fields.h"

namespace fcfw::sim {

// symbolic_name gets its " over IFNAME" from the builder; node_name and
// port_name have no default worth having and are required.
const SysfsFile kFcHostAttributes[] = {
    {"node_name", ""},
    {"port_name", ""},
    {"port_id", "0x000001"},
    {"port_type", "NPort (fabric via point-to-point)"},
    {"port_state", "Online"},
    {"speed", "10 Gbit"},
    {"supported_speeds", "10 Gbit"},
    {"maxframe_size", "2112 bytes"},
    {"supported_fc4s",
     "0x00 0x00 0x01 0x00 0x00 0x00 0x00 0x01 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 "
     "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00"},
    {"active_fc4s",
     "0x00 0x00 0x01 0x00 0x00 0x00 0x00 0x01 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 "
     "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00"},
    {"fabric_name", "0x0"},
    {"supported_classes", "Class 3"},
    {"symbolic_name", ""},
    {nullptr, nullptr},
};

// Every counter reads 0x0 unless the host file sets it.
const SysfsFile kFcHostCounters[] = {
    {"seconds_since_last_reset", "0x0"},
    {"tx_frames", "0x0"},
    {"tx_words", "0x0"},
    {"rx_frames", "0x0"},
    {"rx_words", "0x0"},
    {"lip_count", "0x0"},
    {"nos_count", "0x0"},
    {"error_frames", "0x0"},
    {"dumped_frames", "0x0"},
    {"link_failure_count", "0x0"},
    {"loss_of_sync_count", "0x0"},
    {"loss_of_signal_count", "0x0"},
    {"prim_seq_protocol_err_count", "0x0"},
    {"invalid_tx_word_count", "0x0"},
    {"invalid_crc_count", "0x0"},
    {nullptr, nullptr},
};

namespace {

// A linear scan that stops at the null name, which is why each table must end with its {nullptr,
// nullptr} entry.
bool InTable(const SysfsFile* table, const std::string& name) {
    for (; table->name; ++table)
        if (name == table->name) return true;
    return false;
}

}  // namespace

bool IsFcHostAttribute(const std::string& name) { return InTable(kFcHostAttributes, name); }
bool IsFcHostCounter(const std::string& name) { return InTable(kFcHostCounters, name); }

std::string SysfsWwn(const std::string& text) {
    HbaWwn wwn{};
    // Text with no colon, such as an already written "0x..." value, or colon text that ParseWwn
    // rejects, is returned unchanged.
    if (text.find(':') == std::string::npos || !ParseWwn(text, wwn)) return text;
    char out[24] = "0x";
    // Each byte writes two hex digits plus a terminator, and the next byte overwrites that
    // terminator. "0x", sixteen digits and the final NUL need 19 of the 24 bytes.
    for (int i = 0; i < 8; ++i) std::snprintf(out + 2 + 2 * i, 3, "%02x", wwn.wwn[i]);
    return out;
}

}  // namespace fcfw::sim

/*
 * Turns named text values from the host format into fields of the FC-HBA adapter, port and
 * statistics records, and answers which names the format knows. Fixed name tables drive every
 * lookup: IndexOf finds a name's position, SetAdapterField and SetPortField pick a typed setter by
 * name, and each setter either stores the converted value or fills why and returns false.
 * kCounters and kCounterMembers are parallel, so a counter's position in one picks its member in
 * the other. The remaining tables only answer membership questions, with Join building their
 * comma-separated listings.
 */
#include "sim/host/record_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace fcfw::sim {

namespace {

// Each name here is sent to AdapterTextField by SetAdapterField, so each one needs a matching case
// there.
const char* const kAdapterTextFields[] = {
    "Manufacturer",  "SerialNumber",     "Model",           "ModelDescription", "NodeSymbolicName", "HardwareVersion",
    "DriverVersion", "OptionROMVersion", "FirmwareVersion", "DriverName",
};

const char* const kPortTextFields[] = {"PortSymbolicName", "OSDeviceName"};

// The order matters: kCounterMembers is indexed by position in this table, and the "statistics"
// field reads its 15 words in this order.
const char* const kCounters[] = {
    "SecondsSinceLastReset",
    "TxFrames",
    "TxWords",
    "RxFrames",
    "RxWords",
    "LIPCount",
    "NOSCount",
    "ErrorFrames",
    "DumpedFrames",
    "LinkFailureCount",
    "LossOfSyncCount",
    "LossOfSignalCount",
    "PrimitiveSeqProtocolErrCount",
    "InvalidTxWordCount",
    "InvalidCRCCount",
};

// The counters in record order, matching kCounters.
int64_t HbaPortStatistics::*const kCounterMembers[] = {
    &HbaPortStatistics::SecondsSinceLastReset,
    &HbaPortStatistics::TxFrames,
    &HbaPortStatistics::TxWords,
    &HbaPortStatistics::RxFrames,
    &HbaPortStatistics::RxWords,
    &HbaPortStatistics::LIPCount,
    &HbaPortStatistics::NOSCount,
    &HbaPortStatistics::ErrorFrames,
    &HbaPortStatistics::DumpedFrames,
    &HbaPortStatistics::LinkFailureCount,
    &HbaPortStatistics::LossOfSyncCount,
    &HbaPortStatistics::LossOfSignalCount,
    &HbaPortStatistics::PrimitiveSeqProtocolErrCount,
    &HbaPortStatistics::InvalidTxWordCount,
    &HbaPortStatistics::InvalidCRCCount,
};

const char* const kFailurePoints[] = {
    "register",   "version",          "load",       "name",       "open",
    "attributes", "port-attributes",  "statistics", "vbxfc-load", "vbxfc-name",
    "vbxfc-open", "vbxfc-attributes", "vbxfc-wwn",
};

const char* const kOptionalSymbols[] = {
    "HBA_RegisterLibrary", "VBXFC_LoadLibrary",           "VBXFC_GetNumberOfAdapters", "VBXFC_GetAdapterName",
    "VBXFC_OpenAdapter",   "VBXFC_GetAdapterAttributes2", "VBXFC_CloseAdapter",        "VBXFC_FreeLibrary",
};

// SlotIndex returns the position here, so this order fixes slot numbers: "GetVersionHandler" is 0
// and "GetPortStatisticsHandler" is 9.
const char* const kSlots[] = {
    "GetVersionHandler",          "LoadLibraryHandler",          "FreeLibraryHandler",
    "GetNumberOfAdaptersHandler", "GetAdapterNameHandler",       "OpenAdapterHandler",
    "CloseAdapterHandler",        "GetAdapterAttributesHandler", "GetAdapterPortAttributesHandler",
    "GetPortStatisticsHandler",
};

// Linear search that returns the first matching position, or -1 when the name is absent.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return int(i);
    return -1;
}

// The separator is added only once out is non-empty, so {"a", "b"} gives "a, b".
template <size_t N>
std::string Join(const char* const (&names)[N]) {
    std::string out;
    for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// The text must leave room for a terminator: a 64-byte field takes at most 63 characters. The
// whole field is zeroed before the copy, so no bytes from a longer earlier value or from filler
// remain. On failure the field is left untouched.
bool SetText(TextField field, const std::string& value, std::string& why) {
    if (value.size() >= field.size) {
        why = "text longer than " + std::to_string(field.size - 1) + " characters";
        return false;
    }
    std::memset(field.data, 0, field.size);
    std::memcpy(field.data, value.data(), value.size());
    return true;
}

bool SetNumber(uint32_t& field, const std::string& value, std::string& why) {
    // strtoull sets errno only on overflow, so it is cleared first to keep an older error from
    // rejecting a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal, so "0x10" and "16" both
    // give 16, while "010" gives 8.
    unsigned long long n = std::strtoull(value.c_str(), &end, 0);
    // A leading '-' is rejected before strtoull can wrap it around; "0x100000000" is too large for
    // 32 bits and fails the last test.
    if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || n > 0xffffffffull) {
        why = "bad number " + value;
        return false;
    }
    field = uint32_t(n);
    return true;
}

// Signed and base 0 like SetNumber, so negative counters are accepted; a value outside the 64-bit
// range sets ERANGE and is rejected.
bool SetCounter(int64_t& counter, const std::string& value, std::string& why) {
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 0);
    if (value.empty() || *end != '\0' || errno != 0) {
        why = "bad counter " + value;
        return false;
    }
    counter = n;
    return true;
}

// Up to 32 hexadecimal bytes separated by blanks or colons.
bool SetBytes(uint8_t (&bytes)[32], const std::string& value, std::string& why) {
    // Colons become blanks, so "08:05" and "08 05" split into the same tokens.
    std::string spaced = value;
    for (char& c : spaced)
        if (c == ':') c = ' ';
    std::istringstream in(spaced);
    std::string b;
    size_t i = 0;
    // Zeroing first leaves unset bytes at zero: "08 05" gives 08, 05 and then 30 zero bytes, and
    // an empty value gives all zeros and succeeds.
    std::memset(bytes, 0, sizeof bytes);
    while (in >> b) {
        char* end = nullptr;
        unsigned long v = std::strtoul(b.c_str(), &end, 16);
        // A 33rd token finds i at 32 and fails. Bytes stored before a failing token stay in place.
        if (i == sizeof bytes || *end != '\0' || v > 0xff) {
            why = "expected up to 32 hexadecimal bytes";
            return false;
        }
        bytes[i++] = uint8_t(v);
    }
    return true;
}

bool SetWwn(HbaWwn& wwn, const std::string& value, std::string& why) {
    if (ParseWwn(value, wwn)) return true;
    why = "bad WWN " + value;
    return false;
}

}  // namespace

// Colons are dropped anywhere, so "20:00:00:25:b5:00:00:01" and "20000025b5000001" give the same
// eight bytes. Exactly 16 remaining characters are required, parsed two at a time as hexadecimal.
// A bad pair fails after the earlier bytes have already been written.
bool ParseWwn(const std::string& text, HbaWwn& wwn) {
    std::string hex;
    for (char c : text)
        if (c != ':') hex += c;
    if (hex.size() != 16) return false;
    for (int i = 0; i < 8; ++i) {
        char* end = nullptr;
        std::string pair = hex.substr(size_t(i) * 2, 2);
        unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (*end != '\0') return false;
        wwn.wwn[i] = uint8_t(v);
    }
    return true;
}

bool IsAdapterTextField(const std::string& name) { return IndexOf(kAdapterTextFields, name) >= 0; }

// Accepts more names than SetAdapterField handles; SetAdapterField reports any name it does not
// handle as an unknown adapter field.
bool IsAdapterField(const std::string& name) {
    return IsAdapterTextField(name) || name == "NodeWWN" || name == "VendorSpecificID" || name == "NumberOfPorts" ||
           name == "name" || name == "pci" || name == "unterminated" || name == "vbxfc-NodeWWN" ||
           name == "SubsystemIds" || name == "PciBus" || name == "PciFunction" || name == "PciDomain" || name == "port";
}

// The macro turns each member name into the string it is matched against and returns the member's
// array with its full size. An unknown name gives a null pointer and size 0.
TextField AdapterTextField(HbaAdapterAttributes& a, const std::string& n) {
#define FCFW_SIM_FIELD(f) \
    if (n == #f) return {a.f, sizeof a.f};
    FCFW_SIM_FIELD(Manufacturer)
    FCFW_SIM_FIELD(SerialNumber)
    FCFW_SIM_FIELD(Model)
    FCFW_SIM_FIELD(ModelDescription)
    FCFW_SIM_FIELD(NodeSymbolicName)
    FCFW_SIM_FIELD(HardwareVersion)
    FCFW_SIM_FIELD(DriverVersion)
    FCFW_SIM_FIELD(OptionROMVersion)
    FCFW_SIM_FIELD(FirmwareVersion)
    FCFW_SIM_FIELD(DriverName)
#undef FCFW_SIM_FIELD
    return {};
}

bool SetAdapterField(HbaAdapterAttributes& a, const std::string& name, const std::string& value, std::string& why) {
    if (IsAdapterTextField(name)) return SetText(AdapterTextField(a, name), value, why);
    if (name == "NodeWWN") return SetWwn(a.NodeWWN, value, why);
    if (name == "VendorSpecificID") return SetNumber(a.VendorSpecificID, value, why);
    if (name == "NumberOfPorts") return SetNumber(a.NumberOfPorts, value, why);
    why = "unknown adapter field " + name;
    return false;
}

bool IsPortTextField(const std::string& name) { return IndexOf(kPortTextFields, name) >= 0; }

// Also accepts every counter name and "statistics", which SetPortField writes into the statistics
// record; "unterminated" is accepted here but is not handled by SetPortField.
bool IsPortField(const std::string& name) {
    static const char* const kOther[] = {
        "NodeWWN",
        "PortWWN",
        "PortFcId",
        "PortType",
        "PortState",
        "PortSupportedClassofService",
        "PortSupportedFc4Types",
        "PortActiveFc4Types",
        "PortSupportedSpeed",
        "PortSpeed",
        "PortMaxFrameSize",
        "FabricName",
        "NumberofDiscoveredPorts",
        "statistics",
        "unterminated",
    };
    return IsPortTextField(name) || IndexOf(kOther, name) >= 0 || IndexOf(kCounters, name) >= 0;
}

TextField PortTextField(HbaPortAttributes& p, const std::string& name) {
    if (name == "PortSymbolicName") return {p.PortSymbolicName, sizeof p.PortSymbolicName};
    if (name == "OSDeviceName") return {p.OSDeviceName, sizeof p.OSDeviceName};
    return {};
}

bool SetPortField(HbaPortAttributes& p, HbaPortStatistics& s, const std::string& n, const std::string& value,
                  std::string& why) {
    if (IsPortTextField(n)) return SetText(PortTextField(p, n), value, why);
    if (n == "NodeWWN") return SetWwn(p.NodeWWN, value, why);
    if (n == "PortWWN") return SetWwn(p.PortWWN, value, why);
    if (n == "FabricName") return SetWwn(p.FabricName, value, why);
    if (n == "PortSupportedFc4Types") return SetBytes(p.PortSupportedFc4Types, value, why);
    if (n == "PortActiveFc4Types") return SetBytes(p.PortActiveFc4Types, value, why);
#define FCFW_SIM_NUMBER(f) \
    if (n == #f) return SetNumber(p.f, value, why);
    FCFW_SIM_NUMBER(PortFcId)
    FCFW_SIM_NUMBER(PortType)
    FCFW_SIM_NUMBER(PortState)
    FCFW_SIM_NUMBER(PortSupportedClassofService)
    FCFW_SIM_NUMBER(PortSupportedSpeed)
    FCFW_SIM_NUMBER(PortSpeed)
    FCFW_SIM_NUMBER(PortMaxFrameSize)
    FCFW_SIM_NUMBER(NumberofDiscoveredPorts)
#undef FCFW_SIM_NUMBER
    int counter = IndexOf(kCounters, n);
    if (counter >= 0) return SetCounter(s.*kCounterMembers[counter], value, why);
    // Needs exactly 15 whitespace-separated counters, in kCounters order. It stops at the first
    // bad word, and counters set before it keep their new values.
    if (n == "statistics") {
        std::istringstream in(value);
        std::vector<std::string> words;
        std::string w;
        while (in >> w) words.push_back(w);
        if (words.size() != 15) {
            why = "statistics takes 15 counters";
            return false;
        }
        for (size_t i = 0; i < 15; ++i)
            if (!SetCounter(s.*kCounterMembers[i], words[i], why)) return false;
        return true;
    }
    why = "unknown port field " + n;
    return false;
}

// strnlen stops at the field's size, so a field of 8 bytes holding "abc" becomes "abc#####". A
// field whose text already fills it is unchanged.
void FillUnterminated(TextField field) {
    // Keep the text and pad it with a visible filler, so a reader that runs
    // past the field shows it.
    size_t len = strnlen(field.data, field.size);
    for (size_t i = len; i < field.size; ++i) field.data[i] = '#';
}

bool IsFailurePoint(const std::string& name) { return IndexOf(kFailurePoints, name) >= 0; }
std::string FailurePoints() { return Join(kFailurePoints); }
bool IsOptionalSymbol(const std::string& name) { return IndexOf(kOptionalSymbols, name) >= 0; }
std::string OptionalSymbols() { return Join(kOptionalSymbols); }
int SlotIndex(const std::string& slot_name) { return IndexOf(kSlots, slot_name); }

}  // namespace fcfw::sim

/*
 * Renders a HostSnapshot as the text host description the simulator reads, with one Writer
 * streaming it all into a single string. First every serial number and WWN goes through the
 * anonymizer, so free text written later can swap them. Then it plans which direct-load identities
 * an existing adapter carries, before any adapter is written. The header, hba.conf, adapters,
 * libraries, PCI files and package follow in that order. Quoted and Block encode bytes so they
 * read back unchanged, and Field recovers text from fixed-size fields, flagging those with no
 * terminator.
 */
#include "ctl/capture/host_text.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fcfw::ctl::capture {

namespace {

// A value as the host format reads it back byte for byte: a double-quoted
// text with C escapes.
std::string Quoted(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                // Printable ASCII goes as is and every other byte as \xHH (byte 0x07 becomes
                // \x07), so a value always stays on one line.
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                }
        }
    }
    return out + "\"";
}

// A longer text as a here-document when it reads back the same, else quoted.
std::string Block(const std::string& bytes) {
    // A here-document needs text that ends in a newline and holds no NUL and no carriage return;
    // anything else falls back to a quoted string.
    bool plain = !bytes.empty() && bytes.back() == '\n' && bytes.find('\0') == std::string::npos &&
                 bytes.find('\r') == std::string::npos;
    std::string tag = "END";
    // The tag moves to END1, END2 and so on while the text holds it as a whole line between
    // newlines: text with an inner line "END" uses END1.
    for (int n = 1; plain && bytes.find("\n" + tag + "\n") != std::string::npos; ++n) tag = "END" + std::to_string(n);
    // Any line equal to the tag once spaces and tabs are trimmed, the first line included, makes
    // the text go out quoted instead.
    for (std::size_t start = 0; plain && start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        const std::size_t last = line.find_last_not_of(" \t");
        if (first != std::string::npos && line.substr(first, last - first + 1) == tag) plain = false;
        start = end + 1;
    }
    // The text already ends in a newline, so the closing tag starts its own line.
    return plain ? "<<" + tag + "\n" + bytes + tag : Quoted(bytes);
}

std::string WwnText(const HbaWwn& wwn) { return WwnSpelling(wwn, true, false); }

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Each of the 32 bytes becomes two hex digits, separated by spaces: 95 characters in all.
std::string Bytes(const uint8_t (&bytes)[32]) {
    std::string text;
    for (uint8_t b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}

// A text field: its bytes up to the terminator. A field filled to its last
// byte is written as the stand-ins show one (the text, then '#' to the end).
struct FieldText {
    std::string text;
    bool unterminated = false;
};

template <std::size_t N>
FieldText Field(const char (&field)[N]) {
    // strnlen stops at N, so a field with no terminator is never read past its end.
    const std::size_t length = strnlen(field, N);
    if (length < N) return {std::string(field, length), false};
    // With no terminator, trailing '#' fillers are dropped; if there were none, the last byte goes
    // too. With N=4, "ab##" gives "ab" and "abcd" gives "abc".
    std::string text(field, N);
    while (!text.empty() && text.back() == '#') text.pop_back();
    if (text.size() == N) text.pop_back();  // one byte is given up for the filler
    return {text, true};
}

class Writer {
public:
    // The anonymizer is held by reference, so the caller's pointer must be non-null and outlive
    // the Writer; its maps keep growing while writing.
    Writer(const HostSnapshot& host, Anonymizer* anonymizer) : host_(host), anonymizer_(*anonymizer) {}

    // Order matters here. MeetIdentifiers numbers every identifier before any free text goes out.
    // PlanDirectLoads fills carried_by_ and answered_in_place_ before Adapter and
    // DirectLoadAdapters read them. DirectLoadAdapters fills direct_ before Library consumes it.
    std::string Write(const CaptureHeader& header) {
        Header(header);
        MeetIdentifiers();
        PlanDirectLoads();
        if (host_.hba_conf) out_ << "hba.conf " << Block(*host_.hba_conf) << "\n\n";
        for (std::size_t i = 0; i < host_.adapters.size(); ++i) Adapter(i);
        DirectLoadAdapters();
        for (std::size_t i = 0; i < host_.libraries.size(); ++i) Library(i);
        DirectLoadLibraries();
        PciFolders();
        Package();
        return out_.str();
    }

private:
    void Header(const CaptureHeader& header) {
        out_ << "# A capture of a host as fcfw's discovery sees it, by fcfwctl " << header.version << " at "
             << header.taken_at << ".\n"
             << "# Replay: sim/run-host THIS-FILE -- fcfw /d report.xml (see docs/capture.md).\n"
             << "# Left out: the contents of the package's engines and kit (never read; named at the end),\n"
             << "# what the Emulex kit would answer (it is never run), and everything in /sys but the PCI\n"
             << "# functions the lookups matched.\n";
        if (anonymizer_.Enabled())
            out_ << "# Anonymized: serial numbers, WWNs and the host name are stand-ins, the same value\n"
                 << "# always by the same stand-in.\n";
        for (const std::string& note : host_.notes) out_ << "# " << note << "\n";
        out_ << "host captured\n\n";
    }

    // Every serial number and WWN, in the order they are written, before any
    // free text is: a text that repeats one gets its stand-in.
    void MeetIdentifiers() {
        // Only adapters and ports whose attributes call succeeded are met, the same ones whose
        // fields are written later.
        for (const CapturedAdapter& a : host_.adapters) {
            if (!a.attributes_ok) continue;
            anonymizer_.Serial(Field(a.attributes.SerialNumber).text);
            anonymizer_.Wwn(a.attributes.NodeWWN);
            for (const CapturedPort& port : a.ports) {
                if (!port.attributes_ok) continue;
                anonymizer_.Wwn(port.attributes.NodeWWN);
                anonymizer_.Wwn(port.attributes.PortWWN);
                anonymizer_.Wwn(port.attributes.FabricName);
            }
        }
    }

    // Adapters are a1, a2 and so on from index 0; direct-load adapters use "d" with the same
    // number.
    std::string Id(std::size_t adapter) const { return "a" + std::to_string(adapter + 1); }

    // The value comes separately from the field, so it can be the anonymized text while the
    // unterminated flag still comes from the raw bytes.
    void TextField(const char* name, const FieldText& field, std::vector<std::string>* unterminated,
                   const std::string& value) {
        out_ << "  " << name << " " << Quoted(value) << "\n";
        if (field.unterminated) unterminated->push_back(name);
    }

    void AdapterFields(const HbaAdapterAttributes& a) {
        std::vector<std::string> unterminated;
        TextField("Manufacturer", Field(a.Manufacturer), &unterminated, anonymizer_.Text(Field(a.Manufacturer).text));
        TextField("SerialNumber", Field(a.SerialNumber), &unterminated, anonymizer_.Serial(Field(a.SerialNumber).text));
        TextField("Model", Field(a.Model), &unterminated, anonymizer_.Text(Field(a.Model).text));
        TextField("ModelDescription", Field(a.ModelDescription), &unterminated,
                  anonymizer_.Text(Field(a.ModelDescription).text));
        out_ << "  NodeWWN " << WwnText(anonymizer_.Wwn(a.NodeWWN)) << "\n";
        TextField("NodeSymbolicName", Field(a.NodeSymbolicName), &unterminated,
                  anonymizer_.Text(Field(a.NodeSymbolicName).text));
        // Version fields and DriverName are written without Text, byte for byte as captured.
        TextField("HardwareVersion", Field(a.HardwareVersion), &unterminated, Field(a.HardwareVersion).text);
        TextField("DriverVersion", Field(a.DriverVersion), &unterminated, Field(a.DriverVersion).text);
        TextField("OptionROMVersion", Field(a.OptionROMVersion), &unterminated, Field(a.OptionROMVersion).text);
        TextField("FirmwareVersion", Field(a.FirmwareVersion), &unterminated, Field(a.FirmwareVersion).text);
        out_ << "  VendorSpecificID " << Hex(a.VendorSpecificID) << "\n";
        out_ << "  NumberOfPorts " << a.NumberOfPorts << "\n";
        TextField("DriverName", Field(a.DriverName), &unterminated, Field(a.DriverName).text);
        // The unterminated lines come after all the fields and name each field that filled its
        // array to the last byte.
        for (const std::string& field : unterminated) out_ << "  unterminated " << field << "\n";
    }

    void Port(const CapturedPort& port) {
        out_ << "  port\n";
        // A port whose attributes failed is still written as a bare "port" line, so later ports
        // keep their positions and the index in "fail port-attributes" matches.
        if (!port.attributes_ok) return;
        const HbaPortAttributes& p = port.attributes;
        std::vector<std::string> unterminated;
        out_ << "    NodeWWN " << WwnText(anonymizer_.Wwn(p.NodeWWN)) << "\n"
             << "    PortWWN " << WwnText(anonymizer_.Wwn(p.PortWWN)) << "\n"
             << "    PortFcId " << Hex(p.PortFcId) << "\n"
             << "    PortType " << p.PortType << "\n"
             << "    PortState " << p.PortState << "\n"
             << "    PortSupportedClassofService " << Hex(p.PortSupportedClassofService) << "\n"
             << "    PortSupportedFc4Types " << Bytes(p.PortSupportedFc4Types) << "\n"
             << "    PortActiveFc4Types " << Bytes(p.PortActiveFc4Types) << "\n";
        const FieldText symbolic = Field(p.PortSymbolicName);
        out_ << "    PortSymbolicName " << Quoted(anonymizer_.Text(symbolic.text)) << "\n";
        if (symbolic.unterminated) unterminated.push_back("PortSymbolicName");
        const FieldText device = Field(p.OSDeviceName);
        out_ << "    OSDeviceName " << Quoted(device.text) << "\n";
        if (device.unterminated) unterminated.push_back("OSDeviceName");
        out_ << "    PortSupportedSpeed " << Hex(p.PortSupportedSpeed) << "\n"
             << "    PortSpeed " << Hex(p.PortSpeed) << "\n"
             << "    PortMaxFrameSize " << p.PortMaxFrameSize << "\n"
             << "    FabricName " << WwnText(anonymizer_.Wwn(p.FabricName)) << "\n"
             << "    NumberofDiscoveredPorts " << p.NumberofDiscoveredPorts << "\n";
        for (const std::string& field : unterminated) out_ << "    unterminated " << field << "\n";
        // Statistics are written only after attributes; a port whose attributes failed gets none,
        // even if its statistics call succeeded.
        if (!port.statistics_ok) return;
        const HbaPortStatistics& s = port.statistics;
        out_ << "    statistics";
        // The fifteen counters go on one line in this fixed order.
        for (int64_t n : {s.SecondsSinceLastReset, s.TxFrames, s.TxWords, s.RxFrames, s.RxWords, s.LIPCount, s.NOSCount,
                          s.ErrorFrames, s.DumpedFrames, s.LinkFailureCount, s.LossOfSyncCount, s.LossOfSignalCount,
                          s.PrimitiveSeqProtocolErrCount, s.InvalidTxWordCount, s.InvalidCRCCount})
            out_ << " " << n;
        out_ << "\n";
    }

    void Identity(const CapturedAdapter& a) {
        out_ << "  SubsystemIds " << Hex(a.subsystem_ids) << "\n"
             << "  PciBus " << unsigned(a.pci_bus) << "\n"
             << "  PciFunction " << unsigned(a.pci_function) << "\n"
             << "  PciDomain " << unsigned(a.pci_domain) << "\n";
    }

    void Adapter(std::size_t i) {
        const CapturedAdapter& a = host_.adapters[i];
        out_ << "adapter " << Id(i) << "\n";
        const FieldText name = Field(a.name);
        out_ << "  name " << Quoted(anonymizer_.Text(name.text)) << "\n";
        if (name.unterminated) out_ << "  unterminated name\n";
        if (a.attributes_ok) AdapterFields(a.attributes);
        // Inside an adapter, only an identity from the serving library is written, plus any
        // direct-load identity this adapter carries for another.
        if (a.identity == IdentityKind::kServingLibrary) Identity(a);
        const auto carried = carried_by_.find(i);
        // When PlanDirectLoads found this adapter as the in-table twin of a direct-load adapter,
        // it writes that adapter's identity.
        if (carried != carried_by_.end()) Identity(host_.adapters[carried->second]);
        for (const CapturedPort& port : a.ports) Port(port);
        out_ << "\n";
    }

    // Where the vendor's library that answered an adapter's identity is one
    // of /etc/hba.conf's, its own adapter of the same node WWN carries the
    // identity (an adapter added to it would be listed twice).
    void PlanDirectLoads() {
        for (std::size_t i = 0; i < host_.adapters.size(); ++i) {
            const CapturedAdapter& a = host_.adapters[i];
            // Only direct-load identities with a library path that opened again during capture are
            // placed; any other direct-load identity is not written.
            if (a.identity != IdentityKind::kDirectLoad || a.direct_load_path.empty()) continue;
            for (std::size_t j = 0; j < host_.adapters.size(); ++j) {
                const CapturedAdapter& b = host_.adapters[j];
                // A match needs the candidate's attributes, its library to be the very direct-load
                // path, and an equal node WWN; the first match wins.
                if (b.attributes_ok && host_.libraries[b.library].path == a.direct_load_path &&
                    std::memcmp(b.attributes.NodeWWN.wwn, a.attributes.NodeWWN.wwn, 8) == 0) {
                    carried_by_[j] = i;
                    answered_in_place_.insert(i);
                    break;
                }
            }
        }
    }

    // The adapter a vendor's library loaded directly reports: the same
    // name and node WWN, and the identity it gave.
    void DirectLoadAdapters() {
        for (std::size_t i = 0; i < host_.adapters.size(); ++i) {
            const CapturedAdapter& a = host_.adapters[i];
            if (a.identity != IdentityKind::kDirectLoad || a.direct_load_path.empty()) continue;
            // Adapters already carried by a twin are skipped, so no adapter is listed twice.
            if (answered_in_place_.count(i)) continue;
            out_ << "adapter d" << (i + 1) << "\n";
            out_ << "  name " << Quoted(anonymizer_.Text(Field(a.name).text)) << "\n";
            out_ << "  NodeWWN " << WwnText(anonymizer_.Wwn(a.attributes.NodeWWN)) << "\n";
            // This extra adapter has no ports and exists only to carry the name, node WWN and
            // identity.
            out_ << "  NumberOfPorts 0\n";
            Identity(a);
            out_ << "\n";
            // Its id is filed under the library path, so Library or DirectLoadLibraries can list
            // it in that library's serves line.
            direct_[a.direct_load_path].push_back("d" + std::to_string(i + 1));
        }
    }

    void Library(std::size_t l) {
        const CapturedLibrary& library = host_.libraries[l];
        // A library whose file would not open even on its own is hidden, with the loader's reason
        // kept as a comment.
        if (!library.loaded && !library.file_loads) {
            out_ << "# " << library.name << " (" << library.path << ") did not load: " << library.failure << "\n"
                 << "hide " << library.path << "\n\n";
            return;
        }
        out_ << "library " << library.path << "\n";
        // The file opened during capture but never registered, so the library is written with a
        // registration failure and nothing else.
        if (!library.loaded) {
            out_ << "  # it loaded but did not register\n  fail register\n\n";
            return;
        }
        std::string serves;
        for (std::size_t i = 0; i < host_.adapters.size(); ++i)
            if (host_.adapters[i].library == l) serves += " " + Id(i);
        const auto direct = direct_.find(library.path);
        if (direct != direct_.end()) {
            for (const std::string& id : direct->second) serves += " " + id;
            // Erasing the path marks it as written, so DirectLoadLibraries only adds paths that no
            // captured library has.
            direct_.erase(direct);
        }
        if (!serves.empty()) out_ << "  serves" << serves << "\n";
        out_ << "  version " << library.version << "\n";
        for (std::size_t i = 0; i < host_.adapters.size(); ++i) {
            const CapturedAdapter& a = host_.adapters[i];
            if (a.library != l) continue;
            // The failure lines follow the order of the calls: name, then open, then attributes,
            // each only when the step before succeeded.
            if (!a.name_ok) out_ << "  fail name " << Id(i) << "\n";
            if (a.name_ok && !a.opened) out_ << "  fail open " << Id(i) << "\n";
            if (a.opened && !a.attributes_ok) out_ << "  fail attributes " << Id(i) << "\n";
            for (std::size_t p = 0; p < a.ports.size(); ++p) {
                // Port failures carry the zero-based port index.
                if (!a.ports[p].attributes_ok) out_ << "  fail port-attributes " << Id(i) << " " << p << "\n";
                if (!a.ports[p].statistics_ok) out_ << "  fail statistics " << Id(i) << " " << p << "\n";
            }
            if (a.identity == IdentityKind::kServingFailed) out_ << "  fail vbxfc-attributes " << Id(i) << "\n";
            // lacks_ is a set, so each library gets one line however many of its adapters lack the
            // entry point.
            if (a.identity == IdentityKind::kServingLacks) lacks_.insert(l);
        }
        if (lacks_.count(l)) out_ << "  lacks VBXFC_GetAdapterAttributes2\n";
        out_ << "\n";
    }

    void DirectLoadLibraries() {
        // Only paths that no captured library claimed remain, in path order; each becomes its own
        // library with just a serves line.
        for (const auto& [path, ids] : direct_) {
            out_ << "# the vendor's library fcfw loads directly for an adapter's identity\n"
                 << "library " << path << "\n  serves";
            for (const std::string& id : ids) out_ << " " << id;
            out_ << "\n\n";
        }
    }

    void PciFolders() {
        if (host_.pci_folders.empty()) return;
        out_ << "# The PCI functions the lookups matched, with the files they read.\n";
        for (const PciFolder& folder : host_.pci_folders)
            for (const auto& [name, bytes] : folder.files)
                out_ << "file " << folder.directory << "/" << name << " " << Quoted(bytes) << "\n";
        out_ << "\n";
    }

    void Package() {
        // The reference file is written as a Block when it can be, so the XML stays readable.
        if (host_.reference) out_ << "file reference.xml " << Block(*host_.reference) << "\n";
        for (const std::string& program : host_.package_programs)
            out_ << "# the package holds " << program << " (not captured)\n";
    }

    const HostSnapshot& host_;
    Anonymizer& anonymizer_;
    std::ostringstream out_;
    // Maps a direct-load library path to the d-ids it serves; Library removes each path it writes.
    std::map<std::string, std::vector<std::string>> direct_;
    std::set<std::size_t> lacks_;
    std::map<std::size_t, std::size_t> carried_by_;  // adapter -> the adapter whose identity it carries
    // Direct-load adapters whose identity a twin carries; DirectLoadAdapters skips them.
    std::set<std::size_t> answered_in_place_;
};

}  // namespace

// A fresh Writer per call, so its maps start empty, while the anonymizer's maps keep what earlier
// calls met.
std::string HostText(const HostSnapshot& host, const CaptureHeader& header, Anonymizer* anonymizer) {
    return Writer(host, anonymizer).Write(header);
}

}  // namespace fcfw::ctl::capture

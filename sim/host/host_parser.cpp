// Parser of the host description format (see docs/simulator.md).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "paths/host_paths.h"
#include "sim/host/fcoe_fields.h"
#include "sim/host/host_description.h"
#include "sim/host/record_fields.h"

namespace fcfw::sim {

// A linear search. The pointer it returns points into adapters and holds only until that vector
// grows.
const AdapterSpec* HostDescription::FindAdapter(const std::string& id) const {
    for (const AdapterSpec& a : adapters)
        if (a.id == id) return &a;
    return nullptr;
}

// Same as FindAdapter, matching on the library's absolute path.
const LibrarySpec* HostDescription::FindLibrary(const std::string& path) const {
    for (const LibrarySpec& l : libraries)
        if (l.path == path) return &l;
    return nullptr;
}

namespace {

// Newline is not counted because getline has already removed it. '\r' counts so that files with
// CRLF line ends still parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string TrimRight(std::string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

// Splits on any whitespace by stream extraction and ignores quotes, unlike SplitTokens.
std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Words separated by blanks; a word starting with a double quote runs to
// the closing quote and keeps its quotes (and escapes) for UnquoteValue.
std::vector<std::string> SplitTokens(const std::string& s) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (true) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i == s.size()) return tokens;
        size_t start = i;
        if (s[i] == '"') {
            // A backslash skips the next character, so an escaped quote does not end the token.
            // min keeps i inside the string when the closing quote is missing or a trailing
            // backslash jumped past the end; the token then runs to the end of the line.
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            i = std::min(i + 1, s.size());
        } else {
            while (i < s.size() && !IsBlank(s[i])) ++i;
        }
        tokens.push_back(s.substr(start, i - start));
    }
}

bool ParseUnsigned(const std::string& text, unsigned long long max, unsigned long long& out) {
    // A leading minus is refused because strtoull would accept it and negate the value. Base 0
    // accepts decimal, 0x hex and leading-0 octal, so "0755" is 493. Trailing characters, overflow
    // or a value above max fail, and out may still have changed.
    if (text.empty() || text[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && out <= max;
}

// The same base-0 rules as ParseUnsigned; callers check the range themselves.
bool ParseSigned(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0';
}

bool ParseHex16(const std::string& text, uint16_t& out) {
    // Allowing at most four hex digits keeps the value within 16 bits before the cast.
    if (text.empty() || text.size() > 4) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0') return false;
    out = static_cast<uint16_t>(v);
    return true;
}

// "VVVV:DDDD" pair of hexadecimal IDs.
bool ParseIdPair(const std::string& text, uint16_t& first, uint16_t& second) {
    // Splits at the first colon, so "10df:f100" gives 0x10df and 0xf100.
    size_t colon = text.find(':');
    return colon != std::string::npos && ParseHex16(text.substr(0, colon), first) &&
           ParseHex16(text.substr(colon + 1), second);
}

// "dddd:bb:dd.f" with hexadecimal domain, bus and device, decimal function.
bool ParsePciAddress(const std::string& text, unsigned& domain, unsigned& bus, unsigned& dev, unsigned& function) {
    char tail = 0;
    // The trailing %c must stay unmatched: a count of 4 means nothing follows the function digit,
    // while "0000:03:00.0x" gives 5 and is rejected. The checks then bound the device to 5 bits
    // and the function to 3.
    return std::sscanf(text.c_str(), "%x:%x:%x.%u%c", &domain, &bus, &dev, &function, &tail) == 4 && domain <= 0xffff &&
           bus <= 0xff && dev <= 0x1f && function <= 7;
}

// One significant line of the host file. The 1-based number is kept for error messages.
struct Line {
    int number;
    std::string keyword;
    std::string rest;  // raw remainder, trailing blanks removed
};

class Parser {
public:
    // All lines are kept up front so that Value can consume here-document lines ahead of Run's
    // loop.
    Parser(const std::string& text, HostDescription& host) : host_(host) {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) lines_.push_back(line);
    }

    bool Run(std::string& error) {
        // next_ is a member because Value advances it past here-document bodies. number is taken
        // before the increment, so an error names the directive's own line.
        for (next_ = 0; next_ < lines_.size();) {
            int number = static_cast<int>(next_) + 1;
            std::string body = TrimRight(TrimLeft(lines_[next_++]));
            // Lines that are blank, or whose first non-blank character is '#', are skipped. A '#'
            // later in a line is part of the value.
            if (body.empty() || body[0] == '#') continue;
            size_t space = body.find_first_of(" \t");
            Line l{number, body.substr(0, space),
                   space == std::string::npos ? std::string() : TrimLeft(body.substr(space))};
            if (!Directive(l)) {
                // error_ holds the message the last Fail call recorded.
                error = "line " + std::to_string(error_line_ ? error_line_ : number) + ": " + error_;
                return false;
            }
        }
        // References are checked only after every line has been read, so a library may name
        // adapters defined further down.
        return CheckReferences(error);
    }

private:
    // Returns false so that callers can write "return Fail(...)".
    bool Fail(const std::string& what) {
        error_ = what;
        return false;
    }

    // The value of a directive: a here-document ("<<TAG"), a quoted text or
    // the rest of the line as written.
    bool Value(const std::string& rest, std::string& value) {
        // A here-document is recognised only when the whole rest is "<<TAG" with a non-empty tag
        // and no blank in it. Its lines are taken raw, each with a newline added, up to a line
        // that equals the tag once trimmed. For example, "stdout <<EOF", then "hi", then "EOF"
        // gives "hi\n".
        if (rest.size() > 2 && rest.compare(0, 2, "<<") == 0 && rest.find_first_of(" \t") == std::string::npos) {
            std::string tag = rest.substr(2);
            value.clear();
            while (next_ < lines_.size()) {
                const std::string& raw = lines_[next_++];
                if (TrimRight(TrimLeft(raw)) == tag) return true;
                value += raw + "\n";
            }
            return Fail("here-document not ended by " + tag);
        }
        // A value that starts with a quote must be exactly one quoted text. Any other value is
        // kept as written, inner quotes included.
        if (!rest.empty() && rest[0] == '"') {
            if (!UnquoteValue(rest, value)) return Fail("bad quoted text: " + rest);
            return true;
        }
        value = rest;
        return true;
    }

    void CloseBlocks() {
        // Top-level directives call this so that later field lines are not taken as fields of the
        // block before them.
        adapter_ = library_ = engine_ = kit_ = fcoe_ = -1;
        port_ = -1;
    }

    bool Directive(const Line& l) {
        const std::string& k = l.keyword;
        // The comma operator runs CloseBlocks first and then returns the result of Value.
        if (k == "host") return CloseBlocks(), Value(l.rest, host_.name);
        if (k == "adapter") return OpenAdapter(l.rest);
        if (k == "library") return OpenLibrary(l.rest);
        if (k == "engine") return OpenEngine(l.rest);
        if (k == "kit") return OpenKit(l.rest);
        // hba.conf and pci-ids are shortcuts for a file with a fixed path and mode 0644.
        if (k == "hba.conf") return CloseBlocks(), AddFile(paths::kHbaConf, l.rest);
        if (k == "file") return CloseBlocks(), FileDirective(l.rest);
        if (k == "pci-ids") return CloseBlocks(), AddFile(kPciIdsFile, l.rest);
        // A null adapter makes this a host-level PCI device, which must give both ID pairs.
        if (k == "sysfs-pci") return CloseBlocks(), PciDevice(l.rest, nullptr);
        if (k == "hide") return CloseBlocks(), HidePath(l.rest);
        if (k == "symlink") return CloseBlocks(), Symlink(l.rest);
        if (k == "fcoe-port") return OpenFcoePort(l.rest);
        // Like var-lib-fcfw, this accepts only the exact word read-only.
        if (k == "var-vbx") {
            CloseBlocks();
            if (l.rest != "read-only") return Fail("var-vbx takes read-only");
            host_.var_vbx_read_only = true;
            return true;
        }
        if (k == "var-lib-fcfw") {
            CloseBlocks();
            if (l.rest != "read-only") return Fail("var-lib-fcfw takes read-only");
            host_.var_lib_fcfw_read_only = true;
            return true;
        }
        // dev-log and system-bus must both be absolute paths after Value has unwrapped them.
        if (k == "dev-log") {
            CloseBlocks();
            if (!Value(l.rest, host_.dev_log)) return false;
            if (host_.dev_log.empty() || host_.dev_log[0] != '/')
                return Fail("dev-log takes the absolute path of a socket");
            return true;
        }
        if (k == "system-bus") {
            CloseBlocks();
            if (!Value(l.rest, host_.system_bus)) return false;
            if (host_.system_bus.empty() || host_.system_bus[0] != '/')
                return Fail("system-bus takes the absolute path of a socket");
            return true;
        }
        if (k == "sysfs-padding") {
            CloseBlocks();
            if (l.rest != "server") return Fail("sysfs-padding takes server");
            host_.sysfs_padding = l.rest;
            return true;
        }
        if (k == "fixture-for") return CloseBlocks(), Value(l.rest, host_.fixture_for);
        if (k == "trace") return CloseBlocks(), Value(l.rest, host_.trace_path);
        if (k == "records") return CloseBlocks(), Value(l.rest, host_.records_path);
        // Port fields are tried first. PortField returns true for any port keyword, and any
        // failure shows in error_, hence error_.empty() as the result. Other keywords fall through
        // to the open block; each Open* call closes the others, so at most one of the remaining
        // indices is set.
        if (port_ >= 0 && PortField(l)) return error_.empty();
        if (adapter_ >= 0) return AdapterField(l);
        if (library_ >= 0) return LibraryField(l);
        if (engine_ >= 0) return EngineField(k, l.rest);
        if (kit_ >= 0) return KitField(k, l.rest);
        if (fcoe_ >= 0) return FcoeField(k, l.rest);
        return Fail("unknown directive " + k);
    }

    // The id also becomes the default FC-HBA name.
    bool OpenAdapter(const std::string& rest) {
        CloseBlocks();
        if (rest.empty() || rest.find_first_of(" \t") != std::string::npos) return Fail("adapter takes one id");
        if (host_.FindAdapter(rest)) return Fail("adapter " + rest + " defined twice");
        AdapterSpec a;
        a.id = a.name = rest;
        host_.adapters.push_back(a);
        // Blocks are tracked by index rather than pointer because later push_backs may move the
        // vector's elements.
        adapter_ = static_cast<int>(host_.adapters.size()) - 1;
        return true;
    }

    bool OpenLibrary(const std::string& rest) {
        CloseBlocks();
        if (rest.empty() || rest[0] != '/') return Fail("library takes an absolute path");
        if (host_.FindLibrary(rest)) return Fail("library " + rest + " defined twice");
        LibrarySpec lib;
        lib.path = rest;
        host_.libraries.push_back(lib);
        library_ = static_cast<int>(host_.libraries.size()) - 1;
        return true;
    }

    // "engine NAME [key value]...": the pairs are the block's fields on one line.
    bool OpenEngine(const std::string& rest) {
        CloseBlocks();
        std::vector<std::string> words = SplitTokens(rest);
        // The name must be a bare file name, because the engine looks for ".NAME.sim" beside its
        // own executable.
        if (words.empty() || words[0].find('/') != std::string::npos) return Fail("engine takes a file name");
        EngineSpec e;
        e.name = words[0];
        host_.engines.push_back(e);
        engine_ = static_cast<int>(host_.engines.size()) - 1;
        // Inline options are key and value pairs after the name, so the total word count must be
        // odd. "bcu exit 3" is valid. A failing pair stops parsing, with the engine already added.
        if (words.size() % 2 == 0) return Fail("engine options come in pairs");
        for (size_t i = 1; i + 1 < words.size(); i += 2)
            if (!EngineField(words[i], words[i + 1])) return false;
        return true;
    }

    bool OpenKit(const std::string& rest) {
        CloseBlocks();
        // Blanks and slashes are refused, so the version is a single word with no path separators.
        if (rest.empty() || rest.find_first_of(" \t/") != std::string::npos) return Fail("kit takes a version");
        KitSpec kit;
        kit.version = rest;
        host_.kits.push_back(kit);
        kit_ = static_cast<int>(host_.kits.size()) - 1;
        return true;
    }

    // The default mode 0644 serves hba.conf and pci-ids. The value may be a here-document or a
    // quoted text.
    bool AddFile(const std::string& path, const std::string& rest, unsigned mode = 0644) {
        FileSpec f;
        f.path = path;
        f.mode = mode;
        if (!Value(rest, f.content)) return false;
        host_.files.push_back(f);
        return true;
    }

    // "file PATH [mode 0755] VALUE"
    bool FileDirective(const std::string& rest) {
        size_t space = rest.find_first_of(" \t");
        if (space == std::string::npos) return Fail("file takes a path and a content");
        std::string path = rest.substr(0, space);
        std::string value = TrimLeft(rest.substr(space));
        unsigned mode = 0644;
        // The mode must be written as "mode " followed by the number. Base 0 reads "0755" as
        // octal, but "755" is taken as decimal 755, which is 01363 and still within 07777.
        if (value.compare(0, 5, "mode ") == 0) {
            std::vector<std::string> w = SplitWords(value);
            unsigned long long m = 0;
            if (w.size() < 2 || !ParseUnsigned(w[1], 07777, m)) return Fail("bad file mode");
            mode = static_cast<unsigned>(m);
            // A number cannot occur inside "mode ", so find lands on the mode word, and the
            // content starts after it.
            value = TrimLeft(value.substr(value.find(w[1]) + w[1].size()));
        }
        // Any ".." is refused, even inside a name such as "a..b", so a relative path cannot climb
        // out of the package directory.
        if (path.find("..") != std::string::npos) return Fail("file path may not contain ..");
        return AddFile(path, value, mode);
    }

    bool HidePath(const std::string& rest) {
        if (rest.empty() || rest[0] != '/') return Fail("hide takes an absolute path");
        host_.hidden.push_back(rest);
        return true;
    }

    // "class 0xCCCCCC", "revision 0xRR", "serial XX-XX-XX-XX-XX-XX-XX-XX".
    bool PciOptions(const std::vector<std::string>& w, size_t from, PciDeviceSpec& d) {
        // Options are key and value pairs. A class or revision that fails to parse falls through
        // to the last branch and is reported as a bad option.
        if ((w.size() - from) % 2 != 0) return Fail("PCI options come in pairs");
        for (size_t i = from; i < w.size(); i += 2) {
            unsigned long long n = 0;
            if (w[i] == "class" && ParseUnsigned(w[i + 1], 0xffffff, n)) {
                d.class_code = uint32_t(n);
            } else if (w[i] == "revision" && ParseUnsigned(w[i + 1], 0xff, n)) {
                d.revision = uint8_t(n);
            } else if (w[i] == "serial") {
                HbaWwn bytes{};
                std::string text = w[i + 1];
                // Dashes become colons so that the serial is read by ParseWwn as eight bytes, as
                // in "00-11-22-33-44-55-66-77".
                std::replace(text.begin(), text.end(), '-', ':');
                if (text.find(':') == std::string::npos || !ParseWwn(text, bytes))
                    return Fail("bad serial " + w[i + 1]);
                d.has_serial = true;
                std::copy(std::begin(bytes.wwn), std::end(bytes.wwn), d.serial);
            } else {
                return Fail("bad PCI option " + w[i] + " " + w[i + 1]);
            }
        }
        return true;
    }

    // "ADDR [VID:DID [SVID:SDID [options]]]"; with all IDs it also adds the
    // sysfs device (to the host, or to the FCoE port being described).
    bool PciDevice(const std::string& rest, AdapterSpec* adapter, FcoePortSpec* fcoe = nullptr) {
        std::vector<std::string> w = SplitWords(rest);
        unsigned domain, bus, dev, function;
        if (w.empty() || !ParsePciAddress(w[0], domain, bus, dev, function))
            return Fail("expected dddd:bb:dd.f [vendor:device [subvendor:subdevice [options]]]");
        PciDeviceSpec d;
        char address[32];
        // The address is stored in canonical form, so "0:3:0.0" becomes "0000:03:00.0".
        std::snprintf(address, sizeof address, "%04x:%02x:%02x.%u", domain, bus, dev, function);
        d.address = address;
        if (w.size() > 1 && !ParseIdPair(w[1], d.vendor, d.device)) return Fail("bad vendor:device " + w[1]);
        if (w.size() > 2 && !ParseIdPair(w[2], d.subsystem_vendor, d.subsystem_device))
            return Fail("bad subsystem vendor:device " + w[2]);
        // An FCoE port's device keeps the Ethernet class that OpenFcoePort set, unless a class
        // option overrides it.
        if (fcoe) d.class_code = fcoe->pci.class_code;
        if (w.size() > 3 && !PciOptions(w, 3, d)) return false;
        // An FCoE device is stored only on its port, never in host_.pci_devices.
        if (fcoe) {
            if (w.size() < 3) return Fail("an FCoE port's pci needs vendor:device and subvendor:subdevice");
            fcoe->pci = d;
            fcoe->pci_set = true;
            return true;
        }
        // For an adapter, the address fills PciDomain, PciBus and PciFunction; the device number
        // has no adapter field. SubsystemIds packs the vendor low and the device high, so
        // 10df:e200 gives 0xe20010df.
        if (adapter) {
            adapter->pci_domain = static_cast<uint8_t>(domain);
            adapter->pci_bus = static_cast<uint8_t>(bus);
            adapter->pci_function = static_cast<uint8_t>(function);
            if (w.size() > 2) adapter->subsystem_ids = d.subsystem_vendor | (uint32_t(d.subsystem_device) << 16);
        } else if (w.size() < 3) {
            return Fail("sysfs-pci needs vendor:device and subvendor:subdevice");
        }
        // Only a device with subsystem IDs becomes a sysfs device. An adapter pci line with one or
        // two words just sets the address fields.
        if (w.size() > 2) host_.pci_devices.push_back(d);
        return true;
    }

    // "symlink PATH TARGET"
    bool Symlink(const std::string& rest) {
        std::vector<std::string> w = SplitWords(rest);
        // SplitWords yields only non-empty words, so w[0][0] exists.
        if (w.size() != 2 || w[0][0] != '/') return Fail("symlink takes an absolute path and a target");
        if (w[0].find("..") != std::string::npos) return Fail("symlink path may not contain ..");
        host_.symlinks.push_back({w[0], w[1]});
        return true;
    }

    // "fcoe-port HOST IFNAME"
    bool OpenFcoePort(const std::string& rest) {
        CloseBlocks();
        std::vector<std::string> w = SplitWords(rest);
        if (w.size() != 2 || w[0].find('/') != std::string::npos || w[1].find('/') != std::string::npos)
            return Fail("fcoe-port takes an fc_host name and an interface name");
        // The fc_host name and the interface name must each be unique across all ports.
        for (const FcoePortSpec& other : host_.fcoe_ports)
            if (other.host == w[0] || other.interface == w[1]) return Fail("fcoe-port " + rest + " defined twice");
        FcoePortSpec port;
        port.host = w[0];
        port.interface = w[1];
        port.pci.class_code = 0x020000;  // Ethernet controller
        host_.fcoe_ports.push_back(port);
        fcoe_ = static_cast<int>(host_.fcoe_ports.size()) - 1;
        return true;
    }

    bool FcoeField(const std::string& k, const std::string& rest) {
        FcoePortSpec& port = host_.fcoe_ports[fcoe_];
        std::string value;
        // The value is unwrapped first, so quoted or here-document values work for every field,
        // pci included.
        if (!Value(rest, value)) return false;
        if (k == "pci") return PciDevice(value, nullptr, &port);
        if (k == "no-statistics")
            return value.empty() ? (port.statistics = false, true) : Fail("no-statistics takes no value");
        if (k == "driver") {
            std::vector<std::string> w = SplitWords(value);
            if (w.empty() || w.size() > 2 || w[0].find('/') != std::string::npos)
                return Fail("driver takes a module name and a version");
            port.driver = w[0];
            if (w.size() == 2) port.driver_version = w[1];
            return true;
        }
        unsigned long long n = 0;
        // 0 is refused because it means the index is chosen from the port's position.
        if (k == "ifindex")
            return ParseUnsigned(value, 0xffff, n) && n > 0 ? (port.ifindex = unsigned(n), true)
                                                            : Fail("ifindex takes 1 to 65535");
        // Attribute values pass through SysfsWwn, so a node_name of "20:00:..." is stored in 0x
        // form. Counters are kept as written. A repeated field is appended, not replaced.
        if (IsFcHostAttribute(k)) return port.attributes.emplace_back(k, SysfsWwn(value)), true;
        if (IsFcHostCounter(k)) return port.counters.emplace_back(k, value), true;
        return Fail("unknown fcoe-port field " + k);
    }

    bool AdapterField(const Line& l) {
        AdapterSpec& a = host_.adapters[adapter_];
        const std::string& k = l.keyword;
        if (k == "port") {
            // A bare "port" line starts a new port, and the port fields that follow go to it.
            if (!l.rest.empty()) return Fail("port takes no value");
            a.ports.emplace_back();
            port_ = static_cast<int>(a.ports.size()) - 1;
            return true;
        }
        // With a port open, only NodeWWN and adapter fields get past this check, and reaching it
        // closes the port.
        if (port_ >= 0 && k != "NodeWWN" && !IsAdapterField(k)) return Fail("unknown port field " + k);
        port_ = -1;  // an adapter field ends the port block
        std::string value;
        if (!Value(l.rest, value)) return false;
        // The name is limited to 255 characters.
        if (k == "name") return value.size() < 256 ? (a.name = value, true) : Fail("name too long");
        if (k == "pci") return PciDevice(value, &a);
        if (k == "unterminated") {
            if (value != "name" && !IsAdapterTextField(value)) return Fail("no text field " + value);
            a.unterminated.push_back(value);
            return true;
        }
        if (k == "vbxfc-NodeWWN") {
            a.vbxfc_wwn_set = true;
            // The flag is set even when the WWN fails to parse; parsing then stops anyway.
            return ParseWwn(value, a.vbxfc_wwn) || Fail("bad WWN " + value);
        }
        unsigned long long n = 0;
        if (k == "SubsystemIds")
            return ParseUnsigned(value, 0xffffffffu, n) ? (a.subsystem_ids = uint32_t(n), true) : Fail("bad number");
        if (k == "PciBus" || k == "PciFunction" || k == "PciDomain") {
            if (!ParseUnsigned(value, 0xff, n)) return Fail("bad byte " + value);
            (k == "PciBus" ? a.pci_bus : k == "PciFunction" ? a.pci_function : a.pci_domain) = uint8_t(n);
            return true;
        }
        // Marks the count as given, so CheckReferences does not replace it with the number of port
        // blocks.
        if (k == "NumberOfPorts") a.ports_count_set = true;
        std::string why;
        if (!SetAdapterField(a.attributes, k, value, why)) return Fail(why);
        return true;
    }

    // Returns true when the keyword was a port field (error_ tells if it failed).
    bool PortField(const Line& l) {
        if (!IsPortField(l.keyword)) return false;
        PortSpec& p = host_.adapters[adapter_].ports[port_];
        std::string value, why;
        // A bad value has already set error_ through Fail. Returning true tells Directive the
        // keyword was handled, and Directive then reports the error.
        if (!Value(l.rest, value)) return true;
        if (l.keyword == "unterminated") {
            if (!IsPortTextField(value)) return Fail("no port text field " + value), true;
            p.unterminated.push_back(value);
            return true;
        }
        if (l.keyword == "NodeWWN") p.node_wwn_set = true;
        // Any failure reason from SetPortField goes into error_, and the return stays true for the
        // same reason.
        if (!SetPortField(p.attributes, p.statistics, l.keyword, value, why)) Fail(why);
        return true;
    }

    bool LibraryField(const Line& l) {
        LibrarySpec& lib = host_.libraries[library_];
        std::vector<std::string> w = SplitWords(l.rest);
        const std::string& k = l.keyword;
        unsigned long long n = 0;
        if (k == "serves") {
            if (w.empty()) return Fail("serves takes adapter ids");
            // Repeated serves lines accumulate. The ids are checked against the adapters only in
            // CheckReferences.
            lib.serves.insert(lib.serves.end(), w.begin(), w.end());
            return true;
        }
        if (k == "fail") return Failure(lib, w);
        if (k == "lacks") {
            // A second lacks line is an error rather than a replacement.
            if (w.size() != 1 || !IsOptionalSymbol(w[0])) return Fail("lacks takes one of: " + OptionalSymbols());
            if (!lib.lacks.empty()) return Fail("a library lacks at most one symbol");
            lib.lacks = w[0];
            return true;
        }
        if (k == "null-slot") {
            // Every slot name is checked before any is added, so one bad name adds none of them.
            for (const std::string& s : w)
                if (SlotIndex(s) < 0) return Fail("no entry-point slot " + s);
            lib.null_slots.insert(lib.null_slots.end(), w.begin(), w.end());
            return true;
        }
        if (k == "handle-base" || k == "version") {
            if (w.size() != 1 || !ParseUnsigned(w[0], 0xffffffffu, n)) return Fail(k + " takes a number");
            (k == "version" ? lib.version : lib.handle_base) = uint32_t(n);
            return true;
        }
        return Fail("unknown library field " + k);
    }

    bool Failure(LibrarySpec& lib, const std::vector<std::string>& w) {
        // The line takes a failure point, an optional adapter id and an optional port from 0 to
        // 65535. Without a port, the -1 default stays.
        if (w.empty() || w.size() > 3 || !IsFailurePoint(w[0]))
            return Fail("fail takes one of: " + FailurePoints() + " [adapter [port]]");
        FailureSpec f;
        f.what = w[0];
        if (w.size() > 1) f.adapter = w[1];
        unsigned long long port = 0;
        if (w.size() > 2) {
            if (!ParseUnsigned(w[2], 0xffff, port)) return Fail("bad port " + w[2]);
            f.port = int(port);
        }
        lib.failures.push_back(f);
        return true;
    }

    bool EngineField(const std::string& k, const std::string& rest) {
        EngineSpec& e = host_.engines[engine_];
        std::string value;
        if (!Value(rest, value)) return false;
        long long n = 0;
        if (k == "exit")
            return ParseSigned(value, n) && n >= 0 && n <= 255 ? (e.exit_code = int(n), true)
                                                               : Fail("exit takes 0 to 255");
        if (k == "signal")
            return ParseSigned(value, n) && n > 0 && n < 65 ? (e.signal = int(n), true) : Fail("signal takes 1 to 64");
        // The texts come from Value, so a here-document or a quoted text with \n gives multi-line
        // output.
        if (k == "stdout") return e.out = value, true;
        if (k == "stderr") return e.err = value, true;
        if (k == "fd3") return e.fd3 = value, true;
        return Fail("unknown engine field " + k);
    }

    bool KitField(const std::string& k, const std::string& rest) {
        KitSpec& kit = host_.kits[kit_];
        std::string value;
        if (!Value(rest, value)) return false;
        if (k == "query") return kit.query = value, true;
        long long n = 0;
        // Maps the keyword to the member it sets; null means the keyword is unknown.
        int* code = k == "exit-query"    ? &kit.exit_query
                    : k == "exit-update" ? &kit.exit_update
                    : k == "exit-force"  ? &kit.exit_force
                                         : nullptr;
        if (!code) return Fail("unknown kit field " + k);
        if (!ParseSigned(value, n) || n < 0 || n > 255) return Fail(k + " takes 0 to 255");
        *code = int(n);
        return true;
    }

    bool CheckReferences(std::string& error) {
        // The first unresolved adapter id, either in serves or in a fail line, ends parsing with
        // that library's path in the message.
        for (const LibrarySpec& lib : host_.libraries) {
            for (const std::string& id : lib.serves)
                if (!host_.FindAdapter(id)) return error = lib.path + ": serves unknown adapter " + id, false;
            for (const FailureSpec& f : lib.failures)
                if (!f.adapter.empty() && !host_.FindAdapter(f.adapter))
                    return error = lib.path + ": fail names unknown adapter " + f.adapter, false;
        }
        for (const FcoePortSpec& port : host_.fcoe_ports) {
            // The two flags record whether node_name and port_name were given, since those
            // attributes have no usable default.
            bool named[2] = {false, false};
            for (const auto& [name, value] : port.attributes) {
                if (name == "node_name") named[0] = true;
                if (name == "port_name") named[1] = true;
            }
            if (!port.pci_set || !named[0] || !named[1])
                return error = "fcoe-port " + port.host + " needs pci, node_name and port_name", false;
        }
        // An adapter with two port blocks and no NumberOfPorts line gets NumberOfPorts 2.
        for (AdapterSpec& a : host_.adapters)
            if (!a.ports_count_set) a.attributes.NumberOfPorts = uint32_t(a.ports.size());
        return true;
    }

    HostDescription& host_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    // -1 means that no block of that kind is open.
    int adapter_ = -1, port_ = -1, library_ = -1, engine_ = -1, kit_ = -1, fcoe_ = -1;
    std::string error_;
    int error_line_ = 0;
};

}  // namespace

bool ParseHost(const std::string& text, HostDescription& host, std::string& error) {
    // The host is reset first, so after a failure it holds only what was parsed before the error.
    host = HostDescription();
    return Parser(text, host).Run(error);
}

std::string QuoteValue(const std::string& value) {
    // Escapes exactly what UnquoteValue reads back. Other bytes below 0x20, and bytes from 0x7f
    // up, become \xHH, so byte 0x1b gives "\x1b".
    std::string out = "\"";
    for (unsigned char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

bool UnquoteValue(const std::string& text, std::string& value) {
    value.clear();
    // The text must begin and end with a quote, so a lone quote of size 1 fails.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        // An unescaped quote inside the text is an error, so the value is exactly one quoted text.
        if (c == '"') return false;
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash right before the closing quote is an error, because the closing quote cannot
        // be escaped.
        if (++i + 1 >= text.size()) return false;
        switch (text[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            case 'x': {
                // Two characters must follow x before the closing quote, and strtol must consume
                // both, so "\x4G" fails.
                if (i + 3 >= text.size()) return false;
                std::string hex = text.substr(i + 1, 2);
                char* end = nullptr;
                long v = std::strtol(hex.c_str(), &end, 16);
                if (*end != '\0') return false;
                value += char(v);
                // Skips the two hex digits; the loop's ++i then moves past the last of them.
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

}  // namespace fcfw::sim

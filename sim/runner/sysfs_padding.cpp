/*
 * Fills a sysfs tree with the bulk of a large two-root-complex machine, so that programs walking
 * it face realistic volume. The generated parts are PCI hierarchies with bridges, network adapters
 * and NVMe drives; 112 CPUs; 1152 memory blocks on two nodes; slab caches; loop and tty devices;
 * modules; and cgroups. Every write goes through Tree, which leaves existing entries alone,
 * records each path it creates in the caller's set, and turns every call after the first failure
 * into a no-op. PadLikeAServer first collects the PCI bus numbers the host's own entries use, so
 * generated root complexes and bridges take other buses. It then creates the top folders, since
 * Tree never makes parent directories.
 */
#include "sim/runner/sysfs_padding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace fcfw::sim {

namespace {

// Writes below a top folder; existing entries are kept. Attribute files are
// mostly left empty: nothing reads them, and every write costs.
class Tree {
public:
    // made is held by reference and must outlive the Tree. Paths go in as "/" plus rel, the same
    // shape as the relative keys SysfsCopy walks with.
    Tree(std::string top, std::unordered_set<std::string>& made) : top_(std::move(top)), made_(made) {}

    void Dir(const std::string& rel) {
        // After a failure, every later call returns at once, so why_ keeps the first failure's
        // message.
        if (!ok_) return;
        // An already existing directory counts as success but is not recorded in made, so it stays
        // with the host's own entries.
        if (mkdir((top_ + "/" + rel).c_str(), 0755) == 0)
            Made(rel);
        else if (errno != EEXIST)
            Fail(rel);
    }
    void File(const std::string& rel, const std::string& content = std::string()) {
        if (!ok_) return;
        // O_EXCL turns an existing file into a silent skip, so host files are never overwritten or
        // marked as generated. The descriptor is writable even though the new file's mode is 0444.
        const int fd = open((top_ + "/" + rel).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0) {
            if (errno != EEXIST) Fail(rel);
            return;
        }
        Made(rel);
        // A short write fails the tree, but the file stays recorded in made.
        if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            Fail(rel);
        close(fd);
    }
    void Files(const std::string& dir, const std::vector<const char*>& names) {
        for (const char* name : names) File(dir + "/" + name);
    }
    void Link(const std::string& rel, const std::string& target) {
        if (!ok_) return;
        // An existing entry of that name is kept whatever it points to.
        if (symlink(target.c_str(), (top_ + "/" + rel).c_str()) == 0)
            Made(rel);
        else if (errno != EEXIST)
            Fail(rel);
    }

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

private:
    void Made(const std::string& rel) { made_.insert("/" + rel); }

    // Reads errno right away, before anything else can change it.
    void Fail(const std::string& rel) {
        ok_ = false;
        why_ = "cannot pad " + top_ + "/" + rel + ": " + std::strerror(errno);
    }

    std::string top_;
    std::unordered_set<std::string>& made_;
    bool ok_ = true;
    std::string why_;
};

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x\n", digits, value);
    return text;
}

// format must take exactly one unsigned; output longer than 63 characters is cut.
std::string Number(const char* format, unsigned value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "../" repeated: from a folder `depth` levels below /sys back to /sys.
std::string Up(int depth) {
    // Up(3) gives "../../../".
    std::string up;
    for (int k = 0; k < depth; ++k) up += "../";
    return up;
}

// Counts path components: class/pci_bus/0000:00 has depth 3, so Up(3) climbs from a link placed
// there back to the top folder.
int Depth(const std::string& rel) { return 1 + static_cast<int>(std::count(rel.begin(), rel.end(), '/')); }

const std::vector<const char*> kPowerFiles = {
    "async",           "autosuspend_delay_ms",   "control",        "runtime_active_kids", "runtime_active_time",
    "runtime_enabled", "runtime_suspended_time", "runtime_status", "runtime_usage"};

// Creates a power folder with empty attribute files under dir; dir itself must already exist.
void Power(Tree& t, const std::string& dir) {
    t.Dir(dir + "/power");
    t.Files(dir + "/power", kPowerFiles);
}

// ---- PCI ----------------------------------------------------------------

const std::vector<const char*> kPciFiles = {"aer_dev_correctable",
                                            "aer_dev_fatal",
                                            "aer_dev_nonfatal",
                                            "ari_enabled",
                                            "broken_parity_status",
                                            "consistent_dma_mask_bits",
                                            "current_link_speed",
                                            "current_link_width",
                                            "d3cold_allowed",
                                            "dma_mask_bits",
                                            "driver_override",
                                            "enable",
                                            "irq",
                                            "local_cpulist",
                                            "local_cpus",
                                            "max_link_speed",
                                            "max_link_width",
                                            "modalias",
                                            "msi_bus",
                                            "numa_node",
                                            "power_state",
                                            "remove",
                                            "rescan",
                                            "reset",
                                            "resource",
                                            "resource0",
                                            "resource2",
                                            "uevent"};

// One generated PCI function. A non-empty below makes it a bridge whose children are placed on a
// secondary bus of their own.
struct Function {
    unsigned device_function;  // (device << 3) | function
    unsigned vendor, device, subsystem_vendor, subsystem_device, class_code;
    const char* driver;           // null: none bound
    std::vector<Function> below;  // a bridge's secondary bus, when not empty
    const char* net = nullptr;    // a network interface name prefix
    const char* nvme = nullptr;
};

// Generates PCI hierarchies into a Tree. used_ starts with the host's bus numbers, and each root
// complex or bridge claims one more. count_ numbers functions across all root complexes, giving
// each its own IOMMU group and MSI entries. interfaces_ and nvmes_ number network interfaces and
// NVMe controllers in placement order.
class PciPadding {
public:
    PciPadding(Tree& t, std::set<unsigned> used) : t_(t), used_(std::move(used)) {}

    // A root complex on the first free bus at or above `from`.
    void RootComplex(unsigned from, unsigned node, const std::vector<Function>& functions) {
        // The root folder is named after the bus actually taken, not after from.
        const unsigned bus = FreeBus(from);
        const std::string root = "devices/" + Number("pci0000:%02x", bus);
        t_.Dir(root);
        t_.File(root + "/uevent");
        Power(t_, root);
        t_.Dir(root + "/pci_bus");
        // The root complex's own bus appears under its pci_bus folder, with its device link
        // pointing back at the root folder.
        Bus(root + "/pci_bus", bus, root);
        for (const Function& f : functions) Place(root, bus, node, f);
    }

    std::size_t Count() const { return count_; }

private:
    // Takes the first bus at or above from that used_ lacks, searching no further than 0xff, and
    // marks it taken. For example, if the host already uses bus 0x00, RootComplex(0x00, ...) lands
    // on 0x01.
    unsigned FreeBus(unsigned from) {
        unsigned bus = from;
        while (used_.count(bus) && bus < 0xff) ++bus;
        used_.insert(bus);
        return bus;
    }

    void Bus(const std::string& dir, unsigned bus, const std::string& device) {
        const std::string name = dir + "/" + Number("0000:%02x", bus);
        t_.Dir(name);
        t_.Files(name, {"cpuaffinity", "cpulistaffinity", "rescan", "uevent"});
        Power(t_, name);
        // Climbs from the bus folder to the device that owns it. For root devices/pci0000:01
        // (depth 2) and bus folder devices/pci0000:01/pci_bus/0000:01 (depth 4), the link is
        // "../../".
        t_.Link(name + "/device", Up(Depth(name) - Depth(device)));
        t_.Link(name + "/subsystem", Up(Depth(name)) + "class/pci_bus");
        // The class entry is two levels deep, so "../../" climbs from it to the top folder.
        t_.Link("class/pci_bus/" + Number("0000:%02x", bus), "../../" + name);
    }

    void Place(const std::string& parent, unsigned bus, unsigned node, const Function& f) {
        char address[32];
        // The top five bits are the device and the low three the function. For example, (0x1c <<
        // 3) | 5 prints as 0000:bb:1c.5.
        std::snprintf(address, sizeof address, "0000:%02x:%02x.%x", bus, f.device_function >> 3, f.device_function & 7);
        const std::string dir = parent + "/" + address;
        // count_ is raised before use, so the first function gets IOMMU group 1.
        ++count_;
        t_.Dir(dir);
        t_.File(dir + "/vendor", Hex(f.vendor, 4));
        t_.File(dir + "/device", Hex(f.device, 4));
        t_.File(dir + "/subsystem_vendor", Hex(f.subsystem_vendor, 4));
        t_.File(dir + "/subsystem_device", Hex(f.subsystem_device, 4));
        t_.File(dir + "/class", Hex(f.class_code, 6));
        t_.File(dir + "/revision", Hex(0x04, 2));
        // The config image is 256 zero bytes, so the IDs appear only in the text files.
        t_.File(dir + "/config", std::string(256, '\0'));
        t_.File(dir + "/numa_node", Number("%u\n", node));
        t_.Files(dir, kPciFiles);
        Power(t_, dir);
        t_.Dir(dir + "/msi_irqs");
        // Four MSI entries per function, from 40 + 4 × count_. The first function gets 44–47, the
        // next 48–51, so no two functions share one.
        for (unsigned k = 0; k < 4; ++k) t_.File(dir + "/msi_irqs/" + Number("%u", 40 + 4 * count_ + k));
        const std::string up = Up(Depth(dir));
        t_.Link(dir + "/subsystem", up + "bus/pci");
        t_.Link(dir + "/firmware_node", up + "devices/LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00");
        const std::string group = Number("%u", static_cast<unsigned>(count_));
        t_.Dir("kernel/iommu_groups/" + group);
        t_.Dir("kernel/iommu_groups/" + group + "/devices");
        t_.Files("kernel/iommu_groups/" + group, {"reserved_regions", "type"});
        // The group's devices folder is four levels deep, so "../../../../" climbs from it to the
        // top folder before naming the function's folder.
        t_.Link("kernel/iommu_groups/" + group + "/devices/" + address, "../../../../" + dir);
        t_.Link(dir + "/iommu_group", up + "kernel/iommu_groups/" + group);
        // bus/pci/devices is two levels deep; the three "../" climb from the link's folder to the
        // top.
        t_.Link(std::string("bus/pci/devices/") + address, "../../../" + dir);
        if (f.driver) Driver(dir, address, f.driver);
        if (f.net) NetInterface(dir, f.net);
        if (f.nvme) Nvme(dir);
        if (f.below.empty()) return;
        // A bridge's secondary bus is searched from the bus after its own. Its children are placed
        // recursively on that bus, each nested bridge claiming a further one.
        const unsigned secondary = FreeBus(bus + 1);
        t_.Dir(dir + "/pci_bus");
        Bus(dir + "/pci_bus", secondary, dir);
        for (const Function& child : f.below) Place(dir, secondary, node, child);
    }

    // Every function with the same driver shares one driver folder: Tree keeps the first, each
    // function adds its own address link, and Module creates the module only once.
    void Driver(const std::string& dir, const char* address, const std::string& driver) {
        const std::string d = "bus/pci/drivers/" + driver;
        t_.Dir(d);
        t_.Files(d, {"bind", "new_id", "remove_id", "uevent", "unbind"});
        t_.Link(d + "/module", "../../../../module/" + driver);
        t_.Link(d + "/" + address, "../../../../" + dir);
        t_.Link(dir + "/driver", Up(Depth(dir)) + d);
        Module(driver);
    }

    void NetInterface(const std::string& dir, const char* prefix) {
        // The suffix comes from one counter shared by all prefixes. The first root complex's two
        // ens1f functions become ens1f0 and ens1f1, and its four eno functions eno2 to eno5.
        const std::string name = prefix + Number("%u", static_cast<unsigned>(interfaces_++));
        const std::string n = dir + "/net/" + name;
        t_.Dir(dir + "/net");
        t_.Dir(n);
        t_.Files(n, {"addr_assign_type",
                     "addr_len",
                     "address",
                     "broadcast",
                     "carrier",
                     "carrier_changes",
                     "dev_id",
                     "dev_port",
                     "dormant",
                     "duplex",
                     "flags",
                     "gro_flush_timeout",
                     "ifalias",
                     "ifindex",
                     "iflink",
                     "link_mode",
                     "mtu",
                     "name_assign_type",
                     "netdev_group",
                     "operstate",
                     "proto_down",
                     "speed",
                     "tx_queue_len",
                     "type",
                     "uevent"});
        t_.Dir(n + "/statistics");
        t_.Files(n + "/statistics", {"collisions", "multicast", "rx_bytes", "rx_crc_errors", "rx_dropped", "rx_errors",
                                     "rx_packets", "tx_bytes", "tx_dropped", "tx_errors", "tx_packets"});
        t_.Dir(n + "/queues");
        for (unsigned q = 0; q < 8; ++q) {
            t_.Dir(n + "/queues/" + Number("rx-%u", q));
            t_.Files(n + "/queues/" + Number("rx-%u", q), {"rps_cpus", "rps_flow_cnt"});
            t_.Dir(n + "/queues/" + Number("tx-%u", q));
            t_.Files(n + "/queues/" + Number("tx-%u", q), {"traffic_class", "tx_maxrate", "tx_timeout", "xps_cpus"});
        }
        Power(t_, n);
        // The link sits in dir/net/name, so three "../" reach dir's parent, and the last component
        // of dir leads back to the function.
        t_.Link(n + "/device", "../../../" + dir.substr(dir.rfind('/') + 1));
        t_.Link("class/net/" + name, "../../" + n);
    }

    void Nvme(const std::string& dir) {
        // Controllers are numbered across all root complexes in placement order, starting at
        // nvme0.
        const std::string name = Number("nvme%u", static_cast<unsigned>(nvmes_++));
        const std::string n = dir + "/nvme/" + name;
        t_.Dir(dir + "/nvme");
        t_.Dir(n);
        t_.Files(n, {"address", "cntlid", "dev", "firmware_rev", "model", "numa_node", "queue_count", "serial",
                     "sqsize", "state", "subsysnqn", "transport", "uevent"});
        Power(t_, n);
        t_.Link("class/nvme/" + name, "../../" + n);
        // Each controller gets exactly one namespace, named after it, e.g. nvme0n1.
        const std::string disk = n + "/" + name + "n1";
        t_.Dir(disk);
        t_.Files(disk, {"alignment_offset", "capability", "dev", "discard_alignment", "ext_range", "hidden", "nsid",
                        "range", "removable", "ro", "size", "stat", "uevent", "wwid"});
        t_.Dir(disk + "/queue");
        t_.Files(disk + "/queue", {"add_random",
                                   "chunk_sectors",
                                   "dax",
                                   "discard_granularity",
                                   "discard_max_bytes",
                                   "hw_sector_size",
                                   "io_poll",
                                   "iostats",
                                   "logical_block_size",
                                   "max_hw_sectors_kb",
                                   "max_sectors_kb",
                                   "max_segments",
                                   "minimum_io_size",
                                   "nomerges",
                                   "nr_requests",
                                   "optimal_io_size",
                                   "physical_block_size",
                                   "read_ahead_kb",
                                   "rotational",
                                   "rq_affinity",
                                   "scheduler",
                                   "wbt_lat_usec",
                                   "write_cache",
                                   "zoned"});
        // The namespace is listed twice: under class/block (two levels deep) and under block (one
        // level deep), hence the different prefixes.
        t_.Link("class/block/" + name + "n1", "../../" + disk);
        t_.Link("block/" + name + "n1", "../" + disk);
    }

public:
    // Public so that VirtualDevices can add modules that belong to no PCI function. A name seen
    // before returns at once, so a driver shared by many functions yields one module folder.
    void Module(const std::string& name) {
        if (!modules_.insert(name).second) return;
        const std::string m = "module/" + name;
        t_.Dir(m);
        t_.Files(m, {"coresize", "initsize", "initstate", "refcnt", "srcversion", "taint", "uevent"});
        t_.Dir(m + "/holders");
        t_.Dir(m + "/notes");
        t_.Files(m + "/notes", {".note.Linux", ".note.gnu.build-id"});
        t_.Dir(m + "/sections");
        t_.Files(m + "/sections",
                 {".bss", ".data", ".exit.text", ".gnu.linkonce.this_module", ".init.text", ".note.Linux", ".rodata",
                  ".rodata.str1.1", ".strtab", ".symtab", ".text", "__mcount_loc"});
        t_.Dir(m + "/parameters");
        t_.Files(m + "/parameters", {"debug", "enable", "mode"});
    }

private:
    // The Tree passed in must outlive this object.
    Tree& t_;
    std::set<unsigned> used_;
    std::set<std::string> modules_;
    std::size_t count_ = 0;
    std::size_t interfaces_ = 0;
    std::size_t nvmes_ = 0;
};

Function Fn(unsigned device, unsigned function, unsigned vendor, unsigned id, unsigned class_code,
            const char* driver = nullptr) {
    // The subsystem vendor repeats the vendor and the subsystem device is 0; net and nvme stay
    // null.
    return Function{(device << 3) | function, vendor, id, vendor, 0x0000, class_code, driver, {}};
}

// Every adapter function is device 0 on its bridge's secondary bus, with subsystem device 1 and a
// network interface of the given prefix.
Function Nic(unsigned function, unsigned vendor, unsigned id, const char* driver, const char* net) {
    Function f = Fn(0, function, vendor, id, 0x020000, driver);
    f.subsystem_device = 0x0001;
    f.net = net;
    return f;
}

Function NvmeDrive(unsigned device) {
    // Each drive carries an NVMe controller with one namespace and is bound to the nvme driver.
    Function f = Fn(device, 0, 0x144d, 0xa808, 0x010802, "nvme");
    f.subsystem_device = 0xa801;
    f.nvme = "nvme";
    return f;
}

Function Bridge(unsigned device, unsigned function, unsigned vendor, unsigned id, std::vector<Function> below) {
    // Each bridge gets class 0x060400 and the pcieport driver, with below as its children.
    Function f = Fn(device, function, vendor, id, 0x060400, "pcieport");
    f.below = std::move(below);
    return f;
}

// One socket's root complex: integrated functions, root ports with a network
// adapter, a drive, a PCIe switch with three drives and a quad-port adapter;
// the first socket also has the platform controller hub and the BMC's video.
std::vector<Function> Socket(bool first) {
    std::vector<Function> fs = {Fn(0, 0, 0x8086, 0x2020, 0x060000)};
    // Eight functions, 04.0 to 04.7, all bound to one driver, so one driver folder collects eight
    // links.
    for (unsigned k = 0; k < 8; ++k) fs.push_back(Fn(4, k, 0x8086, 0x2021, 0x088000, "ioatdma"));
    // Functions 0, 2 and 4 of device 5, with k / 2 adding 0, 1 and 2 to the ID.
    for (unsigned k : {0u, 2u, 4u}) fs.push_back(Fn(5, k, 0x8086, 0x2024 + k / 2, 0x088000));
    for (unsigned k = 0; k < 3; ++k) fs.push_back(Fn(8, k, 0x8086, 0x2014 + k, 0x088000));
    fs.push_back(Bridge(1, 0, 0x8086, 0x2030,
                        {Nic(0, 0x15b3, 0x1015, "mlx5_core", "ens1f"), Nic(1, 0x15b3, 0x1015, "mlx5_core", "ens1f")}));
    fs.push_back(Bridge(2, 0, 0x8086, 0x2031, {NvmeDrive(0)}));
    // Root port 3.0 leads to a switch's upstream bridge, whose downstream ports 8, 9 and 16 each
    // hold one drive. That nesting claims five secondary buses below the root bus.
    fs.push_back(
        Bridge(3, 0, 0x8086, 0x2032,
               {Bridge(0, 0, 0x10b5, 0x8747,
                       {Bridge(8, 0, 0x10b5, 0x8747, {NvmeDrive(0)}), Bridge(9, 0, 0x10b5, 0x8747, {NvmeDrive(0)}),
                        Bridge(16, 0, 0x10b5, 0x8747, {NvmeDrive(0)})})}));
    std::vector<Function> quad;
    for (unsigned k = 0; k < 4; ++k) quad.push_back(Nic(k, 0x8086, 0x1521, "igb", "eno"));
    fs.push_back(Bridge(3, 2, 0x8086, 0x2033, quad));
    // Only the first root complex gets the functions below.
    if (!first) return fs;
    fs.push_back(Fn(0x11, 0, 0x8086, 0xa1ec, 0x0ff000));
    fs.push_back(Fn(0x14, 0, 0x8086, 0xa1af, 0x0c0330, "xhci_hcd"));
    fs.push_back(Fn(0x14, 2, 0x8086, 0xa1b1, 0x118000, "intel_pch_thermal"));
    fs.push_back(Fn(0x16, 0, 0x8086, 0xa1ba, 0x078000, "mei_me"));
    fs.push_back(Fn(0x17, 0, 0x8086, 0xa182, 0x010601, "ahci"));
    // With nothing below, Place returns before claiming a bus, so this root port gets no pci_bus
    // folder.
    fs.push_back(Bridge(0x1c, 0, 0x8086, 0xa190, {}));
    fs.push_back(
        Bridge(0x1c, 5, 0x8086, 0xa195, {Bridge(0, 0, 0x1a03, 0x1150, {Fn(0, 0, 0x1a03, 0x2000, 0x030000, "ast")})}));
    fs.push_back(Fn(0x1f, 0, 0x8086, 0xa1c2, 0x060100));
    fs.push_back(Fn(0x1f, 2, 0x8086, 0xa1a1, 0x058000));
    fs.push_back(Fn(0x1f, 4, 0x8086, 0xa1a3, 0x0c0500, "i801_smbus"));
    return fs;
}

// The buses the host's own entries name ("dddd:bb:" in any name), to be
// left to them.
void UsedBuses(const std::string& dir, std::set<unsigned>& used) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> subdirs;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        for (std::size_t at = name.find(':'); at != std::string::npos; at = name.find(':', at + 1)) {
            if (at + 3 < name.size() && name[at + 3] == ':' &&
                std::isxdigit(static_cast<unsigned char>(name[at + 1])) &&
                std::isxdigit(static_cast<unsigned char>(name[at + 2])))
                used.insert(static_cast<unsigned>(std::stoul(name.substr(at + 1, 2), nullptr, 16)));
        }
        // Only entries whose d_type reports a directory are descended into, so symbolic links are
        // not followed.
        if (e->d_type == DT_DIR) subdirs.push_back(dir + "/" + name);
    }
    closedir(d);
    for (const std::string& sub : subdirs) UsedBuses(sub, used);
}

// Node numbers come from c × 2 / cpus: with 112 CPUs, cpu0 to cpu55 link node0 and cpu56 to cpu111
// link node1. The node folders themselves are made by Memory; the links may dangle until then.
void Cpus(Tree& t, unsigned cpus) {
    t.Dir("devices/system");
    t.Dir("devices/system/cpu");
    t.Files("devices/system/cpu",
            {"isolated", "kernel_max", "modalias", "offline", "online", "possible", "present", "uevent"});
    t.Dir("bus/cpu");
    t.Dir("bus/cpu/devices");
    for (unsigned c = 0; c < cpus; ++c) {
        const std::string name = Number("cpu%u", c);
        const std::string cpu = "devices/system/cpu/" + name;
        t.Dir(cpu);
        t.Files(cpu, {"crash_notes", "crash_notes_size", "online", "uevent"});
        // The CPU folder is four levels deep, hence four "../" to the top before bus/cpu.
        t.Link(cpu + "/subsystem", "../../../../bus/cpu");
        // From devices/system/cpu/cpuN, "../../" reaches devices/system, where the node folder
        // lives.
        t.Link(cpu + "/node" + Number("%u", c * 2 / cpus), Number("../../node/node%u", c * 2 / cpus));
        t.Link("bus/cpu/devices/" + name, "../../../" + cpu);
        t.Dir(cpu + "/topology");
        t.Files(cpu + "/topology",
                {"cluster_cpus", "cluster_cpus_list", "cluster_id", "core_cpus", "core_cpus_list", "core_id",
                 "core_siblings", "core_siblings_list", "die_cpus", "die_cpus_list", "die_id", "package_cpus",
                 "package_cpus_list", "physical_package_id", "thread_siblings", "thread_siblings_list"});
        t.Dir(cpu + "/cache");
        t.File(cpu + "/cache/uevent");
        for (unsigned k = 0; k < 4; ++k) {
            const std::string index = cpu + Number("/cache/index%u", k);
            t.Dir(index);
            t.Files(index, {"coherency_line_size", "id", "level", "number_of_sets", "physical_line_partition",
                            "shared_cpu_list", "shared_cpu_map", "size", "type", "uevent", "ways_of_associativity"});
            Power(t, index);
        }
        t.Dir(cpu + "/cpuidle");
        for (unsigned k = 0; k < 4; ++k) {
            const std::string state = cpu + Number("/cpuidle/state%u", k);
            t.Dir(state);
            t.Files(state, {"above", "below", "default_status", "desc", "disable", "latency", "name", "power",
                            "rejected", "residency", "time", "usage"});
        }
        Power(t, cpu);
        t.Dir(cpu + "/hotplug");
        t.Files(cpu + "/hotplug", {"fail", "state", "target"});
        t.Dir(cpu + "/thermal_throttle");
        t.Files(cpu + "/thermal_throttle",
                {"core_throttle_count", "core_throttle_max_time_ms", "core_throttle_total_time_ms",
                 "package_throttle_count", "package_throttle_max_time_ms", "package_throttle_total_time_ms"});
        t.Dir(cpu + "/microcode");
        t.Files(cpu + "/microcode", {"processor_flags", "version"});
    }
}

// Node folders are made before the block loop because links are later placed inside them. A
// block's node is b × nodes / blocks: with 1152 blocks on 2 nodes, memory0 to memory575 go to
// node0 and the rest to node1.
void Memory(Tree& t, unsigned blocks, unsigned nodes) {
    t.Dir("devices/system/memory");
    t.Files("devices/system/memory",
            {"auto_online_blocks", "block_size_bytes", "probe", "soft_offline_page", "hard_offline_page", "uevent"});
    t.Dir("devices/system/node");
    t.Dir("bus/memory");
    t.Dir("bus/memory/devices");
    t.Dir("bus/node");
    t.Dir("bus/node/devices");
    for (unsigned n = 0; n < nodes; ++n) {
        const std::string node = Number("devices/system/node/node%u", n);
        t.Dir(node);
        t.Files(node, {"compact", "cpulist", "cpumap", "distance", "meminfo", "numastat", "uevent", "vmstat"});
        t.Link(Number("bus/node/devices/node%u", n), "../../../" + node);
        t.Dir(node + "/hugepages");
        for (const char* size : {"hugepages-1048576kB", "hugepages-2048kB"}) {
            t.Dir(node + "/hugepages/" + size);
            t.Files(node + "/hugepages/" + size, {"free_hugepages", "nr_hugepages", "surplus_hugepages"});
        }
    }
    for (unsigned b = 0; b < blocks; ++b) {
        const std::string name = Number("memory%u", b);
        const std::string block = "devices/system/memory/" + name;
        t.Dir(block);
        t.Files(block, {"online", "phys_device", "phys_index", "removable", "state", "uevent", "valid_zones"});
        Power(t, block);
        t.Link(block + "/subsystem", "../../../../bus/memory");
        // The division only runs when the loop does, so blocks is never zero here.
        const unsigned n = b * nodes / blocks;
        t.Link(block + Number("/node%u", n), Number("../../node/node%u", n));
        t.Link(Number("devices/system/node/node%u/", n) + name, "../../memory/" + name);
        t.Link("bus/memory/devices/" + name, "../../../" + block);
    }
}

void Slabs(Tree& t, unsigned caches) {
    t.Dir("kernel/slab");
    const std::vector<const char*> attributes = {"aliases",
                                                 "align",
                                                 "cache_dma",
                                                 "cpu_partial",
                                                 "cpu_slabs",
                                                 "ctor",
                                                 "destroy_by_rcu",
                                                 "hwcache_align",
                                                 "min_partial",
                                                 "object_size",
                                                 "objects",
                                                 "objects_partial",
                                                 "objs_per_slab",
                                                 "order",
                                                 "partial",
                                                 "poison",
                                                 "reclaim_account",
                                                 "red_zone",
                                                 "remote_node_defrag_ratio",
                                                 "sanity_checks",
                                                 "shrink",
                                                 "slab_size",
                                                 "slabs",
                                                 "slabs_cpu_partial",
                                                 "store_user",
                                                 "total_objects",
                                                 "trace",
                                                 "usersize",
                                                 "validate"};
    for (unsigned k = 0; k < caches; ++k) {
        // The three-digit counter makes :0000000 to :0000199 for 200 caches.
        const std::string cache = Number("kernel/slab/:0000%03u", k);
        t.Dir(cache);
        t.Files(cache, attributes);
    }
}

// Adds 32 loop block devices, 64 ttys, the loopback interface and 110 modules. Module skips any
// name already made, including ones registered by PCI drivers.
void VirtualDevices(Tree& t, PciPadding& pci) {
    t.Dir("devices/virtual");
    t.Dir("devices/virtual/block");
    for (unsigned k = 0; k < 32; ++k) {
        const std::string name = Number("loop%u", k);
        const std::string loop = "devices/virtual/block/" + name;
        t.Dir(loop);
        t.Files(loop, {"alignment_offset", "capability", "dev", "discard_alignment", "ext_range", "hidden", "inflight",
                       "range", "removable", "ro", "size", "stat", "uevent"});
        t.Dir(loop + "/holders");
        t.Dir(loop + "/slaves");
        t.Dir(loop + "/queue");
        t.Files(loop + "/queue", {"add_random",
                                  "chunk_sectors",
                                  "dax",
                                  "discard_granularity",
                                  "discard_max_bytes",
                                  "hw_sector_size",
                                  "iostats",
                                  "logical_block_size",
                                  "max_hw_sectors_kb",
                                  "max_sectors_kb",
                                  "max_segments",
                                  "minimum_io_size",
                                  "nomerges",
                                  "nr_requests",
                                  "optimal_io_size",
                                  "physical_block_size",
                                  "read_ahead_kb",
                                  "rotational",
                                  "rq_affinity",
                                  "scheduler",
                                  "write_cache",
                                  "zoned"});
        Power(t, loop);
        t.Link("class/block/" + name, "../../" + loop);
        t.Link("block/" + name, "../" + loop);
    }
    t.Dir("devices/virtual/tty");
    for (unsigned k = 0; k < 64; ++k) {
        const std::string name = Number("tty%u", k);
        const std::string tty = "devices/virtual/tty/" + name;
        t.Dir(tty);
        t.Files(tty, {"dev", "uevent"});
        Power(t, tty);
        t.Link("class/tty/" + name, "../../" + tty);
    }
    t.Dir("devices/virtual/net");
    t.Dir("devices/virtual/net/lo");
    t.Files("devices/virtual/net/lo", {"address", "flags", "ifindex", "mtu", "operstate", "type", "uevent"});
    // class/net is two levels deep, so "../../" climbs to the top before reaching the loopback
    // folder.
    t.Link("class/net/lo", "../../devices/virtual/net/lo");
    for (const char* name :
         {"bonding", "bridge",       "dm_mod",  "ext4",   "fuse", "ip_tables", "ipmi_si", "kvm",  "kvm_intel", "loop",
          "mbcache", "nf_conntrack", "overlay", "sd_mod", "sg",   "tcp_bbr",   "tun",     "vfat", "xfs",       "zfs"})
        pci.Module(name);
    for (unsigned k = 0; k < 90; ++k) pci.Module(Number("sim_helper_%u", k));
}

// The same attribute files go into both slices and into each of the services generated under
// system.slice.
void Cgroups(Tree& t, unsigned services) {
    t.Dir("fs");
    t.Dir("fs/cgroup");
    const std::vector<const char*> files = {"cgroup.controllers",
                                            "cgroup.events",
                                            "cgroup.freeze",
                                            "cgroup.kill",
                                            "cgroup.max.depth",
                                            "cgroup.max.descendants",
                                            "cgroup.procs",
                                            "cgroup.stat",
                                            "cgroup.subtree_control",
                                            "cgroup.threads",
                                            "cgroup.type",
                                            "cpu.idle",
                                            "cpu.max",
                                            "cpu.max.burst",
                                            "cpu.pressure",
                                            "cpu.stat",
                                            "cpu.weight",
                                            "cpu.weight.nice",
                                            "io.max",
                                            "io.pressure",
                                            "io.stat",
                                            "io.weight",
                                            "memory.current",
                                            "memory.events",
                                            "memory.events.local",
                                            "memory.high",
                                            "memory.low",
                                            "memory.max",
                                            "memory.min",
                                            "memory.numa_stat",
                                            "memory.oom.group",
                                            "memory.peak",
                                            "memory.pressure",
                                            "memory.stat",
                                            "memory.swap.current",
                                            "memory.swap.events",
                                            "memory.swap.high",
                                            "memory.swap.max",
                                            "pids.current",
                                            "pids.events",
                                            "pids.max"};
    for (const char* slice : {"fs/cgroup/system.slice", "fs/cgroup/user.slice"}) {
        t.Dir(slice);
        t.Files(slice, files);
    }
    for (unsigned k = 0; k < services; ++k) {
        const std::string service = Number("fs/cgroup/system.slice/sim-service-%u.service", k);
        t.Dir(service);
        t.Files(service, files);
    }
}

}  // namespace

// Bus numbers are collected before anything is generated, so only the host's own names count.
bool PadLikeAServer(const std::string& sys, std::unordered_set<std::string>& made, std::string& why) {
    std::set<unsigned> used;
    UsedBuses(sys, used);
    Tree t(sys, made);
    for (const char* dir : {"devices",
                            "bus",
                            "bus/pci",
                            "bus/pci/devices",
                            "bus/pci/drivers",
                            "class",
                            "class/pci_bus",
                            "class/net",
                            "class/block",
                            "class/nvme",
                            "class/tty",
                            "block",
                            "kernel",
                            "kernel/iommu_groups",
                            "module",
                            "firmware",
                            "dev",
                            "dev/block",
                            "dev/char",
                            "power"})
        t.Dir(dir);
    PciPadding pci(t, used);
    // The first root complex starts its search at bus 0 on node 0, the second at 0x80 on node 1;
    // each takes the next free bus if its start is in use.
    pci.RootComplex(0x00, 0, Socket(true));
    pci.RootComplex(0x80, 1, Socket(false));
    Cpus(t, 112);
    Memory(t, 1152, 2);
    Slabs(t, 200);
    VirtualDevices(t, pci);
    Cgroups(t, 60);
    // On failure, the entries made before it stay in the tree and in made, and why gets the first
    // failure's message.
    if (!t.ok()) why = t.why();
    return t.ok();
}

}  // namespace fcfw::sim

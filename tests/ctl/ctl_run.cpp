/*
 * Runs fcfwctl on a simulated host and checks or reshapes what it produces. RunCtl puts the
 * fcfwctl binary in front of the words, and an env TMPDIR prefix when one is asked for. RunCtlJson
 * builds on RunCtl: it adds --json, validates the output through SchemaProblems and compares the
 * exit statuses the process and the document report. SchemaProblems hands the text to an external
 * Python validator through a temporary file. ReportAsPlan and PlanAsReport bring a discovery XML
 * report and a plan program to one JSON shape so tests can compare them, while Snapshot,
 * SimulatedHosts and DeclaredAdapters read folders and host texts.
 */
#include "tests/ctl/ctl_run.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/testsupport/file_bytes.h"
#include "tests/support/programs.h"

namespace fcfw::test {

namespace fs = std::filesystem;

// Any name other than the two listed, "fcfw" included, maps to the QLogic binary.
std::string ProgramBinary(const std::string& program) {
    if (program == "fcfw-brocade") return fcfw::test::BrocadeBinary();
    if (program == "fcfw-emulex") return fcfw::test::EmulexBinary();
    return fcfw::test::QLogicBinary();
}

sim::CommandResult RunCtl(sim::SimHost& host, std::vector<std::string> args, const std::string& tmpdir) {
    args.insert(args.begin(), FCFWCTL_BINARY);
    // These go before the binary so env sets TMPDIR and then runs fcfwctl: {"plan"} with "/t"
    // becomes {"/usr/bin/env", "TMPDIR=/t", FCFWCTL_BINARY, "plan"}.
    if (!tmpdir.empty()) args.insert(args.begin(), {"/usr/bin/env", "TMPDIR=" + tmpdir});
    return host.Run(args, kRunSeconds);
}

namespace {

// An absent attribute gives ""; the libxml string is freed after copying, so the caller holds only
// the std::string.
std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The "value" of each leaf child, by element name, in order.
Json Leaves(const xmlNode* parent, const std::vector<std::string>& names) {
    Json object = Json::object();
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        // Elements not named in the list are skipped, and a repeated element overwrites the
        // earlier one's value.
        if (std::find(names.begin(), names.end(), name) != names.end()) object[name] = Attribute(child, "value");
    }
    return object;
}

std::vector<const xmlNode*> Children(const xmlNode* parent, const char* name) {
    std::vector<const xmlNode*> found;
    // A null parent yields an empty list, so callers need not check first.
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(child->name)) == name)
            found.push_back(child);
    }
    return found;
}

}  // namespace

std::string SchemaProblems(const std::string& command, const std::string& document) {
    // mkstemp rewrites the XXXXXX in place, which is why this is a writable array.
    char name[] = "/tmp/fcfwctl-json.XXXXXX";
    const int fd = mkstemp(name);
    if (fd == -1) return "cannot make a temporary file";
    // A short write counts as failure, and the file is unlinked on every path once it exists.
    const bool written = write(fd, document.data(), document.size()) == static_cast<ssize_t>(document.size());
    close(fd);
    if (!written) {
        unlink(name);
        return "cannot write a temporary file";
    }
    // Both the envelope schema and the command's own schema are passed, e.g. command "check"
    // selects fcfwctl-check.schema.json; any nonzero validator status becomes the message, with
    // its output.
    const sim::CommandResult r =
        sim::RunHere({"/usr/bin/env", "python3", FCFW_JSON_VALIDATOR, FCFW_DOCS_DIR "/fcfwctl-envelope.schema.json",
                      FCFW_DOCS_DIR "/fcfwctl-" + command + ".schema.json", name});
    unlink(name);
    return r.status == 0 ? std::string()
                         : "schema validation failed (" + std::to_string(r.status) + "): " + r.out + r.err;
}

namespace {

// Plan's status follows from its document: 0 when any program would flash.
int PlanStatusOf(const Json& plan) {
    // A document without "programs" counts as no programs and gives 2.
    for (const Json& program : plan.value("programs", Json::array())) {
        if (program.at("would_flash").get<bool>()) return 0;
    }
    return 2;
}

}  // namespace

Json RunCtlJson(sim::SimHost& host, const std::vector<std::string>& args, int expected_status,
                const std::string& tmpdir) {
    std::vector<std::string> with_json = args;
    // --json goes last so args[0] stays the command word used for the schema and the "command"
    // check.
    with_json.push_back("--json");
    const sim::CommandResult r = RunCtl(host, with_json, tmpdir);
    const Json document = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << "not JSON:\n" << r.out;
    EXPECT_EQ(SchemaProblems(args.at(0), r.out), "") << r.out;
    // A non-JSON output stops here, after its failures are reported, because the lookups below
    // would throw on a discarded value.
    if (document.is_discarded()) return document;
    if (expected_status == kAnyCheckStatus) {
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
    } else if (expected_status == kAnyPlanStatus) {
        EXPECT_EQ(r.status, PlanStatusOf(document)) << r.err;
    } else {
        EXPECT_EQ(r.status, expected_status) << r.err;
    }
    EXPECT_EQ(document.at("program").at("exit_status"), r.status);
    EXPECT_EQ(document.at("program").at("command"), args.at(0));
    return document;
}

Json ReportAsPlan(const std::string& report_xml) {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(report_xml.data(), static_cast<int>(report_xml.size()), "report.xml", nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Unparsable XML or a document without a root gives null Json, which equals no plan.
    if (!root) return Json();
    // The root's "type" child gives the plan's type, "" when it is absent.
    Json plan = {{"type", Leaves(root, {"type"}).value("type", "")}, {"devices", Json::array()}};
    for (const xmlNode* devices : Children(root, "devices")) {
        for (const xmlNode* device : Children(devices, "device")) {
            Json entry = Leaves(device, {"device_id", "product_id", "busnumber", "funcnumber"});
            entry["items"] = Json::array();
            for (const xmlNode* item : Children(device, "fw_item")) {
                entry["items"].push_back(Leaves(item, {"type", "firmware_id", "version", "active_version", "action",
                                                       "duration", "message", "shared"}));
            }
            plan["devices"].push_back(entry);
        }
    }
    return plan;
}

Json PlanAsReport(const Json& program) {
    Json devices = Json::array();
    // Each device is a copy, so erasing "adapter" leaves the caller's program unchanged.
    for (Json device : program.at("devices")) {
        device.erase("adapter");
        devices.push_back(device);
    }
    return {{"type", program.at("type")}, {"devices", devices}};
}

std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    // An iteration error ends the walk without a report, returning what was gathered so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // Keys are relative to root by cutting its length: root "/p" and path "/p/a/b" give
        // "/a/b".
        const std::string path = it->path().string().substr(root.size());
        // Links are tested first because is_directory follows them; a link to a folder is recorded
        // by its target, not as a folder.
        if (it->is_symlink()) {
            entries[path] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[path] = "folder";
        } else {
            entries[path] = "file " + sim::ReadBytes(it->path().string());
        }
    }
    return entries;
}

std::vector<std::string> SimulatedHosts() {
    std::vector<std::string> hosts;
    for (const auto& entry : fs::directory_iterator(FCFW_SIM_HOSTS_DIR)) {
        // Only ".host" files count, and stem drops the extension: "mixed.host" gives "mixed".
        if (entry.path().extension() == ".host") hosts.push_back(entry.path().stem().string());
    }
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

std::vector<std::string> DeclaredAdapters(const std::string& host_text) {
    std::vector<std::string> names;
    std::istringstream lines(host_text);
    std::string line;
    while (std::getline(lines, line)) {
        // substr(8) drops the eight-character "adapter " prefix; indented lines such as "  port"
        // never match.
        if (line.rfind("adapter ", 0) == 0) names.push_back(line.substr(8));
    }
    return names;
}

}  // namespace fcfw::test

/*
 * Produces fcfwctl plan: for each vendor program a package is for, what an install would do on
 * this host, as JSON and as text. RunPlan resolves the folder and checks the package signature
 * first. A refused package stops there, before any program is planned. Otherwise RunPlan plans
 * each program and derives the exit status from would_flash. RowAdapter joins each program's
 * device rows to the host's adapters. The signature overloads wrap the plain renderings and insert
 * the signature after the package line.
 */
#include "ctl/plan_command.h"

#include <strings.h>

#include "component/text_convert.h"
#include "ctl/devices_command.h"
#include "ctl/signature_report.h"
#include "ctl/text_table.h"

namespace fcfw::ctl {

namespace {

// The report's fields are wide strings; NarrowBytes turns them into the narrow strings that JSON
// and text take.
std::string Text(const std::wstring& text) { return NarrowBytes(text); }

Json ItemJson(const FirmwareItem& item) {
    return {{"type", Text(item.type)},       {"firmware_id", Text(item.firmware_id)},
            {"version", Text(item.version)}, {"active_version", Text(item.active_version)},
            {"action", Text(item.action)},   {"duration", Text(item.duration)},
            {"message", Text(item.message)}, {"shared", Text(item.shared)}};
}

// The adapter a row covers: the one the entry was made of, or else the only
// adapter with the row's identity; none when identical adapters leave it open.
const AdapterView* RowAdapter(const DeviceEntry& entry, const ProgramPlan& plan) {
    // An entry's own adapter index is bounds-checked; an index out of range gives no adapter, not
    // a match by identity.
    if (entry.adapter) return *entry.adapter < plan.adapters.size() ? &plan.adapters[*entry.adapter] : nullptr;
    const std::string identity = Text(entry.device_id);
    const AdapterView* found = nullptr;
    for (const AdapterView& adapter : plan.adapters) {
        // Device IDs are compared without regard to case; a second match returns null, so two
        // adapters with the same ID leave the row with no adapter.
        if (strcasecmp(adapter.device_id.c_str(), identity.c_str()) != 0) continue;
        if (found) return nullptr;
        found = &adapter;
    }
    return found;
}

Json DeviceJson(const DeviceEntry& entry, const AdapterView* adapter) {
    Json items = Json::array();
    for (const FirmwareItem& item : entry.fw_items) items.push_back(ItemJson(item));
    return {{"device_id", Text(entry.device_id)},
            {"product_id", Text(entry.product_id)},
            {"busnumber", Text(entry.busnumber)},
            {"funcnumber", Text(entry.funcnumber)},
            {"adapter", adapter ? AdapterIdentityJson(*adapter) : Json(nullptr)},
            {"items", items}};
}

Json ProgramJson(const ProgramPlan& plan) {
    Json devices = Json::array();
    for (const DeviceEntry& entry : plan.report.devices) devices.push_back(DeviceJson(entry, RowAdapter(entry, plan)));
    return {{"program", plan.program.program},
            {"vendor", plan.program.vendor_name},
            {"discovery_status", plan.discovery_status},
            {"type", Text(plan.report.type)},
            {"would_flash", plan.would_flash},
            {"would_flash_forced", plan.would_flash_forced},
            {"engine_command", plan.engine_command},
            {"engine_command_forced", plan.engine_command_forced},
            {"devices", devices}};
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

std::string ProgramText(const ProgramPlan& plan) {
    std::string text = std::string(plan.program.program) + " (" + plan.program.vendor_name + ")\n";
    // 3 is the status Decide records for a successful discovery; any other value prints this line
    // and no table.
    if (plan.discovery_status != 3) {
        return text + "  no adapter found: \"" + plan.program.program + " /d\" would end with " +
               std::to_string(plan.discovery_status) + " and write no report\n";
    }
    text += std::string("  install would flash: ") + YesNo(plan.would_flash) +
            "; with /f: " + YesNo(plan.would_flash_forced) + "\n";
    text += "  engine: " + plan.engine_command + "   with /f: " + plan.engine_command_forced + "\n";
    // With no device rows, only the summary lines are printed.
    if (plan.report.devices.empty()) return text + "  no adapter of this host matches the package\n";
    TextTable table({"  DEVICE ID", "PRODUCT", "ADAPTER", "NODE WWN", "ITEM", "ACTIVE", "PACKAGE", "ACTION"});
    for (const DeviceEntry& entry : plan.report.devices) {
        const AdapterView* adapter = RowAdapter(entry, plan);
        for (const FirmwareItem& item : entry.fw_items) {
            // Each firmware item gets one row, so a device with three items gives three rows; the
            // first column carries the two-space indent so the table sits under its program.
            table.AddRow({"  " + Text(entry.device_id), Text(entry.product_id), adapter ? adapter->name : "-",
                          adapter ? adapter->node_wwn : "-", Text(item.type), Text(item.active_version),
                          Text(item.version), Text(item.action)});
        }
    }
    return text + table.Text();
}

}  // namespace

Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans) {
    Json programs = Json::array();
    for (const ProgramPlan& plan : plans) programs.push_back(ProgramJson(plan));
    return {{"package", package}, {"programs", programs}};
}

std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans) {
    std::string text = "package " + package + "\n";
    // With no plans, the whole text is the package line and this sentence.
    if (plans.empty()) return text + "no vendor program, flash engine or Emulex kit in the package: nothing to plan\n";
    for (const ProgramPlan& plan : plans) text += "\n" + ProgramText(plan);
    return text;
}

Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans,
              const fcfw::trust::PackageTrust& trust) {
    Json json = PlanJson(package, plans);
    json["signature"] = SignatureJson(trust);
    return json;
}

std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans,
                     const fcfw::trust::PackageTrust& trust) {
    const std::string text = PlanText(package, plans);
    // first points just past the package line, where the signature text is inserted ahead of the
    // rest.
    const std::size_t first = text.find('\n') + 1;
    // A refused package keeps only the package line and the signature, followed by the refusal
    // sentence.
    if (trust.state == fcfw::trust::PackageTrust::State::kRefused)
        return text.substr(0, first) + SignatureText(package, trust) +
               "not planned: nothing of a package the keyrings refuse is run\n";
    return text.substr(0, first) + SignatureText(package, trust) + text.substr(first);
}

Outcome RunPlan(const std::string& given) {
    std::string package;
    std::string error;
    if (!ResolvePackage(given, &package, &error)) return Failed(kPlanError, error);
    Outcome outcome;
    // A package refused by the installed keyrings is not planned: planning
    // the Emulex program would run the kit's script.
    const fcfw::trust::PackageTrust trust = PackageSignature(package);
    // A refusal fails with kPlanError but still fills body and text, with no plans and with the
    // signature.
    if (trust.state == fcfw::trust::PackageTrust::State::kRefused) {
        outcome = Failed(kPlanError, RefusalText(trust));
        outcome.body = PlanJson(package, {}, trust);
        outcome.text = PlanText(package, {}, trust);
        return outcome;
    }
    std::vector<ProgramPlan> plans;
    for (const VendorProgram& program : PackageVendors(package)) {
        ProgramPlan plan;
        // The first program that cannot be planned ends the command with its error, and the plans
        // made before it are dropped.
        if (!PlanProgram(program, package, &plan, &error)) return Failed(kPlanError, error);
        plans.push_back(plan);
    }
    // The status starts at nothing to do and becomes would flash when any program would flash
    // without /f; flashing only with /f does not count.
    outcome.status = kPlanNothingToDo;
    for (const ProgramPlan& plan : plans) {
        if (plan.would_flash) outcome.status = kPlanWouldFlash;
    }
    outcome.body = PlanJson(package, plans, trust);
    outcome.text = PlanText(package, plans, trust);
    return outcome;
}

}  // namespace fcfw::ctl

/*
 * Plans one vendor program of a package by running the component's own load, discovery and
 * decision steps without flashing. QLogic and Brocade run discovery inside the package folder and
 * take their adapters from the component's inventory. Emulex runs discovery in a scratch folder
 * and takes the host's adapter list instead. Decide then derives both install outcomes and both
 * engine commands.
 */
#include "ctl/program_plan.h"

#include "ctl/detached_component.h"
#include "ctl/scratch_directory.h"
#include "ctl/scratch_emulex.h"
#include "ctl/stdout_guard.h"
#include "ctl/working_directory.h"
#include "paths/host_paths.h"
#include "vendors/brocade/brocade_component.h"
#include "vendors/qlogic/qlogic_component.h"

namespace fcfw::ctl {

namespace {

template <class Component>
bool LoadReferencesOf(const std::string& package, Component& component, std::string* error) {
    const WorkingDirectory in(package);
    // The reference file is loaded with the package as working directory; failing to enter the
    // folder is reported like a bad reference file.
    if (in.entered() && component.LoadReferences()) return true;
    *error = package + "/" + fcfw::paths::kReferenceFile + " is missing or not well-formed (fcfwctl check tells why)";
    return false;
}

// Discovery with the working directory set as the component expects it.
template <class Component>
bool DiscoverIn(const std::string& folder, Component& component) {
    const WorkingDirectory in(folder);
    const StdoutToStderr guard;
    return in.entered() && component.Discover();
}

// Run's own decision, taken without running it.
template <class Component>
void Decide(Component& component, bool discovered, ProgramPlan* plan) {
    // 3 marks a successful discovery and 7 a failed one; ProgramText treats anything but 3 as no
    // adapter found.
    plan->discovery_status = discovered ? 3 : 7;
    plan->report = component.Info();
    // Without /f, flashing needs a required action of 1 and a supported device; with /f, it needs
    // only a supported device.
    plan->would_flash = discovered && component.GetRequiredAction() == 1 && component.HasSupportedDevices();
    plan->would_flash_forced = discovered && component.HasSupportedDevices();
    // The force flag is turned off and then on, so that both engine commands come from the
    // component; it is left on afterwards.
    component.SetForce(false);
    plan->engine_command = component.EngineCommand();
    component.SetForce(true);
    plan->engine_command_forced = component.EngineCommand();
}

template <class Vendor>
bool PlanInPackage(const std::string& package, ProgramPlan* plan, std::string* error) {
    DetachedComponent<Vendor> component;
    if (!LoadReferencesOf(package, component, error)) return false;
    Decide(component, DiscoverIn(package, component), plan);
    const AdapterInventory& inventory = component.Inventory();
    for (std::size_t i = 0; i < inventory.Count(); ++i)
        plan->adapters.push_back(ViewOf(inventory.Scanned(i), inventory.At(i)));
    return true;
}

bool PlanEmulex(const std::string& package, ProgramPlan* plan, std::string* error) {
    // The scratch folder lives until this function returns, so discovery must run before then.
    const ScratchDirectory scratch;
    if (!scratch.made()) {
        *error = "cannot make a temporary folder for the Emulex kit";
        return false;
    }
    ScratchEmulex component(package);
    if (!LoadReferencesOf(package, component, error)) return false;
    Decide(component, DiscoverIn(scratch.path(), component), plan);
    // The kit's lines name no adapter: its rows are joined by identity.
    if (!plan->report.devices.empty()) plan->adapters = ListAdapters();
    return true;
}

}  // namespace

bool PlanProgram(const VendorProgram& program, const std::string& package, ProgramPlan* plan, std::string* error) {
    plan->program = program;
    switch (program.vendor) {
        case Vendor::kQLogic: return PlanInPackage<QLogicComp::CComponent>(package, plan, error);
        case Vendor::kBrocade: return PlanInPackage<BrocadeComp::CComponent>(package, plan, error);
        case Vendor::kEmulex: return PlanEmulex(package, plan, error);
    }
    return false;
}

}  // namespace fcfw::ctl

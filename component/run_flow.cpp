// The one main flow of a run and the install decision it rests on.
#include "component/base_component.h"
#include "component/flash_lock.h"
#include "component/package_trust.h"
#include "paths/host_paths.h"

using fcfw::component::FlashLock;

int CBaseCmp::Run() {
    log << "---------------------------------------------------\n";
    // With a keyring installed nothing of the package is read or run before
    // it is verified; without one this logs nothing.
    if (!fcfw::component::VerifyBeforeRun(log)) return fcfw::kExitFailed;
    log << "Loading references...";
    if (!references.LoadReferences()) {
        log << "FAILED!\n";
        return fcfw::kExitFailed;
    }
    log << "done.\n"
        << "Performing discovery...\n";
    if (!Discover()) {
        return fcfw::kExitFailed;
    }
    if (self_discovery) {
        log << "Generating self-discovery XML...";
        log << (WriteDiscoveryXml() ? "done.\n" : "FAILED!\n");
        return fcfw::kExitNothingDone;
    }
    // The upgrade check comes before the hardware check: without force an
    // empty device list ends in the notice, with force in the error.
    if (GetRequiredAction() != fcfw::kActionUpgrade && !force) {
        log << "NOTICE : No operation was done.\n";
        return fcfw::kExitNothingDone;
    }
    if (!HasSupportedDevices()) {
        log << "ERROR! : No supported hardware was found.\n";
        return fcfw::kExitNothingDone;
    }
    // Two install runs on one host must not flash at once: the later one
    // waits here until the earlier one's flash step has ended.
    const FlashLock lock(fcfw::paths::kFlashLock,
                         [this] { log << "NOTICE : Another flash is running; waiting for it to finish.\n"; });
    log << "Performing flash -- DO NOT INTERRUPT!\n";
    const int result = Flash();
    log << "Flash complete [" << result << "]\n";
    return result;
}

fcfw::RequiredAction CBaseCmp::GetRequiredAction() const {
    bool upgrade = false;
    bool downgrade = false;
    bool rewrite = false;
    for (const DeviceEntry& entry : info.devices) {
        for (const FirmwareItem& item : entry.fw_items) {
            upgrade = upgrade || item.action == L"upgrade";
            downgrade = downgrade || item.action == L"downgrade";
            rewrite = rewrite || item.action == L"rewrite";
        }
    }
    if (upgrade) return fcfw::kActionUpgrade;
    if (downgrade) return fcfw::kActionDowngrade;
    if (rewrite) return fcfw::kActionRewrite;
    return fcfw::kActionNone;
}

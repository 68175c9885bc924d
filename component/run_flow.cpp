// The one main flow of a run and the install decision it rests on.
#include <optional>
#include <string>
#include "component/base_component.h"

#include "component/flash/flash_lock.h"
#include "component/flash/flash_step.h"
#include "component/trust_step.h"
#include "console/console_notice.h"
#include "history/history_recorder.h"
#include "paths/host_paths.h"

using fcfw::component::FlashLock;
using fcfw::component::FlashStep;
using fcfw::history::HistoryRecorder;

namespace {

// The flash lock's folder and name within it.
std::string LockName() { return std::string(fcfw::paths::kFlashLock).substr(sizeof fcfw::paths::kLogDirectory); }

// The run's outcome in a word, for the audit line.
const char* ResultWord(bool discovery, int exit_status) {
    if (exit_status == fcfw::kExitFailed) return "failed";
    if (discovery) return "discovered";
    if (exit_status == fcfw::kExitFlashed) return "flashed";
    if (exit_status == fcfw::kExitNothingDone) return "nothing-flashed";
    return "flash-failed";
}

}  // namespace

int CBaseCmp::Run() {
    HistoryRecorder* const history = HistoryRecorder::Current();
    if (history != nullptr) history->Start(self_discovery);
    const int status = RunSteps();
    if (history != nullptr) history->Finish(status, ResultWord(self_discovery, status));
    return status;
}

int CBaseCmp::RunSteps() {
    log << "---------------------------------------------------\n";
    // With a keyring installed nothing of the package is read or run before
    // it is verified; without one this logs nothing.
    if (!fcfw::component::VerifyBeforeRun(log)) return fcfw::kExitFailed;
    log << "Loading references...";
    if (!references.LoadReferences()) {
        log << "FAILED!\n";
        return fcfw::kExitFailed;
    }
    log << "done.\n";
    // Two install runs on one host must not flash at once, nor decide on
    // versions another run is about to change: an install run holds the lock
    // from before it reads the adapters until it ends.
    std::optional<FlashLock> lock;
    if (!self_discovery) {
        lock.emplace(fcfw::paths::kLogDirectory, LockName(),
                     [this] { log << "NOTICE : Another flash is running; waiting for it to finish.\n"; });
    }
    log << "Performing discovery...\n";
    if (!Discover()) {
        return fcfw::kExitFailed;
    }
    if (HistoryRecorder* const history = HistoryRecorder::Current()) history->Adapters(HistoryAdapters());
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
    return FlashUnderLock(*lock);
}

int CBaseCmp::FlashUnderLock(const FlashLock& lock) {
    // Without a log no engine is started either (its output would have
    // nowhere to go): that run ends as it always has.
    if (!lock.Held() && log.CanAppend()) {
        log << "ERROR! : Unable to take the flash lock; no flash was done.\n";
        fcfw::console::Say(fcfw::console::kFlashLockRefused, {lock.Refusal()});
        return fcfw::kExitFailed;
    }
    log.Sync();
    const FlashStep step(lock.Held() ? lock.Descriptor() : -1);
    log << "Performing flash -- DO NOT INTERRUPT!\n";
    const int result = Flash();
    log << "Flash complete [" << result << "]\n";
    if (const int signal = step.DeferredSignal()) {
        log << "NOTICE : " << fcfw::component::SignalName(signal)
            << " was received during the flash; the run ends now.\n";
    }
    log.Sync();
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

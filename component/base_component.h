// The base of every firmware component: it owns everything a run needs and
// fixes the order of a run in Run(). Vendor components override the virtual
// steps; none adds data members.
#pragma once

#include <string>
#include <vector>

#include "component/component_log.h"
#include "component/discovery_info.h"
#include "component/flash/flash_lock.h"
#include "component/reference_data.h"
#include "component/run_codes.h"
#include "component/version_helpers.h"
#include "hba/adapter_inventory.h"
#include "history/history_entry.h"

class CBaseCmp {
public:
    CBaseCmp() = default;
    virtual ~CBaseCmp() = default;
    CBaseCmp(const CBaseCmp&) = delete;
    CBaseCmp& operator=(const CBaseCmp&) = delete;

    // Virtual steps, in slot order after the destructors.
    virtual bool Discover();
    virtual std::wstring NormalizeVersion(std::wstring version);
    virtual void EvaluateFirmware();
    virtual int PrepareKit();
    virtual int Flash();
    virtual bool WriteDiscoveryXml();
    virtual int FindReferenceDevice(const std::wstring& device_id);

    fcfw::ParseResult ParseCommandLine(int argc, char** argv);
    // Whether the command line only asks for --help or --version (the first
    // word that stops a run is one of them): such a run makes no log folder,
    // no log file and no log line, so the caller parses it with a component
    // whose log writes nothing.
    static bool OnlyAnswers(int argc, char** argv);
    void PrintUsage();

    // The whole run; the result becomes the process exit status.
    int Run();

    bool HasSupportedDevices() const { return !info.devices.empty(); }
    // Upgrade before downgrade before rewrite; none when no item needs one.
    fcfw::RequiredAction GetRequiredAction() const;

    // The adapter's dotted PCI identity, as the reference file writes it.
    std::wstring MakeDeviceId(std::size_t adapter_index) const;

protected:
    // Run without its history.
    int RunSteps();
    // The adapters of the run as its history keeps them: every adapter the
    // inventory found, with the firmware items of those the package
    // supports, then the supported ones the inventory did not give.
    std::vector<fcfw::history::HistoryAdapter> HistoryAdapters() const;

    // The flash step of Run, under the flash lock.
    int FlashUnderLock(const fcfw::component::FlashLock& lock);

    // Which identity the entry of an adapter carries: the matched reference
    // device's device_id, or the adapter's own identity text.
    enum class EntryIdentity { kReferenceDevice, kAdapter };

    // The evaluation of components whose one item per adapter is its boot
    // code: every adapter whose identity finds a reference device gets an
    // entry comparing the device's bios version with the adapter's
    // normalised OptionROMVersion.
    void EvaluateBootCode(EntryIdentity identity);

    // For read-only tools: the component's log writes nothing (vendor
    // components inherit this constructor).
    explicit CBaseCmp(ComponentLog::Detached detached) : log(detached) {}

    ComponentLog log;
    bool silent = false;
    bool self_discovery = false;
    bool force = false;
    AdapterInventory inventory;
    ReferenceData references;
    DiscoveryInfo info;
    std::string discovery_path;
};

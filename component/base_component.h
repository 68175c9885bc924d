// The base of every firmware component: it owns everything a run needs and
// fixes the order of a run in Run(). Vendor components override the virtual
// steps; none adds data members.
#pragma once

#include <string>
#include <vector>

#include "component/component_log.h"
#include "component/discovery_info.h"
#include "component/reference_data.h"
#include "hba/adapter_inventory.h"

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

    // 0: parse failure (usage printed), 1: run, 2: usage asked for (printed),
    // 3: --help (usage printed), 4: --version asked for (the caller prints it).
    int ParseCommandLine(int argc, char** argv);
    void PrintUsage();

    // The whole run; the result becomes the process exit status.
    int Run();

    bool HasSupportedDevices() const { return !info.devices.empty(); }
    // 1 upgrade, 4 downgrade, 2 rewrite, 0 none of them.
    int GetRequiredAction() const;

    // Version helpers shared by the vendor components.
    static int CompareVersions(std::wstring reference, std::wstring active);
    static std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);
    static std::wstring ToUpper(std::wstring text);
    // "rewrite", "upgrade", "downgrade" or "unknown" for a CompareVersions result.
    static std::wstring ActionFor(int comparison);
    std::wstring MakeDeviceId(std::size_t adapter_index) const;

protected:
    ComponentLog log;
    bool silent = false;
    bool self_discovery = false;
    bool force = false;
    AdapterInventory inventory;
    ReferenceData references;
    DiscoveryInfo info;
    std::string discovery_path;
};

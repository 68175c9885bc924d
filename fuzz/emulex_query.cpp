// Fuzzes the reading of the Emulex kit's query output: the input is the
// script's text, split into lines as the component splits it, and each line
// goes through the component's own line evaluation against a fixed reference
// file. Every entry it adds must carry a well-formed identity and the two
// items in their order.
//
// The component creates the log when built, so this target runs only inside
// a private mount namespace (scripts/fuzz, the replay test).
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "vendors/emulex/emulex_component.h"

namespace {

class QueryReader : public EmulexComp::CComponent {
public:
    QueryReader() {
        references.devices.push_back(
            {L"Fibre Channel HBA", L"10df.f100.10df.f100", L"LPe12002", L"2.01a12", L"5.03a8", L"", L"120"});
        references.devices.push_back(
            {L"Fibre Channel HBA", L"10DF.0714.10DF.E712", L"OCe11102", L"4.1.450.7", L"4.1.450.7", L"", L"300"});
        references.devices.push_back({L"", L"0001.0002.0003.0004", L"", L"123", L"", L"", L""});
    }

    void Read(const std::string& text) {
        info.devices.clear();
        std::size_t lines = 0;
        for (std::size_t start = 0; start < text.size(); ++lines) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            EvaluateQueryLine(text.substr(start, end - start));
            start = end + 1;
        }
        FUZZ_CHECK(info.devices.size() <= lines);
        for (const DeviceEntry& entry : info.devices) Check(entry);
    }

private:
    static bool IsAction(const std::wstring& a) {
        return a == L"upgrade" || a == L"downgrade" || a == L"rewrite" || a == L"unknown";
    }

    void Check(const DeviceEntry& entry) {
        const std::wstring& id = entry.device_id;
        FUZZ_CHECK(id.size() == 19 && id[4] == L'.' && id[9] == L'.' && id[14] == L'.');
        FUZZ_CHECK(CBaseCmp::FindReferenceDevice(id) != -1);
        FUZZ_CHECK(entry.fw_items.size() == 2);
        FUZZ_CHECK(entry.fw_items[0].type == L"Firmware" && entry.fw_items[1].type == L"Boot BIOS ROM");
        for (const FirmwareItem& item : entry.fw_items) FUZZ_CHECK(IsAction(item.action));
    }
};

QueryReader* reader = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    reader = new QueryReader;  // building one runs shell commands: one for all inputs
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader->Read(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

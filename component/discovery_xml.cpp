// The self-discovery report: the document built from the run's report data.
#include "component/base_component.h"
#include "component/save_document.h"
#include "component/text_convert.h"
#include "component/xml_owners.h"
#include "console/console_notice.h"

using fcfw::component::SaveFormattedDocument;
using fcfw::component::XmlDocOwner;

namespace {

// Reinterprets a narrow C string as libxml2's xmlChar pointer, without copying it.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Builds the report tree; any node or attribute libxml2 cannot create marks
// the document as incomplete, and an incomplete document is never saved.
class ReportBuilder {
public:
    // Returns null when the document or root cannot be made, or when any later creation failed;
    // the owner then frees the partial tree.
    XmlDocOwner Build(const DiscoveryInfo& info) {
        XmlDocOwner doc(xmlNewDoc(nullptr));
        xmlNode* root = doc ? xmlNewNode(nullptr, X("qv_rom_discovery")) : nullptr;
        if (!root) {
            return nullptr;
        }
        // The root's version attribute is fixed and does not depend on info.version.
        Check(xmlNewProp(root, X("version"), X("2.0.0.0")));
        xmlDocSetRootElement(doc.get(), root);
        AddLeaf(root, "type", info.type);
        AddLeaf(root, "alt_name", info.alt_name);
        AddLeaf(root, "version", info.version);
        AddLeaf(root, "takes_effect", info.takes_effect);
        // The devices element is written even when the run found no supported adapters.
        xmlNode* devices = AddElement(root, "devices");
        for (const DeviceEntry& entry : info.devices) {
            AddDevice(devices, entry);
        }
        return complete_ ? std::move(doc) : nullptr;
    }

private:
    // Once any creation returns null, complete_ stays false for the rest of the build; the pointer
    // is passed through so calls can be nested.
    template <typename T>
    T* Check(T* created) {
        complete_ = complete_ && created != nullptr;
        return created;
    }

    // A null parent yields null without touching complete_. A failed parent is counted once, and
    // its whole subtree is skipped.
    xmlNode* AddElement(xmlNode* parent, const char* name) {
        return parent ? Check(xmlNewChild(parent, nullptr, X(name), nullptr)) : nullptr;
    }

    // An empty element carrying its value in a "value" attribute, written
    // also when the value is empty.
    void AddLeaf(xmlNode* parent, const char* name, const std::wstring& value) {
        if (xmlNode* leaf = AddElement(parent, name)) {
            // NarrowBytes gives the value's bytes; the temporary string lives until xmlNewProp has
            // copied it.
            Check(xmlNewProp(leaf, X("value"), X(NarrowBytes(value).c_str())));
        }
    }

    // Each device gets its four identity leaves in a fixed order, then one fw_item per item. An
    // empty fw_items list leaves only the leaves.
    void AddDevice(xmlNode* devices, const DeviceEntry& entry) {
        xmlNode* device = AddElement(devices, "device");
        AddLeaf(device, "device_id", entry.device_id);
        AddLeaf(device, "product_id", entry.product_id);
        AddLeaf(device, "busnumber", entry.busnumber);
        AddLeaf(device, "funcnumber", entry.funcnumber);
        for (const FirmwareItem& item : entry.fw_items) {
            AddItem(device, item);
        }
    }

    void AddItem(xmlNode* device, const FirmwareItem& item) {
        xmlNode* element = AddElement(device, "fw_item");
        AddLeaf(element, "type", item.type);
        AddLeaf(element, "firmware_id", item.firmware_id);
        AddLeaf(element, "version", item.version);
        AddLeaf(element, "active_version", item.active_version);
        AddLeaf(element, "action", item.action);
        AddLeaf(element, "duration", item.duration);
        AddLeaf(element, "message", item.message);
        AddLeaf(element, "shared", item.shared);
    }

    bool complete_ = true;
};

}  // namespace

bool CBaseCmp::WriteDiscoveryXml() {
    // A null document here means only that building failed, which is reported as out of memory.
    XmlDocOwner doc = ReportBuilder().Build(info);
    if (!doc)
        fcfw::console::Say(fcfw::console::kReportNotWritten, {fcfw::console::Quoted(discovery_path), "out of memory"});
    // The && keeps a failed build from being saved; otherwise the result is whatever
    // SaveFormattedDocument returns.
    return doc && SaveFormattedDocument(doc.get(), discovery_path);
}

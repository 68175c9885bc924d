/*
 * Lists the host's adapters for the devices command. RunDevices gathers AdapterViews through
 * ListAdapters while a discovery count shows progress. It then renders the same list both as JSON
 * and as a fifteen-column table whose last line counts the adapters. The JSON also carries
 * model_description, which the table leaves out.
 */
#include "ctl/devices_command.h"

#include <cstdio>

#include "component/discovery_count.h"
#include "ctl/text_table.h"

namespace fcfw::ctl {

namespace {

std::string LocationText(const PciLocation& l) {
    // The vendor identity gives no device number.
    char text[32];
    // %.4x pads to at least four hex digits, so domain 0, bus 0x3b and function 1 print as
    // "0000:3b:*.1".
    std::snprintf(text, sizeof text, "%.4x:%.2x:*.%x", l.domain, l.bus, l.function);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    // Commas without spaces; an adapter with no port WWNs gets an empty cell.
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

Json PciJson(const AdapterView& a) {
    // An adapter without a PCI location gets null, not an object of zeros.
    if (!a.pci_location) return nullptr;
    return {{"domain", a.pci_location->domain}, {"bus", a.pci_location->bus}, {"function", a.pci_location->function}};
}

Json AdapterJson(const AdapterView& a) {
    return {{"name", a.name},
            {"manufacturer", a.manufacturer},
            {"model", a.model},
            {"model_description", a.model_description},
            {"serial_number", a.serial_number},
            {"hardware_version", a.hardware_version},
            {"node_wwn", a.node_wwn},
            {"port_wwns", a.port_wwns},
            {"pci_location", PciJson(a)},
            {"pci_id", a.pci_id},
            {"subsystem_id", a.subsystem_id},
            {"device_id", a.device_id},
            {"driver_version", a.driver_version},
            {"firmware_version", a.firmware_version},
            {"boot_code_version", a.boot_code_version},
            {"identity_source", a.identity_source},
            {"library", {{"name", a.library_name}, {"path", a.library_path}}}};
}

}  // namespace

// A subset of AdapterJson's keys and values, built through the same PciJson so that the two
// documents match.
Json AdapterIdentityJson(const AdapterView& a) {
    return {{"name", a.name},
            {"serial_number", a.serial_number},
            {"node_wwn", a.node_wwn},
            {"port_wwns", a.port_wwns},
            {"pci_location", PciJson(a)}};
}

Json DevicesJson(const std::vector<AdapterView>& adapters) {
    Json list = Json::array();
    for (const AdapterView& a : adapters) list.push_back(AdapterJson(a));
    return {{"adapters", list}};
}

std::string DevicesTable(const std::vector<AdapterView>& adapters) {
    TextTable table({"NAME", "MANUFACTURER", "MODEL", "SERIAL", "NODE WWN", "PORT WWNS", "PCI", "PCI ID", "SUBSYSTEM",
                     "DEVICE ID", "DRIVER", "FIRMWARE", "BOOT CODE", "IDENTITY", "LIBRARY"});
    for (const AdapterView& a : adapters) {
        // The cells follow the header order one for one, so a new column must go into both lists
        // at the same position.
        table.AddRow({a.name, a.manufacturer, a.model, a.serial_number, a.node_wwn, Joined(a.port_wwns),
                      a.pci_location ? LocationText(*a.pci_location) : "", a.pci_id, a.subsystem_id, a.device_id,
                      a.driver_version, a.firmware_version, a.boot_code_version, a.identity_source,
                      a.library_name + " " + a.library_path});
    }
    // The count line follows the table: 1 gives "1 adapter", while 0 and 2 give "0 adapters" and
    // "2 adapters".
    return table.Text() + std::to_string(adapters.size()) + (adapters.size() == 1 ? " adapter\n" : " adapters\n");
}

Outcome RunDevices() {
    std::vector<AdapterView> adapters;
    {
        // The count fcfw shows while it discovers, on a terminal only.
        fcfw::console::DiscoveryCount count;
        // The enclosing block ends the count's lifetime as soon as ListAdapters returns, before
        // any output is built.
        adapters = ListAdapters([&count](std::size_t done, std::size_t total) { count.Show(done, total); });
    }
    Outcome outcome;
    outcome.body = DevicesJson(adapters);
    outcome.text = DevicesTable(adapters);
    return outcome;
}

}  // namespace fcfw::ctl

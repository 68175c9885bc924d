/*
 * Renders the update history for fcfwctl history, both as JSON and as text. RunHistory opens the
 * database for reading, lists up to the requested number of entries, and fills an Outcome with
 * both renderings. Each entry is built from its engine and its adapters, and each adapter from its
 * items. Absent optional fields become JSON null, and in the text they are left out or replaced by
 * a phrase.
 */
#include "ctl/history_command.h"

#include <iostream>

#include "history/history_database.h"
#include "paths/host_paths.h"

namespace fcfw::ctl {

using fcfw::history::HistoryAdapter;
using fcfw::history::HistoryDatabase;
using fcfw::history::HistoryEntry;
using fcfw::history::HistoryItem;

namespace {

// An empty optional becomes JSON null rather than a missing key, so every entry carries the same
// keys.
template <class T>
Json OrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json ItemJson(const HistoryItem& item) {
    return {{"type", item.type},
            {"active_version", item.active_version},
            {"version", item.version},
            {"action", item.action}};
}

// The keys fcfwctl devices uses for the same facts.
Json AdapterJson(const HistoryAdapter& a) {
    // pci_location stays null when the adapter has none; otherwise only domain, bus and function
    // are written.
    Json pci = nullptr;
    if (a.pci_location)
        pci = {
            {"domain", a.pci_location->domain}, {"bus", a.pci_location->bus}, {"function", a.pci_location->function}};
    Json items = Json::array();
    for (const HistoryItem& item : a.items) items.push_back(ItemJson(item));
    return {{"name", a.name},           {"serial_number", a.serial_number},
            {"model", a.model},         {"node_wwn", a.node_wwn},
            {"port_wwns", a.port_wwns}, {"pci_location", pci},
            {"device_id", a.device_id}, {"items", items}};
}

Json EntryJson(const HistoryEntry& e) {
    // engine is null when the entry has no engine; its exit_code and signal are each null when
    // absent.
    Json engine = nullptr;
    if (e.engine)
        engine = {{"command", e.engine->command},
                  {"exit_code", OrNull(e.engine->exit_code)},
                  {"signal", OrNull(e.engine->signal)}};
    Json adapters = Json::array();
    for (const HistoryAdapter& a : e.adapters) adapters.push_back(AdapterJson(a));
    return {{"id", e.id},
            {"program", e.program},
            {"version", e.version},
            {"command_line", e.command_line},
            {"package", e.package},
            {"reference_sha256", OrNull(e.reference_sha256)},
            {"started", e.started},
            {"ended", OrNull(e.ended)},
            {"finished", e.Finished()},
            {"exit_status", OrNull(e.exit_status)},
            {"engine", engine},
            {"adapters", adapters}};
}

// Exit code and signal are appended independently; with neither, command "x" gives "  engine: x
// (did not end)".
std::string EngineText(const fcfw::history::HistoryEngine& engine) {
    std::string text = "  engine: " + engine.command;
    if (engine.exit_code) text += " (exit code " + std::to_string(*engine.exit_code) + ")";
    if (engine.signal) text += " (killed by signal " + std::to_string(*engine.signal) + ")";
    if (!engine.exit_code && !engine.signal) text += " (did not end)";
    return text + "\n";
}

std::string AdapterText(const HistoryAdapter& a) {
    // The name comes before the device ID only when it is not empty; an empty name leaves just the
    // device ID.
    std::string text = "  adapter " + (a.name.empty() ? a.device_id : a.name + " " + a.device_id);
    if (!a.serial_number.empty()) text += " serial " + a.serial_number;
    text += "\n";
    for (const HistoryItem& item : a.items)
        text += "    " + item.type + ": " + item.active_version + " -> " + item.version + " (" + item.action + ")\n";
    return text;
}

std::string EntryText(const HistoryEntry& e) {
    std::string text = "#" + std::to_string(e.id) + " " + e.started + " " + e.program + " " + e.version + ": ";
    // A finished entry prints its exit status (0 when none is stored) and its end time; otherwise
    // the line ends with "unfinished".
    text += e.Finished() ? "exit status " + std::to_string(e.exit_status.value_or(0)) + ", ended " + *e.ended
                         : std::string("unfinished");
    text += "\n  command: " + e.command_line + "\n  package: " + e.package;
    if (e.reference_sha256) text += " (reference.xml " + *e.reference_sha256 + ")";
    text += "\n";
    if (e.engine) text += EngineText(*e.engine);
    for (const HistoryAdapter& a : e.adapters) text += AdapterText(a);
    return text;
}

}  // namespace

Json HistoryJson(const std::vector<HistoryEntry>& entries) {
    Json list = Json::array();
    for (const HistoryEntry& e : entries) list.push_back(EntryJson(e));
    return {{"entries", list}};
}

std::string HistoryText(const std::vector<HistoryEntry>& entries) {
    std::string text;
    for (const HistoryEntry& e : entries) text += EntryText(e);
    // The count line follows all blocks and is singular only for exactly one: 0 gives "0 entries",
    // 1 gives "1 entry".
    return text + std::to_string(entries.size()) + (entries.size() == 1 ? " entry\n" : " entries\n");
}

Outcome RunHistory(std::optional<int> limit) {
    std::string why;
    std::vector<HistoryEntry> entries;
    // No database together with an empty reason is not a failure: entries stay empty and the
    // outcome is an empty history.
    std::optional<HistoryDatabase> db = HistoryDatabase::OpenForReading(fcfw::paths::kHistoryDatabase, why);
    if (!db && !why.empty()) return Failed(2, "cannot read the update history: " + why);
    // A listing failure names the database path before the reason; both read failures end with
    // status 2.
    if (db && !db->List(limit, entries, why))
        return Failed(2, "cannot read the update history: " + std::string(fcfw::paths::kHistoryDatabase) + ": " + why);
    Outcome outcome;
    outcome.body = HistoryJson(entries);
    outcome.text = HistoryText(entries);
    return outcome;
}

}  // namespace fcfw::ctl

/*
 * Builds host texts and reads back results for the update history tests. MixedHost loads the mixed
 * host file and swaps one whole line. HistoryOf opens a host's history database for reading
 * through the component's own database code and lists every entry. Any failure there fails the
 * calling test rather than throwing.
 */
#include "tests/history/history_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "history/history_database.h"

namespace fcfw::test {

std::string MixedHost(const std::string& from, const std::string& to) {
    std::ifstream in(std::string(FCFW_SIM_HOSTS_DIR) + "/mixed.host");
    std::stringstream text;
    text << in.rdbuf();
    std::string host = text.str();
    if (from.empty()) return host;
    // Searching with a newline on both sides matches only a whole line, never a part of one.
    // Replacing from at + 1 keeps the newline in front.
    const std::size_t at = host.find("\n" + from + "\n");
    // A line that is not found fails the test, and the text is returned unchanged.
    EXPECT_NE(at, std::string::npos) << "mixed.host has no line " << from;
    if (at != std::string::npos) host.replace(at + 1, from.size(), to);
    return host;
}

std::string HistoryDatabaseOf(const sim::SimHost& host) { return host.Folder() + "/root/var/lib/fcfw/history.db"; }

std::vector<HistoryEntry> HistoryOf(const sim::SimHost& host) {
    std::string why;
    std::vector<HistoryEntry> entries;
    std::optional<history::HistoryDatabase> db = history::HistoryDatabase::OpenForReading(HistoryDatabaseOf(host), why);
    // A database that cannot be opened fails the test and yields an empty list.
    if (!db) {
        ADD_FAILURE() << "no history: " << why;
        return entries;
    }
    EXPECT_TRUE(db->List(std::nullopt, entries, why)) << why;
    return entries;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace fcfw::test

/*
 * Checks the helpers that turn FC-HBA values and fixed-size text fields into report text, and the
 * port object that keeps one port's attributes and statistics. Each test runs a table of inputs or
 * one filled record through a helper and compares the exact text or value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hba/fchba_port.h"
#include "hba/fchba_text.h"

using fcfw::hba::CopyCut;
using fcfw::hba::FieldText;
using fcfw::hba::PortStateText;
using fcfw::hba::PortTypeText;
using fcfw::hba::SpeedText;
using fcfw::hba::TidyText;
using fcfw::hba::WwnText;

namespace {

// Trailing spaces, tabs, '~', DEL and bytes above 0x7f are cut from the end, and inner space runs
// fold to one space. For example "3.21~~ \x7f" becomes "3.21". The first character is kept
// whatever it is, so "~~~" ends as "~".
TEST(TidyText, TrimsTheEndAndFoldsSpaceRuns) {
    const struct {
        std::string in;
        std::string out;
    } kCases[] = {
        {"QLogic   \t", "QLogic"},
        {"QLogic  Corp", "QLogic Corp"},
        {"  a   b  c  ", " a b c"},
        {"3.21~", "3.21"},
        {"3.21~~ \x7f", "3.21"},
        {"3.21\xc3\xa9", "3.21"},
        {"v}", "v}"},  // "}" is the last character kept at the end
        {"v!", "v!"},
        {" ", " "},  // position 0 is never examined
        {"\t", "\t"},
        {"~", "~"},
        {"  ", " "},
        {"a ", "a"},
        {"a", "a"},
        {"", ""},
        {"~~~", "~"},
        {"a\tb ", "a\tb"},  // inner tabs stay
    };
    for (const auto& c : kCases) EXPECT_EQ(TidyText(c.in), c.out) << "in: \"" << c.in << "\"";
}

TEST(FcHbaText, WwnIsUpperCaseHexPairsWithColons) {
    const uint8_t wwn[8] = {0x20, 0x00, 0x00, 0xE0, 0x8B, 0x12, 0x34, 0x56};
    EXPECT_EQ(WwnText(wwn), "20:00:00:E0:8B:12:34:56");
    const uint8_t zero[8] = {};
    EXPECT_EQ(WwnText(zero), "00:00:00:00:00:00:00:00");
    const uint8_t ones[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe};
    EXPECT_EQ(WwnText(ones), "FF:FF:FF:FF:FF:FF:FF:FE");
}

// Port type and state values outside the named ones give "Unknown". Speed values are bit sets: a
// mix of bits gives the fastest speed among them, so 0x14 holds the 8 GB and 10 GB bits and gives
// "10 GB". The 0x8000 bit wins over all others, and bits from 0x40 up to 0x4000 alone give
// "Unknown".
TEST(FcHbaText, PortTypeStateAndSpeedTexts) {
    const struct {
        uint32_t value;
        const char* text;
    } kTypes[] = {{1, "Unknown"},
                  {2, "Other"},
                  {3, "Not Present"},
                  {4, "Unknown"},
                  {5, "Fabric"},
                  {6, "Public Loop"},
                  {7, "FL Port"},
                  {8, "Fabric Port"},
                  {9, "Fabric expansion port"},
                  {10, "Generic Fabric Port"},
                  {11, "Unknown"},
                  {20, "Private Loop"},
                  {21, "Point to Point"},
                  {0xFFFFFFFF, "Unknown"}},
      kStates[] = {{0, "Unknown"},          {1, "Unknown"},   {2, "Online"}, {3, "Offline"},  {4, "Bypassed"},
                   {5, "Diagnostics Mode"}, {6, "Link Down"}, {7, "Error"},  {8, "Loopback"}, {9, "Unknown"}},
      kSpeeds[] = {{0, "Unknown"},
                   {0x1, "1 GB"},
                   {0x2, "2 GB"},
                   {0x4, "10 GB"},
                   {0x8, "4 GB"},
                   {0x10, "8 GB"},
                   {0x20, "16 GB"},
                   {0x8000, "Not Negotiated"},
                   {0x8018, "Not Negotiated"},
                   {0x14, "10 GB"},
                   {0x3, "2 GB"},
                   {0x3F, "16 GB"},
                   {0x40, "Unknown"},
                   {0x7FC0, "Unknown"}};
    for (const auto& t : kTypes) EXPECT_STREQ(PortTypeText(t.value), t.text) << t.value;
    for (const auto& s : kStates) EXPECT_STREQ(PortStateText(s.value), s.text) << s.value;
    for (const auto& s : kSpeeds) EXPECT_STREQ(SpeedText(s.value), s.text) << std::hex << s.value;
}

// Vendor libraries may fill a text field to its last byte without a terminator.
TEST(FcHbaText, FieldReadStopsAtTheFieldsEnd) {
    // The 'B' bytes lie right after the field, so a read that ran past its 8 bytes would pick them
    // up; the result must be exactly eight 'A'.
    struct {
        char field[8];
        char after[8];
    } record;
    std::memset(record.field, 'A', sizeof record.field);
    std::memset(record.after, 'B', sizeof record.after);
    EXPECT_EQ(FieldText(record.field), "AAAAAAAA");

    // A 4-byte buffer keeps 3 characters and a terminator.
    char buffer[4];
    CopyCut(buffer, "abcdef");
    EXPECT_STREQ(buffer, "abc");
    // A shorter source leaves zeros in every byte after it, checked across the whole buffer.
    CopyCut(buffer, "x");
    EXPECT_EQ(std::memcmp(buffer, "x\0\0\0", 4), 0);
}

// The indices follow the field order of HbaPortStatistics: 0 is SecondsSinceLastReset and 14 is
// InvalidCRCCount. A -1 counter is stored as 0, while other negatives such as -2 stay as they are.
TEST(FcHbaPort, CountersReportedAsMinusOneStayZero) {
    HbaPortStatistics statistics{};
    statistics.SecondsSinceLastReset = 100;
    statistics.TxFrames = -1;
    statistics.InvalidCRCCount = 7;
    statistics.LIPCount = -2;
    FcHbaPort port;
    port.TakeStatistics(statistics);
    EXPECT_EQ(port.statistics()[0], 100);
    EXPECT_EQ(port.statistics()[1], 0);
    EXPECT_EQ(port.statistics()[5], -2);
    EXPECT_EQ(port.statistics()[14], 7);
}

// Before any attributes arrive, the port reports "Unknown", "Undefined" and an all-zero WWN.
TEST(FcHbaPort, InitialValuesAndAttributeCopy) {
    FcHbaPort port;
    EXPECT_STREQ(port.PortTypeText(), "Unknown");
    EXPECT_STREQ(port.PortStateText(), "Unknown");
    EXPECT_EQ(port.PortSymbolicName(), "Undefined");
    EXPECT_EQ(port.PortWwnText(), "00:00:00:00:00:00:00:00");

    HbaPortAttributes attributes{};
    attributes.PortWWN = HbaWwn{{0x21, 0, 0, 0x1b, 0x32, 0x81, 0x6f, 0x10}};
    attributes.PortType = 5;
    attributes.PortState = 2;
    attributes.PortSpeed = 0x10;
    // All 256 bytes of the device name are 'h' with no terminator; the copy must keep all 256 and
    // read nothing beyond.
    std::memset(attributes.OSDeviceName, 'h', sizeof attributes.OSDeviceName);  // unterminated
    port.TakeAttributes(attributes, 3);
    EXPECT_EQ(port.port_index(), 3);
    EXPECT_EQ(port.PortWwnText(), "21:00:00:1B:32:81:6F:10");
    EXPECT_STREQ(port.PortTypeText(), "Fabric");
    EXPECT_STREQ(port.PortStateText(), "Online");
    EXPECT_STREQ(port.PortSpeedText(), "8 GB");
    EXPECT_EQ(port.OSDeviceName(), std::string(256, 'h'));
    // The zeroed record's symbolic name replaces the default "Undefined".
    EXPECT_EQ(port.PortSymbolicName(), "");
}

}  // namespace

/*
 * Table-driven checks of the hba.conf line parser and the path cleaner. Each LineCase gives a raw
 * line, whether ParseHbaConfLine should name a library, and the name and cleaned path it should
 * then yield. The second test calls CleanLibraryPath alone; it keeps a path only up to its first
 * character that is not a letter, digit, "_", "." or "/".
 */
#include <gtest/gtest.h>

#include <string>

#include "hba/hba_conf_line.h"

using fcfw::hba::CleanLibraryPath;
using fcfw::hba::HbaConfLine;
using fcfw::hba::ParseHbaConfLine;

namespace {

// names_library is the expected has_value(); name and path are compared only when it is true.
struct LineCase {
    const char* line;
    bool names_library;
    const char* name;
    const char* path;
};

// A tab, where there is one, splits name from path, otherwise the first space does. The path then
// ends where cleaning stops, so "libqlsdm-x86_64.so" loses everything from the "-" on.
const LineCase kLines[] = {
    {"qlogic /usr/lib/libqlsdm.so\n", true, "qlogic", "/usr/lib/libqlsdm.so"},
    {"qlogic /usr/lib/libqlsdm.so\r\n", true, "qlogic", "/usr/lib/libqlsdm.so"},
    {"qlogic /usr/lib64/libqlsdm-x86_64.so\n", true, "qlogic", "/usr/lib64/libqlsdm"},
    {"qlogic\t   /usr/lib/libq.so\n", true, "qlogic", "/usr/lib/libq.so"},
    // A tab separates even after spaces: the spaces stay in the name.
    {"ql ogic\t/usr/lib/libq.so\n", true, "ql ogic", "/usr/lib/libq.so"},
    {"emulex  \t \t/lib/e_1.2.so trailing words\n", true, "emulex  ", "/lib/e_1.2.so"},
    {"brocade /usr/lib/bfa.so", true, "brocade", "/usr/lib/bfa.so"},  // a 511-character piece has no newline
    {"vendor /opt/l\xc3\xa9/x.so\n", true, "vendor", "/opt/l"},
    // The path is not empty when parsed, only after cleaning.
    {"vendor -x.so\n", true, "vendor", ""},
    {"#qlogic /usr/lib/libqlsdm.so\n", false, "", ""},
    {"\n", false, "", ""},
    {"onetoken\n", false, "", ""},
    {"/usr/lib/libqlsdm.so\n", false, "", ""},
    {" /usr/lib/libqlsdm.so\n", false, "", ""},  // empty name
    {"qlogic \n", false, "", ""},                // empty path
    {"qlogic \t \t\n", false, "", ""},
    {"", false, "", ""},
    // Only the first character makes a comment.
    {" #x /lib/a.so\n", false, "", ""},
    {"x #/lib/a.so\n", true, "x", ""},
};

TEST(HbaConfLine, SplitsNameAndCleansPath) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(testing::Message() << "line: \"" << c.line << "\"");
        std::optional<HbaConfLine> parsed = ParseHbaConfLine(c.line);
        // ASSERT ends the whole loop at the first case whose outcome differs, so the later cases
        // go unchecked until it passes.
        ASSERT_EQ(parsed.has_value(), c.names_library);
        if (!parsed) continue;
        EXPECT_EQ(parsed->name, c.name);
        EXPECT_EQ(parsed->path, c.path);
    }
}

// Each cutting character sits just outside an allowed ASCII range: "@" before "A", "[" after "Z",
// "`" before "a", "{" after "z", plus 0x7f and the bytes above it.
TEST(HbaConfLine, PathKeepsOnlyUnderscoreDotSlashDigitsAndLetters) {
    const struct {
        std::string raw;
        std::string clean;
    } kPaths[] = {
        {"/a_b/C.9/z.so", "/a_b/C.9/z.so"},
        {"/lib/a b", "/lib/a"},
        {"/lib/a\tb", "/lib/a"},
        {"/lib/a\r", "/lib/a"},
        {"/lib/a-b", "/lib/a"},
        {"/lib/a:b", "/lib/a"},  // ":" is just above "9"
        {"/lib/a,b", "/lib/a"},  // "," is just below "."
        {"/lib/a@b", "/lib/a"},
        {"/lib/a[b", "/lib/a"},
        {"/lib/a`b", "/lib/a"},
        {"/lib/a{b", "/lib/a"},
        {"/lib/a~b", "/lib/a"},
        {"/lib/a\x7f", "/lib/a"},
        {"/lib/a\x80", "/lib/a"},
        {"/lib/a\xff", "/lib/a"},
        {"-", ""},
    };
    for (const auto& p : kPaths) EXPECT_EQ(CleanLibraryPath(p.raw), p.clean) << p.raw;
}

}  // namespace

// The manual pages and the README must keep up with the code. The messages,
// files, options, statuses and environment variables are taken from the
// programs' sources, not from a list kept beside them: every text streamed
// into the log or onto standard output, every line the console notices can
// write, every host path or package file named in a string, fcfwctl's usage
// text, and the environment the code reads or sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_notice.h"
#include "ctl/command_line.h"
#include "ctl/plan_command.h"
#include "fcfw/build_info.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sources of the programs (the regular-expression engine is left out:
// its patterns are fixed in the code, so its syntax reports never show).
const std::vector<const char*> kFcfwFolders = {"app", "component", "vendors", "hba", "paths", "shell"};

std::vector<fs::path> ProgramSources(const std::vector<const char*>& folders = kFcfwFolders) {
    std::vector<fs::path> sources;
    for (const char* folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(FCFW_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".h") sources.push_back(entry.path());
        }
    }
    return sources;
}

// The source without // comments, so that only code is read.
std::string WithoutComments(const std::string& source) {
    static const std::regex comment(R"re(//[^\n]*)re");
    return std::regex_replace(source, comment, "");
}

// The contents of the string literals in `code`, with \n and \t undone.
std::vector<std::string> Literals(const std::string& code) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
        std::string text = (*it)[1];
        text = std::regex_replace(text, std::regex(R"re(\\[nt])re"), " ");
        found.push_back(text);
    }
    return found;
}

std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool WorthChecking(const std::string& text) {
    int letters = 0;
    for (char c : text) letters += std::isalpha(static_cast<unsigned char>(c)) != 0;
    return letters >= 3;
}

// Every text the programs stream into the log or write to standard output:
// the literals of each statement that appends to the log, writes to
// std::cout or puts a line on stdout.
std::set<std::string> WrittenMessages() {
    static const std::regex statement(R"re((\blog\s*<<|std::cout\s*<<|fputs\s*\()[^;]*;)re");
    std::set<std::string> messages;
    for (const fs::path& source : ProgramSources()) {
        const std::string code = WithoutComments(ReadText(source));
        for (std::sregex_iterator it(code.begin(), code.end(), statement), end; it != end; ++it) {
            for (const std::string& text : Literals(it->str())) {
                if (WorthChecking(text)) messages.insert(Collapsed(text));
            }
        }
    }
    return messages;
}

// Host paths ("/etc/...", "/var/...", "/sys", ...), package files ("./bcu",
// "reference.xml", "elxflashStandalone*.zip") named in the programs' strings.
std::set<std::string> NamedFiles() {
    static const std::regex path(
        R"re((?:^|[\s'])((?:/(?:etc|var|sys|usr|lib|lib64)(?:/[^\s'"]*)?)|(?:\./[^\s'"]+)|(?:[\w*.-]+\.(?:xml|zip|conf))))re");
    std::set<std::string> files;
    for (const fs::path& source : ProgramSources()) {
        for (const std::string& text : Literals(WithoutComments(ReadText(source)))) {
            for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
                std::string file = (*it)[1];
                if (file.compare(0, 2, "./") == 0) file.erase(0, 2);
                // A search list ("/usr/sbin:/usr/bin") is the environment's, not a file.
                if (file.find(':') == std::string::npos) files.insert(file);
            }
        }
    }
    return files;
}

// The source of one section of the page, as written.
std::string RawSection(const std::string& page, const std::string& name) {
    const std::size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return std::string();
    const std::size_t body = start + name.size() + 6;
    const std::size_t end = page.find("\n.SH ", body);
    return page.substr(body, end == std::string::npos ? std::string::npos : end - body);
}

// Page source as a reader sees it: the request name of a line dropped.
std::string RequestText(std::string line) {
    if (!line.empty() && line[0] == '.') {
        const std::size_t blank = line.find(' ');
        line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    }
    return line;
}

// Font changes and quotes dropped, escapes undone, blanks collapsed.
std::string Unescaped(std::string text) {
    static const std::pair<std::regex, const char*> kEscapes[] = {
        {std::regex(R"re(\\f[BIRP])re"), ""}, {std::regex(R"re(\\&)re"), ""},
        {std::regex(R"re(\\%)re"), ""},       {std::regex(R"re(\\-)re"), "-"},
        {std::regex(R"re(\\\(aq)re"), "'"},   {std::regex(R"re(\\\(em)re"), "-"},
        {std::regex(R"re(\\e)re"), "\\"},     {std::regex("\""), ""},
    };
    for (const auto& [escape, replacement] : kEscapes) text = std::regex_replace(text, escape, replacement);
    return Collapsed(text);
}

// The text of one section of the page, as a reader sees it: request names,
// font changes and quotes dropped, escapes undone, blanks collapsed.
std::string Section(const std::string& page, const std::string& name) {
    std::istringstream lines(RawSection(page, name));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 3, ".\\\"") == 0) continue;
        text += RequestText(line) + " ";
    }
    return Unescaped(text);
}

// The tags of a section's .TP (and .TQ) entries, as a reader sees them.
std::vector<std::string> Tags(const std::string& page, const std::string& name) {
    std::istringstream lines(RawSection(page, name));
    std::vector<std::string> tags;
    bool tag_line = false;
    for (std::string line; std::getline(lines, line);) {
        if (tag_line) tags.push_back(Unescaped(RequestText(line)));
        tag_line = line == ".TP" || line == ".TQ";
    }
    return tags;
}

// Group 1 of every match of `pattern` in `text`.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
    return found;
}

// Option words: fcfwctl's "-p, --package DIR"; fcfw's "/f , -f" and "/?".
const std::regex kOptionWord(R"re((?:^|[\s,(\[])(--?[A-Za-z][\w-]*|/[A-Za-z](?![\w/])|[/-]\?))re");
const std::regex kFirstWord(R"re(^(\S+))re");

// The entries of one block of fcfwctl's usage text ("Options:"), each by
// its tag: the words before the description.
std::set<std::string> UsageBlock(const std::string& heading, const std::regex& pattern) {
    std::istringstream lines(fcfw::ctl::UsageText());
    std::set<std::string> found;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == heading) {
            inside = true;
        } else if (inside && line.empty()) {
            break;
        } else if (inside && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
            const std::string entry = line.substr(2);
            const std::set<std::string> words = Matches(entry.substr(0, entry.find("  ")), pattern);
            found.insert(words.begin(), words.end());
        }
    }
    return found;
}

std::set<std::string> TagWords(const std::string& page, const std::string& section, const std::regex& pattern) {
    std::set<std::string> found;
    for (const std::string& tag : Tags(page, section)) {
        const std::set<std::string> words = Matches(tag, pattern);
        found.insert(words.begin(), words.end());
    }
    return found;
}

// The environment variables a program's sources read or set: named in
// getenv or setenv, or read by the library calls they make.
std::set<std::string> EnvironmentOf(const std::vector<const char*>& folders) {
    static const std::regex named(R"re(\b(?:secure_)?(?:getenv|setenv)\s*\(\s*"(\w+)")re");
    static const std::pair<const char*, const char*> kReadBy[] = {
        {"temp_directory_path", "TMPDIR"},  // the temporary folder
        {"popen(", "PATH"},                 // sh -c finds the shell tools
        {"\"/bin/sh\"", "PATH"},
    };
    std::set<std::string> variables;
    for (const fs::path& source : ProgramSources(folders)) {
        const std::string code = WithoutComments(ReadText(source));
        const std::set<std::string> found = Matches(code, named);
        variables.insert(found.begin(), found.end());
        for (const auto& [call, variable] : kReadBy) {
            if (code.find(call) != std::string::npos) variables.insert(variable);
        }
    }
    return variables;
}

// The values of the fixed host paths, by constant name, from their one header.
std::map<std::string, std::string> HostPaths() {
    static const std::regex constant(R"re(constexpr char (k\w+)\[\] = "([^"]*)";)re");
    const std::string header = ReadText(fs::path(FCFW_SOURCE_DIR) / "paths" / "host_paths.h");
    std::map<std::string, std::string> paths;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
        paths[(*it)[1]] = (*it)[2];
    }
    return paths;
}

class ManualPage : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = ReadText(FCFW_MAN_PAGE);
        ASSERT_FALSE(page_.empty()) << "no manual page at " << FCFW_MAN_PAGE;
    }
    std::string page_;
};

TEST_F(ManualPage, CarriesTheBuildsVersionAndDate) {
    EXPECT_NE(page_.find(std::string(".TH FCFW 8 \"") + FCFW_RELEASE_DATE + "\" \"fcfw " + FCFW_VERSION + "\""),
              std::string::npos);
}

TEST_F(ManualPage, DiagnosticsExplainEveryMessage) {
    const std::string diagnostics = Section(page_, "DIAGNOSTICS");
    ASSERT_FALSE(diagnostics.empty());
    const std::set<std::string> messages = WrittenMessages();
    // The scan must see the messages the run flow is known to write.
    EXPECT_TRUE(messages.count("NOTICE : No operation was done."));
    EXPECT_TRUE(messages.count("Performing flash -- DO NOT INTERRUPT!"));
    for (const std::string& message : messages) {
        EXPECT_NE(diagnostics.find(message), std::string::npos) << "not in DIAGNOSTICS: " << message;
    }
    // The console lines, by their fixed parts between the filled-in values.
    for (const char* line : fcfw::console::kAllMessages) {
        const std::string text = line;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t hole = std::min(text.find("%s", at), text.size());
            const std::string part = Collapsed(text.substr(at, hole - at));
            if (WorthChecking(part)) {
                EXPECT_NE(diagnostics.find(part), std::string::npos)
                    << "not in DIAGNOSTICS: " << part << "\n  of: " << text;
            }
            at = hole + 2;
        }
    }
}

TEST_F(ManualPage, FilesNameEveryFileTheProgramsUse) {
    const std::string files = Section(page_, "FILES");
    ASSERT_FALSE(files.empty());
    const std::set<std::string> named = NamedFiles();
    for (const char* known : {"/etc/hba.conf", "/var/vbx/Component.log", "/var/vbx/.fcfw-flash.lock", "/sys",
                              "reference.xml", "qvqlafwupdate"}) {
        EXPECT_TRUE(named.count(known)) << "the scan missed " << known;
    }
    for (const std::string& file : named) {
        EXPECT_NE(files.find(file), std::string::npos) << "not in FILES: " << file;
    }
}

// The README's table of fcfw's options and the page's OPTIONS name the same
// options (a dash twin counts as its slash option).
TEST_F(ManualPage, ReadmeOptionsAreThePagesOptions) {
    const auto slashed = [](std::set<std::string> words) {
        std::set<std::string> out;
        for (std::string word : words) {
            if (word.size() == 2 && word[0] == '-') word[0] = '/';
            out.insert(word);
        }
        return out;
    };
    std::istringstream readme(ReadText(fs::path(FCFW_SOURCE_DIR) / "README.md"));
    std::set<std::string> in_readme;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| Option | Effect |") inside = true;
        if (inside && line.empty()) break;
        if (!inside || line.compare(0, 3, "| `") != 0) continue;
        std::string cell = line.substr(1, line.find('|', 1) - 1);
        cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
        const std::set<std::string> words = Matches(cell, kOptionWord);
        in_readme.insert(words.begin(), words.end());
    }
    EXPECT_TRUE(in_readme.count("/d") && in_readme.count("--version")) << "the README's option table was not read";
    EXPECT_EQ(slashed(in_readme), slashed(TagWords(page_, "OPTIONS", kOptionWord)));
}

// The environment the programs read or set is the page's ENVIRONMENT, and
// the fixed PATH is spelt there as the code spells it.
TEST_F(ManualPage, EnvironmentIsWhatTheCodeReadsOrSets) {
    EXPECT_EQ(TagWords(page_, "ENVIRONMENT", kFirstWord), EnvironmentOf(kFcfwFolders));
    EXPECT_NE(Section(page_, "ENVIRONMENT").find(HostPaths().at("kSafePath")), std::string::npos);
}

class FcfwctlManualPage : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = ReadText(FCFW_CTL_MAN_PAGE);
        ASSERT_FALSE(page_.empty()) << "no manual page at " << FCFW_CTL_MAN_PAGE;
    }
    std::string page_;
};

// Each block of the usage text and its section of the page name the same
// options, commands and exit statuses, both ways.
TEST_F(FcfwctlManualPage, OptionsCommandsAndStatusesAreTheUsageTexts) {
    struct Block {
        const char* section;
        const char* heading;
        const std::regex& words;
    };
    const Block blocks[] = {
        {"OPTIONS", "Options:", kOptionWord},
        {"COMMANDS", "Commands:", kFirstWord},
        {"EXIT STATUS", "Exit status:", kFirstWord},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.section);
        const std::set<std::string> usage = UsageBlock(block.heading, block.words);
        EXPECT_FALSE(usage.empty()) << "no " << block.heading << " in the usage text";
        EXPECT_EQ(TagWords(page_, block.section, block.words), usage);
    }
    const std::set<std::string> statuses = UsageBlock("Exit status:", kFirstWord);
    for (int status : {fcfw::ctl::kPlanWouldFlash, fcfw::ctl::kPlanError, fcfw::ctl::kPlanNothingToDo}) {
        EXPECT_TRUE(statuses.count(std::to_string(status)))
            << "plan's status " << status << " is not in the usage text";
    }
}

// The README shows every command with options the program has.
TEST_F(FcfwctlManualPage, ReadmeShowsEveryCommandWithItsOptions) {
    const std::set<std::string> options = UsageBlock("Options:", kOptionWord);
    std::istringstream readme(ReadText(fs::path(FCFW_SOURCE_DIR) / "README.md"));
    std::set<std::string> commands;
    static const std::regex shown(R"re(^    fcfwctl (\w+)([^#]*))re");
    for (std::string line; std::getline(readme, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, shown)) continue;
        commands.insert(m[1]);
        for (const std::string& option : Matches(m[2].str(), kOptionWord)) {
            EXPECT_TRUE(options.count(option)) << "README: fcfwctl has no option " << option << ": " << line;
        }
    }
    EXPECT_EQ(commands, UsageBlock("Commands:", kFirstWord));
}

// FILES names every path fcfwctl's code names, and names no file the code
// does not: a path is a fixed host path, a string of fcfwctl's code, or one of
// those in a folder of fixed paths ("/etc/fcfw/trusted.gpg.d/*.gpg").
TEST_F(FcfwctlManualPage, FilesAreThePathsTheCodeNames) {
    const std::map<std::string, std::string> host_paths = HostPaths();
    static const std::regex constant(R"re(paths::(k\w+))re");
    static const std::regex path(R"re(^(/(?:etc|var|sys|usr|lib|lib64|tmp)(?:/\S*)?|[\w.-]+\.xml)$)re");
    std::set<std::string> named;  // by fcfwctl's own code
    std::set<std::string> strings;
    for (const auto& [name, value] : host_paths) strings.insert(value);
    for (const fs::path& source : ProgramSources({"ctl"})) {
        const std::string code = WithoutComments(ReadText(source));
        for (const std::string& name : Matches(code, constant)) named.insert(host_paths.at(name));
        for (const std::string& text : Literals(code)) {
            strings.insert(text);
            if (std::regex_match(text, path)) named.insert(text);
        }
    }
    EXPECT_TRUE(named.count("reference.xml") && named.count("/tmp")) << "the scan missed fcfwctl's paths";
    const std::string files = Section(page_, "FILES");
    for (const std::string& file : named) EXPECT_NE(files.find(file), std::string::npos) << "not in FILES: " << file;

    for (const std::string& tag : Tags(page_, "FILES")) {
        std::istringstream entries(tag);
        for (std::string file; std::getline(entries, file, ',');) {
            file = Collapsed(file);
            const std::size_t slash = file.rfind('/');
            const bool known = strings.count(file) > 0 ||
                               (slash != std::string::npos && slash > 0 && strings.count(file.substr(0, slash)) &&
                                (file[slash + 1] == '*' || strings.count(file.substr(slash + 1))));
            EXPECT_TRUE(known) << "FILES names what the code does not: " << file;
        }
    }
}

// The environment fcfwctl reads is its page's ENVIRONMENT: that of its own
// code and of the components' code it runs (not fcfw's entry point, which
// sets PATH).
TEST_F(FcfwctlManualPage, EnvironmentIsWhatTheCodeReads) {
    EXPECT_EQ(TagWords(page_, "ENVIRONMENT", kFirstWord),
              EnvironmentOf({"ctl", "component", "vendors", "hba", "paths", "shell"}));
}

}  // namespace

// The manual page must keep up with the code. The messages and files are
// taken from the programs' sources, not from a list kept beside them: every
// text streamed into the log or onto standard output, every line the console
// notices can write, and every host path or package file named in a string.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "component/console_notice.h"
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
std::vector<fs::path> ProgramSources() {
    std::vector<fs::path> sources;
    for (const char* folder : {"app", "component", "vendors", "hba", "paths", "shell"}) {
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
                files.insert(file);
            }
        }
    }
    return files;
}

// The text of one section of the page, as a reader sees it: request names,
// font changes and quotes dropped, escapes undone, blanks collapsed.
std::string Section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return std::string();
    const std::size_t body = start + name.size() + 6;
    const std::size_t end = page.find("\n.SH ", body);
    std::istringstream lines(page.substr(body, end == std::string::npos ? std::string::npos : end - body));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 3, ".\\\"") == 0) continue;
        if (!line.empty() && line[0] == '.') {
            const std::size_t blank = line.find(' ');
            line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        }
        text += line + " ";
    }
    static const std::pair<std::regex, const char*> kEscapes[] = {
        {std::regex(R"re(\\f[BIRP])re"), ""}, {std::regex(R"re(\\&)re"), ""},
        {std::regex(R"re(\\%)re"), ""},       {std::regex(R"re(\\-)re"), "-"},
        {std::regex(R"re(\\\(aq)re"), "'"},   {std::regex(R"re(\\\(em)re"), "-"},
        {std::regex(R"re(\\e)re"), "\\"},     {std::regex("\""), ""},
    };
    for (const auto& [escape, replacement] : kEscapes) text = std::regex_replace(text, escape, replacement);
    return Collapsed(text);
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

}  // namespace

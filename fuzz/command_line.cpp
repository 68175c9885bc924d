// Fuzzes the command-line parser. Input: argument words separated by NUL
// bytes (the program name comes first, as in a real argv). The parser's
// result and the options it set must be those of the option rules, checked
// against a plain restatement of them.
//
// Building a component creates the log directory and file, so this target
// runs only inside a private mount namespace (scripts/fuzz, the replay test).
#include <cstdint>
#include <string>
#include <vector>

#include "component/base_component.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

struct Options {
    int result = 1;
    bool silent = false;
    bool force = false;
    bool self_discovery = false;
    std::string path;
};

Options Expected(const std::vector<std::string>& words) {
    Options o;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool opt = w.size() == 2 && (w[0] == '/' || w[0] == '-');
        const char letter = opt ? w[1] : '\0';
        if (letter == 's') o.silent = true;
        if (letter == 'f' || letter == 'e' || letter == 'g') o.force = true;
        if (letter == 'h' || letter == '?') return o.result = 2, o;
        if (w == "--help") return o.result = 3, o;
        if (w == "--version") return o.result = 4, o;
        if (letter == 'd') {
            if (i + 1 == words.size()) return o.result = 0, o;
            o.self_discovery = true;
            o.path = words[i + 1];
        }
    }
    return o;
}

// The parser writes protected members; this component reads them back and
// clears them between inputs (one component serves every input, as each
// construction runs two shell commands).
class ParsedComponent : public CBaseCmp {
public:
    void Clear() {
        silent = force = self_discovery = false;
        discovery_path.clear();
        log.SetQuiet(false);
    }
    Options Parse(std::vector<char*>& argv) {
        Options o;
        o.result = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        o.silent = silent;
        o.force = force;
        o.self_discovery = self_discovery;
        o.path = discovery_path;
        FUZZ_CHECK(log.Quiet() == silent);
        return o;
    }
};

ParsedComponent* component = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    component = new ParsedComponent;  // lives for the whole process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fcfw::fuzz::FuzzInput in(data, size);
    std::vector<std::string> words{"fcfw"};
    while (!in.Empty() && words.size() < 64) words.push_back(in.TextUntil('\0'));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);

    component->Clear();
    const Options got = component->Parse(argv);
    const Options want = Expected(words);
    FUZZ_CHECK(got.result == want.result);
    if (got.result >= 2) return 0;  // the process ends; the flags no longer matter
    FUZZ_CHECK(got.silent == want.silent);
    FUZZ_CHECK(got.force == want.force);
    FUZZ_CHECK(got.self_discovery == want.self_discovery);
    FUZZ_CHECK(got.path == want.path);
    return 0;
}

// Fuzzes the narrow regex engine. Input: one flag byte, the pattern text up
// to the first NUL, then a subject text. The pattern is compiled and, when it
// compiles, run over the fixed subjects and the fuzzed one.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/regex_exercise.h"
#include "regex/narrow/pattern.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Named patterns are process-wide, so they are defined once here and never
    // by an input: "{ver}" and "{hex}" in a fuzzed pattern reach the inliner.
    Pattern::DefineNamed("ver", "\\d+(?:\\.\\d+)*");
    Pattern::DefineNamed("hex", "[0-9a-fA-F]{1,4}");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fcfw::fuzz::FuzzInput in(data, size);
    const unsigned int flags = in.Byte() & 0x1Fu;
    const std::string pattern_text = in.TextUntil('\0');
    const std::string subject = in.Rest();

    std::unique_ptr<Pattern> pattern(Pattern::Compile(pattern_text, flags));
    if (!pattern) return 0;
    for (const char* fixed : fcfw::fuzz::FixedSubjects())
        fcfw::fuzz::ExerciseSubject(*pattern, std::string(fixed), false);
    fcfw::fuzz::ExerciseSubject(*pattern, subject, true);
    return 0;
}

# The fuzz targets and what each links against. Read by fuzz/CMakeLists.txt
# (libFuzzer builds) and tests/reliability/CMakeLists.txt (replay of the
# corpora and regression inputs in the ordinary builds).
# Each target <name> has its source fuzz/<name>.cpp, its seed corpus
# fuzz/corpus/<name>/ and its regression inputs fuzz/regressions/<name>/.
set(FCFW_FUZZ_TARGETS regex_narrow regex_wide)
set(FCFW_FUZZ_LIBS_regex_narrow fcfw_regex)
set(FCFW_FUZZ_LIBS_regex_wide fcfw_regex)

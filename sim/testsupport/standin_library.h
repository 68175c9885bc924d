// A private copy of the stand-in vendor library with its fixture, for tests
// that load it in their own process (dlopen) rather than through the runner.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

namespace fcfw::sim {

class StandinLibrary {
public:
    // host_text is a host description; library is the path of one of its
    // "library" blocks, whose adapters and failures the copy takes on. lacks
    // picks the variant without that exported symbol.
    StandinLibrary(const std::string& host_text, const std::string& library, const std::string& lacks = "");
    ~StandinLibrary();
    StandinLibrary(const StandinLibrary&) = delete;
    StandinLibrary& operator=(const StandinLibrary&) = delete;

    const std::string& Path() const { return path_; }  // the copy
    void* Open();                                      // dlopen with lazy binding; null on failure
    void Close();                                      // dlclose, if open
    void* Handle() const { return handle_; }

    template <class Fn>
    Fn Symbol(const char* name) const {
        return handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
    }

    // The trace calls received so far, without the library prefix.
    std::vector<std::string> TraceCalls() const;

private:
    std::string folder_;
    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace fcfw::sim

// Owns one dynamic-loader handle and unloads it when it goes out of scope.
#pragma once

#include <dlfcn.h>

namespace fcfw::hba {

class LoadedLibrary {
public:
    LoadedLibrary() = default;
    explicit LoadedLibrary(void* handle) : handle_(handle) {}
    ~LoadedLibrary() {
        if (handle_) dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Lazy binding: a vendor library may leave symbols we never call unresolved.
    static void* Open(const char* path) { return dlopen(path, RTLD_LAZY); }

    explicit operator bool() const { return handle_ != nullptr; }
    void* get() const { return handle_; }

private:
    void* handle_ = nullptr;
};

}  // namespace fcfw::hba

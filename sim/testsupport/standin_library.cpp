#include "sim/testsupport/standin_library.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "sim/testsupport/fcfw_sim_paths.h"

namespace fcfw::sim {

StandinLibrary::StandinLibrary(const std::string& host_text, const std::string& library, const std::string& lacks) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fcfw-standin.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "StandinLibrary: cannot create a folder";
        return;
    }
    folder_ = buffer.data();
    // Only the file name of library is kept, e.g. "/usr/lib/libx.so" becomes folder_/libx.so.
    path_ = folder_ + "/" + std::filesystem::path(library).filename().string();
    std::string source =
        std::string(FCFW_SIM_TOOLS_DIR) + "/libfcfw-sim-hba" + (lacks.empty() ? "" : "-lacks-" + lacks) + ".so";
    std::error_code error;
    std::filesystem::copy_file(source, path_, error);
    if (error) ADD_FAILURE() << "StandinLibrary: cannot copy " << source << ": " << error.message();
    std::ofstream(path_ + ".fixture") << host_text << "\nfixture-for " << library << "\ntrace " << folder_
                                      << "/trace.log\n";
}

StandinLibrary::~StandinLibrary() {
    Close();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void* StandinLibrary::Open() {
    // Repeated calls return the same handle without another dlopen.
    if (!handle_) handle_ = dlopen(path_.c_str(), RTLD_LAZY);
    return handle_;
}

void StandinLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

std::vector<std::string> StandinLibrary::TraceCalls() const {
    std::ifstream in(folder_ + "/trace.log");
    std::vector<std::string> calls;
    std::string line;
    while (std::getline(in, line)) calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
}

}  // namespace fcfw::sim

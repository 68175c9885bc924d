#include "sim/standin/standin_state.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sim/host/record_fields.h"

namespace fcfw::sim {

namespace {

std::string SelfPath() {
    Dl_info info{};
    // dladdr on a function of this file names the shared object that contains it, so each built
    // variant finds its own path and therefore its own fixture. It falls back to "?" when dladdr
    // gives no file name.
    if (dladdr(reinterpret_cast<void*>(&SelfPath), &info) && info.dli_fname) return info.dli_fname;
    return "?";
}

// A plain pointer: a static object with a destructor would race the
// library's own destructor below at dlclose.
StandinState* g_state = nullptr;

// Loading and unloading the library creates and destroys its state, so every
// dlopen/dlclose shows in the trace and a reload starts from the fixture again.
__attribute__((constructor)) void OnLoad() {
    if (!g_state) g_state = new StandinState();
}
__attribute__((destructor)) void OnUnload() {
    delete g_state;
    g_state = nullptr;
}

}  // namespace

StandinState& State() {
    // Calling OnLoad here makes State() create the state whenever g_state is null, rather than
    // relying only on the constructor having run.
    OnLoad();
    return *g_state;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

StandinState::StandinState() : self_(SelfPath()) {
    std::ifstream in(self_ + ".fixture", std::ios::binary);
    if (!in) return;  // no fixture: a library without adapters and without trace
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseHost(text.str(), host_, error)) {
        Trace("fixture-error " + error);
        // After this reset library_ stays null, so no failure rule applies and no adapter is
        // served.
        host_ = HostDescription();
        return;
    }
    library_ = host_.FindLibrary(host_.fixture_for);
    // When no spec matches fixture_for, a fixture holding exactly one library spec is taken as
    // this library's.
    if (!library_ && host_.libraries.size() == 1) library_ = &host_.libraries[0];
    if (library_)
        for (const std::string& id : library_->serves) adapters_.push_back(host_.FindAdapter(id));
    Trace("dlopen");
}

StandinState::~StandinState() {
    int hba = 0, vbxfc = 0;
    for (auto& [handle, n] : open_["HBA"]) hba += n;
    for (auto& [handle, n] : open_["VBXFC"]) vbxfc += n;
    // Counts are summed over every handle's remaining opens, so the trace shows opens that were
    // never closed.
    Trace("dlclose open-handles=" + std::to_string(hba) + " vbxfc-open-handles=" + std::to_string(vbxfc));
}

void StandinState::Trace(const std::string& text) const {
    if (host_.trace_path.empty()) return;
    // One write per line with O_APPEND keeps lines whole across processes.
    std::string line = self_ + " " + text + "\n";
    int fd = ::open(host_.trace_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A failed open or write drops the line silently; tracing never changes a call's result.
    if (fd < 0) return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

bool StandinState::Fails(const std::string& what, const AdapterSpec* adapter, int port) const {
    if (!library_) return false;
    for (const FailureSpec& f : library_->failures) {
        if (f.what != what) continue;
        // A rule naming an adapter matches only that adapter; a rule with an empty adapter id
        // matches the call for any adapter or none. A negative rule port matches any port.
        if (!f.adapter.empty() && (!adapter || adapter->id != f.adapter)) continue;
        if (f.port >= 0 && f.port != port) continue;
        // The first matching rule decides.
        return true;
    }
    return false;
}

int StandinState::FindByName(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < adapters_.size(); ++i)
        if (adapters_[i]->name == name) return int(i);
    return -1;
}

uint32_t StandinState::Open(const std::string& family, int index) {
    // This needs library_ set, which holds whenever the index comes from FindByName. Both families
    // number handles the same way, e.g. base 0x1000 and index 1 give 0x1001.
    uint32_t handle = library_->handle_base + uint32_t(index);
    ++open_[family][handle];
    return handle;
}

const AdapterSpec* StandinState::ByHandle(const std::string& family, uint32_t handle) const {
    auto f = open_.find(family);
    if (f == open_.end() || f->second.count(handle) == 0) return nullptr;
    // Reverses Open: the handle minus handle_base gives the adapter index.
    return Adapter(handle - library_->handle_base);
}

bool StandinState::Close(const std::string& family, uint32_t handle) {
    auto& handles = open_[family];
    auto h = handles.find(handle);
    if (h == handles.end()) return false;
    // Erasing at zero makes ByHandle reject the handle once every open has been closed.
    if (--h->second == 0) handles.erase(h);
    return true;
}

std::string QuotedName(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

void CopyAdapterName(const AdapterSpec& adapter, char* name) {
    // name must hold 256 bytes. A name shorter than 256 ends in a zero left by the memset, while a
    // name of exactly 256 bytes is left without one.
    std::memset(name, 0, 256);
    std::memcpy(name, adapter.name.data(), adapter.name.size());
    for (const std::string& field : adapter.unterminated)
        if (field == "name") FillUnterminated({name, 256});
}

HbaAdapterAttributes ReportedAttributes(const AdapterSpec& adapter) {
    HbaAdapterAttributes a = adapter.attributes;
    for (const std::string& field : adapter.unterminated)
        if (field != "name") FillUnterminated(AdapterTextField(a, field));
    return a;
}

}  // namespace fcfw::sim

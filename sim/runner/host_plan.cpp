#include <algorithm>

#include "sim/runner/host_plan.h"

namespace fcfw::sim {

namespace {

// The vendor libraries a lookup may load directly: a real one must never
// leak into a simulated host.
const char* const kDirectLoadPaths[] = {
    "/usr/lib/libqlsdm.so", "/usr/lib64/libqlsdm-x86_64.so", "/lib/cim/libqlsdm.so",
    "/usr/lib/libemsdm.so", "/usr/lib64/libemsdm.so",        "/lib/cim/libemsdm.so",
    "/usr/lib/bfahbaapi.so", "/usr/lib64/bfahbaapi.so",      "/lib/cim/bfahbaapi.so",
};

bool Under(const std::string& path, const std::string& dir) {
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

}  // namespace

HostPlan PlanHost(const HostDescription& host, const std::string& work) {
    HostPlan plan;
    plan.work = work;
    plan.root = work + "/root";
    plan.package = work + "/package";
    plan.trace = work + "/trace.log";
    plan.records = work + "/engines.log";
    plan.var_vbx_read_only = host.var_vbx_read_only;
    auto place = [&plan](const std::string& path) {
        if (!Under(path, "/var/vbx") && !Under(path, "/sys")) plan.files.emplace_back(path, plan.root + path);
    };
    for (const FileSpec& f : host.files)
        if (!f.path.empty() && f.path[0] == '/') place(f.path);
    for (const LibrarySpec& lib : host.libraries) {
        place(lib.path);
        place(lib.path + ".fixture");
    }
    auto placed = [&plan](const std::string& path) {
        return std::any_of(plan.files.begin(), plan.files.end(), [&](const auto& f) { return f.first == path; });
    };
    std::vector<std::string> hide = host.hidden;
    hide.push_back("/etc/hba.conf");
    hide.insert(hide.end(), std::begin(kDirectLoadPaths), std::end(kDirectLoadPaths));
    for (const std::string& path : hide)
        if (!placed(path)) plan.hidden.push_back(path);
    plan.dirs.emplace_back("/var/vbx", plan.root + "/var/vbx");
    plan.dirs.emplace_back("/sys", plan.root + "/sys");
    return plan;
}

}  // namespace fcfw::sim

// A live count of the adapters discovered so far, for a person watching a
// terminal: "discovering adapters: 12/64" on standard error, redrawn in
// place and erased when discovery ends. Nothing at all when standard error
// is not a terminal, so logs and pipes never see it.
#pragma once

#include <cstddef>

namespace fcfw::console {

class DiscoveryCount {
public:
    DiscoveryCount();   // shown only when standard error is a terminal
    ~DiscoveryCount();  // erases the count
    DiscoveryCount(const DiscoveryCount&) = delete;
    DiscoveryCount& operator=(const DiscoveryCount&) = delete;

    void Show(std::size_t done, std::size_t total);

private:
    bool enabled_;
    bool shown_ = false;
};

}  // namespace fcfw::console

// Asks systemd-logind, through the system bus, to hold back shutdown and
// sleep while a flash engine runs: an interrupted flash can leave an adapter
// unusable. The block lasts as long as the owner lives. A host without the
// bus or without logind, an error reply or no answer in time leave the run
// without a block, as it always was, and nothing is said.
#pragma once

#include <string>

namespace fcfw::component {

class FlashInhibitor {
public:
    // `who` names the program taking the block (fcfw, fcfw-brocade, ...).
    explicit FlashInhibitor(const std::string& who) noexcept;
    ~FlashInhibitor();
    FlashInhibitor(const FlashInhibitor&) = delete;
    FlashInhibitor& operator=(const FlashInhibitor&) = delete;

    // The descriptor whose closing ends the block (close-on-exec), or -1
    // when there is none.
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace fcfw::component

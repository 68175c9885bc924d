#include "ctl/scratch_emulex.h"

#include <fcntl.h>
#include <unistd.h>

namespace fcfw::ctl {

namespace {

// The helpers' complaints (no kit, no images) are the business of "check",
// not of the plan's output: standard error is quiet while the kit is
// prepared.
class StderrQuiet {
public:
    StderrQuiet() : saved_(dup(2)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) (void)dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~StderrQuiet() {
        if (saved_ < 0) return;
        (void)dup2(saved_, 2);
        close(saved_);
    }
    StderrQuiet(const StderrQuiet&) = delete;
    StderrQuiet& operator=(const StderrQuiet&) = delete;

private:
    int saved_;
};

}  // namespace

int ScratchEmulex::PrepareKit() {
    const StderrQuiet quiet;
    return PrepareKitIn({package_, ".", false});
}

}  // namespace fcfw::ctl

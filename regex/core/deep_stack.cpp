#include "regex/core/deep_stack.h"

#include <pthread.h>

#include <cstdio>

namespace fcfw::regex {

namespace {

// Stack bytes reserved per input character. Unoptimised and sanitised builds
// have larger frames and no tail calls, so they need several times more.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr std::size_t kBytesPerChar = 2048;
constexpr std::size_t kGuardMargin = 512 * 1024;
#else
constexpr std::size_t kBytesPerChar = 256;
constexpr std::size_t kGuardMargin = 128 * 1024;
#endif
constexpr std::size_t kMinStack = 4u << 20;
// Stacks are reserved, not committed, so a large one costs only what is used;
// a 32-bit process has far less address space to reserve from.
constexpr std::size_t kMaxStack = sizeof(void*) >= 8 ? (std::size_t{16} << 30) : (std::size_t{1} << 30);

std::size_t StackBytesFor(std::size_t length) {
    if (length >= (kMaxStack - kMinStack) / kBytesPerChar) return kMaxStack;
    return kMinStack + length * kBytesPerChar;
}

struct ThreadJob {
    void (*job)(void*, std::size_t);
    void* arg;
    std::size_t budget;
};

void* RunJob(void* p) {
    auto* t = static_cast<ThreadJob*>(p);
    t->job(t->arg, t->budget);
    return nullptr;
}

// Owns the attribute object for the time it is needed.
class ThreadAttributes {
public:
    ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
    ~ThreadAttributes() {
        if (ok_) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    bool SetStackSize(std::size_t bytes) { return ok_ && pthread_attr_setstacksize(&attr_, bytes) == 0; }
    const pthread_attr_t* Get() const { return &attr_; }

private:
    pthread_attr_t attr_;
    bool ok_ = false;
};

}  // namespace

std::uintptr_t StackLimitBelowCaller(std::size_t budget) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here > budget ? here - budget : 0;
}

bool RunOnLargeStack(std::size_t length, void (*job)(void*, std::size_t), void* arg) {
    // When the address space cannot hold the stack, try smaller ones: the
    // guard then refuses inputs that really need more.
    for (std::size_t bytes = StackBytesFor(length); bytes >= kMinStack; bytes /= 2) {
        ThreadAttributes attributes;
        if (!attributes.SetStackSize(bytes)) continue;
        ThreadJob t{job, arg, bytes - kGuardMargin};
        pthread_t thread;
        if (pthread_create(&thread, attributes.Get(), &RunJob, &t) != 0) continue;
        pthread_join(thread, nullptr);
        return true;
    }
    return false;
}

void ReportSearchTooDeep(std::size_t length) {
    std::fprintf(stderr, "regex: input of %zu characters needs more stack than available; treated as no match\n",
                 length);
}

}  // namespace fcfw::regex

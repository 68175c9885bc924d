// Storage for the nodes of one pattern. Compiling allocates dozens of small
// nodes that all live exactly as long as the pattern, so they are placed one
// after another in blocks (the first inside the pattern itself) and
// destroyed together: a short pattern costs no heap allocation for its nodes.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace fcfw::regex {

template <std::size_t kInlineBytes>
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena() {
        for (Entry* e = last_; e != nullptr; e = e->prev) e->destroy(e + 1);
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            ::operator delete(blocks_);
            blocks_ = next;
        }
    }

    template <class T, class... Args>
    T* Make(Args&&... args) {
        static_assert(alignof(T) <= alignof(Entry), "over-aligned node");
        auto* entry = static_cast<Entry*>(Allocate(sizeof(Entry) + RoundUp(sizeof(T))));
        T* object = new (entry + 1) T(std::forward<Args>(args)...);
        entry->prev = last_;
        entry->destroy = [](void* p) { static_cast<T*>(p)->~T(); };
        last_ = entry;
        return object;
    }

private:
    // Precedes every object: the destruction list, newest first.
    struct alignas(std::max_align_t) Entry {
        Entry* prev;
        void (*destroy)(void*);
    };
    struct alignas(std::max_align_t) Block {
        Block* next;
    };
    static constexpr std::size_t kBlockBytes = 4096;

    static constexpr std::size_t RoundUp(std::size_t n) {
        return (n + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    }

    void* Allocate(std::size_t bytes) {
        if (bytes > left_) {
            const std::size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
            auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
            block->next = blocks_;
            blocks_ = block;
            free_ = reinterpret_cast<unsigned char*>(block + 1);
            left_ = size;
        }
        void* at = free_;
        free_ += bytes;
        left_ -= bytes;
        return at;
    }

    alignas(std::max_align_t) unsigned char inline_[kInlineBytes];
    unsigned char* free_ = inline_;
    std::size_t left_ = kInlineBytes;
    Block* blocks_ = nullptr;
    Entry* last_ = nullptr;
};

}  // namespace fcfw::regex

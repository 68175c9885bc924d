#include "regex/core/repeat_memo.h"

#include <algorithm>
#include <cstdint>

namespace fcfw::regex {

void RepeatMemo::Reset(int origin, std::size_t input_size) {
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(slot_count_) && entries_ != nullptr; ++slot) {
        std::fill_n(entries_.get() + slot * stride_, touched_, Entry{0, 0});
    }
    touched_ = 0;
    std::fill_n(visits_, std::min(slot_count_, kCountedSlots), static_cast<unsigned char>(0));
    origin_ = origin;
    size_ = static_cast<int>(input_size);
}

// Made once per matcher and text, as a rule: a later search from an earlier
// origin may need longer rows. No entry has been touched in this search yet
// (the rows are made before a slot's first use), so nothing moves.
bool RepeatMemo::MakeRows() {
    const std::size_t stride = Needed();
    const std::size_t slots = static_cast<std::size_t>(slot_count_);
    // A 32-bit size cannot count the entries of a long text with many slots.
    const bool fits = slots > 0 && stride <= SIZE_MAX / slots;
    entries_.reset(fits ? static_cast<Entry*>(std::calloc(stride * slots, sizeof(Entry))) : nullptr);
    stride_ = entries_ != nullptr ? stride : 0;
    return entries_ != nullptr;
}

int RepeatMemo::LastUntried(int slot, int at) {
    int found = at;
    while (found >= origin_ && Lower(slot, found) != found) found = Lower(slot, found);
    while (at > found) {
        Entry& e = At(slot, at);
        const int next = at - e.drop;
        e.drop = at - found;
        at = next;
    }
    return found;
}

}  // namespace fcfw::regex

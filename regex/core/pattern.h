// A compiled regular expression: the node chain it owns, its group counts,
// its flags and one matcher of its own for the pattern-level operations.
// Also the two process-wide registries (named patterns, compiled cache),
// separate for each character type.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "regex/core/flags.h"
#include "regex/core/matcher.h"
#include "regex/core/node.h"
#include "regex/core/node_arena.h"

namespace fcfw::regex {

template <class F>
class CompilerT;

template <class F>
class PatternT : public PatternFlags {
public:
    using Char = typename F::Char;
    using String = typename F::String;
    using Node = NodeT<F>;
    using Matcher = MatcherT<F>;
    using Texts = std::vector<String>;

    // Null after a syntax error, which has been reported on standard error.
    // The caller owns the result.
    static PatternT* Compile(const String& text, unsigned int flags = 0);
    // Looks the text up in the compiled cache (the key is the text alone);
    // the cache owns what it returns, until ClearCache.
    static PatternT* CompileCached(const String& text, unsigned int flags = 0);
    static void ClearCache();
    // Makes "{name}" include `text` in later patterns; false (registry
    // unchanged) when the text does not compile.
    static bool DefineNamed(const String& name, const String& text, unsigned int flags = 0);
    static void ClearNamed();

    ~PatternT();
    PatternT(const PatternT&) = delete;
    PatternT& operator=(const PatternT&) = delete;

    // A new matcher over a copy of `text`; the caller owns it and must delete
    // it before this pattern.
    Matcher* NewMatcher(const String& text) const { return new Matcher(this, text); }
    String Source() const { return source_; }
    unsigned int Flags() const { return flags_; }
    // Debug print of the node chain on standard output (narrow engine only).
    template <class G = F, std::enable_if_t<G::kPrintable, int> = 0>
    void Dump() const {
        std::printf("Pattern(%s):\n", source_.c_str());
        if (head_ != nullptr) head_->Print(1);
    }

    // Pattern-level operations, on the pattern's own matcher.
    bool MatchWhole(const String& text);
    Texts FindAll(const String& text);
    String Replace(const String& text, const String& tmpl);
    Texts Split(const String& text, bool keep_empty, unsigned int limit);

    // One-shot forms: compile, run, destroy.
    static bool MatchWhole(const String& pattern_text, const String& text, unsigned int flags);
    static Texts FindAll(const String& pattern_text, const String& text, unsigned int flags);
    static String Replace(const String& pattern_text, const String& text, const String& tmpl, unsigned int flags);
    static Texts Split(const String& pattern_text, const String& text, bool keep_empty, unsigned int limit,
                       unsigned int flags);
    // The n-th match (from 0) and its start, or ("", -1).
    static std::pair<String, int> FindNth(const String& pattern_text, const String& text, int n, unsigned int flags);

    // Read by the matcher.
    const Node* Head() const { return head_; }
    int GroupCount() const { return group_count_; }
    int NoncaptureCount() const { return noncapture_count_; }
    // How many repetitions remember their failed positions (see RepeatMemo).
    int RepeatMemoSlots() const { return repeat_memo_slots_; }

private:
    friend class CompilerT<F>;
    PatternT(const String& text, unsigned int flags) : source_(text), flags_(flags) {}

    // Compiles source_ and creates the pattern's own matcher; false after a
    // syntax error. The one-shot forms run it on a pattern on the stack.
    bool Build();

    // Creates a node owned by this pattern.
    template <class Kind, class... Args>
    Kind* Make(Args&&... args) {
        Kind* node = nodes_.template Make<Kind>(std::forward<Args>(args)...);
        if (std::is_same_v<Kind, typename F::ReferenceNode>) facts_.reads_groups = true;
        node->made_before = last_made_;
        last_made_ = node;
        return node;
    }

    // Room for the nodes of a typical short pattern inside the pattern itself.
    static constexpr std::size_t kInlineNodeBytes = 2560;

    NodeArena<kInlineNodeBytes> nodes_;  // every node, destroyed once
    std::optional<Matcher> matcher_;     // destroyed before the nodes
    Node* head_ = nullptr;
    Node* last_made_ = nullptr;  // newest node; the others through made_before
    PatternFacts facts_;
    String source_;
    int group_count_ = 0;
    int noncapture_count_ = 0;
    int repeat_memo_slots_ = 0;
    unsigned int flags_;
};

}  // namespace fcfw::regex

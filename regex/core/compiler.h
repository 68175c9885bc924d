// Turns a pattern text into a node chain: single-pass recursive descent, one
// level per group and per "|" within a group. This is the grammar of
// sequences and groups; the readers beside it read the smaller pieces
// (quantifiers, escapes, quoted text, look-behinds, back-references,
// character classes), and memo_safety.h decides which repetitions remember.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "regex/core/all_nodes.h"
#include "regex/core/class_parser.h"
#include "regex/core/escape_reader.h"
#include "regex/core/flags.h"
#include "regex/core/look_behind_reader.h"
#include "regex/core/memo_safety.h"
#include "regex/core/parse_cursor.h"
#include "regex/core/pattern.h"
#include "regex/core/quantifier_reader.h"

namespace fcfw::regex {

// LookUpNamed fills out with a registered pattern's text and flags, and ParseNamedReference treats
// a false result as an unknown name.
template <class F>
struct NamedPattern;
template <class F>
bool LookUpNamed(const typename F::String& name, NamedPattern<F>& out);

// Compiles one PatternT in place, filling its head_, group_count_, noncapture_count_ and
// repeat_memo_slots_. Every node is built through Make, so memo_safety_ has seen each one before
// slots are assigned. cur_ is pointed at a named pattern's text while that text is inlined.
template <class F>
class CompilerT {
    using Char = typename F::Char;
    using String = typename F::String;
    using Node = NodeT<F>;

public:
    // classes_ keeps a reference to cur_, which is declared before it and so is constructed first.
    explicit CompilerT(PatternT<F>& pattern) : pattern_(pattern), classes_(cur_) {
        cur_.text = &pattern.source_;
        cur_.flags = pattern.flags_;
    }

    // On failure head_ is left unset. The top chain starts with a SubStartNode and always has a
    // last node, so the EndNode can be linked straight after it. Slots are assigned only once the
    // whole chain exists.
    bool Run() {
        if (cur_.Has(PatternFlags::LiteralPattern)) return BuildLiteral();
        Chain body;
        if (!ParseSequence(Context::kTop, Enclosing{}, body)) return false;
        pattern_.head_ = Make<typename F::StartNode>();
        pattern_.head_->next = body.first;
        body.last->next = Make<typename F::EndNode>();
        pattern_.repeat_memo_slots_ = memo_safety_.AssignSlots();
        return true;
    }

private:
    struct Chain {
        Node* first = nullptr;
        Node* last = nullptr;
    };
    // These are the three ways ParseSequence opens a frame: for the whole text, for a group just
    // after "(", or for the right side of a "|".
    enum class Context { kTop, kGroup, kAlternative };
    enum class Kind { kTop, kCapture, kNonCapture, kLookAhead, kNegativeLookAhead, kAtomic, kAlternative };
    // What an alternative needs to know about the construct it belongs to.
    struct Enclosing {
        int index = 0;
        bool has_index = false;  // a capturing or non-capturing group
        bool in_group = false;   // ends at a ")" rather than at the end of the text
    };
    // One sequence being parsed.
    struct Frame {
        Kind kind = Kind::kTop;
        int index = 0;
        // This holds cur_.flags on entry and is restored when the frame ends, so that "(?i)"
        // inside a group stops at the group's ")".
        unsigned int saved_flags = 0;
        Enclosing outer;
        // first is the frame's head node and is replaced by an OrNode on each "|"; tail is the
        // last node appended.
        Node* first = nullptr;
        Node* tail = nullptr;
    };
    enum class Opened { kBody, kDone, kFailed };

    // Every node this class creates passes through here, so memo_safety_ is told of each one.
    template <class K, class... Args>
    K* Make(Args&&... args) {
        K* node = pattern_.template Make<K>(std::forward<Args>(args)...);
        memo_safety_.Note(node);
        return node;
    }
    Node* Accept() { return Make<typename F::AcceptNode>(); }
    bool Folding() const { return cur_.Has(PatternFlags::CaseFold); }
    // An alternative inherits whether its construct ends at ")"; any other frame except the top is
    // a group. In "(a|b)" the frame for b is a kAlternative whose outer.in_group is true, so its
    // ")" closes it.
    bool InGroup(const Frame& f) const {
        return f.kind == Kind::kAlternative ? f.outer.in_group : f.kind != Kind::kTop;
    }

    // The whole source becomes one quote node with no parsing. The count of 1 is the single number
    // a parsed top level takes.
    bool BuildLiteral() {
        Node* quote = Folding() ? static_cast<Node*>(Make<typename F::CIQuoteNode>(cur_.Source()))
                                : static_cast<Node*>(Make<typename F::QuoteNode>(cur_.Source()));
        pattern_.head_ = Make<typename F::StartNode>();
        pattern_.head_->next = quote;
        quote->next = Make<typename F::EndNode>();
        pattern_.group_count_ = 1;
        return true;
    }

    // ---- sequences -------------------------------------------------------

    bool ParseSequence(Context context, const Enclosing& outer, Chain& out) {
        Frame f;
        // This reserves the next group number, which alternatives and special groups give back
        // below. For "(a)(?:b)" the top takes 0, "(a)" takes 1, and "(?:b)" ends with index -1.
        f.index = pattern_.group_count_++;
        f.saved_flags = cur_.flags;
        f.outer = outer;
        if (context == Context::kTop) {
            f.first = Make<typename F::SubStartNode>();
        } else if (context == Context::kAlternative) {
            --pattern_.group_count_;
            f.kind = Kind::kAlternative;
            // Inside a numbered group each alternative opens with the same group head as the left
            // branch; elsewhere it opens like a top level.
            f.first = outer.has_index ? static_cast<Node*>(Make<typename F::GroupHeadNode>(outer.index))
                                      : static_cast<Node*>(Make<typename F::SubStartNode>());
        } else if (!cur_.PeekIs('?')) {
            f.kind = Kind::kCapture;
            f.first = Make<typename F::GroupHeadNode>(f.index);
        } else {
            cur_.Next();
            --pattern_.group_count_;
            const Opened opened = OpenSpecialGroup(f, out);
            // kDone leaves the finished piece in out and succeeds without reading a body; kFailed
            // fails.
            if (opened != Opened::kBody) return opened == Opened::kDone;
        }
        f.tail = f.first;
        return ParseTokens(f, out);
    }

    // After "(?": decides the construct; kDone when it is complete already.
    Opened OpenSpecialGroup(Frame& f, Chain& out) {
        if (cur_.PeekIs('=') || cur_.PeekIs('!')) {
            f.kind = cur_.Next() == Char('=') ? Kind::kLookAhead : Kind::kNegativeLookAhead;
            f.first = Make<typename F::SubStartNode>();
            return Opened::kBody;
        }
        // ReadLookBehind reads the look-behind body as text, which is handed to the node as is, so
        // this group never reaches ParseTokens.
        if (cur_.PeekIs('<') && (cur_.PeekIs('=', 1) || cur_.PeekIs('!', 1))) {
            cur_.Next();
            const bool positive = cur_.Next() == Char('=');
            String text;
            if (!ReadLookBehind(cur_, text)) return Opened::kFailed;
            Node* behind = Make<typename F::LookBehindNode>(text, positive);
            out = Chain{behind, behind};
            return Opened::kDone;
        }
        if (cur_.PeekIs('>')) {
            cur_.Next();
            f.kind = Kind::kAtomic;
            f.first = Make<typename F::SubStartNode>();
            return Opened::kBody;
        }
        return ReadFlagLetters(f, out);
    }

    // "(?" flag letters, then ":" (a non-capturing group under the new flags)
    // or ")" (the flags change to the end of the enclosing group).
    Opened ReadFlagLetters(Frame& f, Chain& out) {
        // Letters change cur_.flags at once, so the body of a ":" group parses under them while
        // f.saved_flags still holds the old value for CloseGroup. For example, "(?i-m:" sets
        // CaseFold and clears LineAnchors, while a second "-" maps to no flag and is reported.
        bool turn_off = false;
        for (;;) {
            if (cur_.AtEnd()) {
                cur_.Report();
                return Opened::kFailed;
            }
            const Char c = cur_.Peek();
            if (c == Char(':')) {
                cur_.Next();
                f.kind = Kind::kNonCapture;
                // Non-capturing groups are numbered -1, -2, ... in the order they open.
                f.index = -(++pattern_.noncapture_count_);
                f.first = Make<typename F::GroupHeadNode>(f.index);
                return Opened::kBody;
            }
            if (c == Char(')')) {
                cur_.Next();
                // The ")" form leaves the changed flags in place. An empty positive look-behind is
                // returned so that the caller still has a node to link.
                Node* empty = Make<typename F::LookBehindNode>(String(), true);
                out = Chain{empty, empty};
                return Opened::kDone;
            }
            const unsigned int flag = FlagOfLetter(c);
            if (c == Char('-') && !turn_off) {
                turn_off = true;
            } else if (flag != 0) {
                cur_.flags = turn_off ? (cur_.flags & ~flag) : (cur_.flags | flag);
            } else {
                cur_.Report();  // the offending character is not consumed
                return Opened::kFailed;
            }
            cur_.Next();
        }
    }

    static unsigned int FlagOfLetter(Char c) {
        if (c == Char('i')) return PatternFlags::CaseFold;
        if (c == Char('m')) return PatternFlags::LineAnchors;
        if (c == Char('s')) return PatternFlags::DotMatchesBreaks;
        if (c == Char('d')) return PatternFlags::LfOnlyDot;
        return 0;
    }

    // After an error the loop still reads one more character before it gives
    // up, and a group body that reaches the end of the text reports again:
    // the later reports of a failed compile depend on it. A named reference
    // whose inlined text fails is the exception: it fails at once, so the
    // enclosing construct reports with the caret still under its "}".
    bool ParseTokens(Frame& f, Chain& out) {
        while (!cur_.AtEnd()) {
            const Char c = cur_.Next();
            if (cur_.error) return false;
            if (c == Char('|')) {
                ParseAlternation(f);
            } else if (c == Char(')')) {
                if (InGroup(f)) return CloseGroup(f, out);
                cur_.Report();
            } else if (!ParseItem(c, f) && inlined_failed_) {
                inlined_failed_ = false;
                return false;
            }
        }
        return EndOfText(f, out);
    }

    // Only the top level or a top-level alternative gets past the first check. The trailing Accept
    // gives a right alternative an end node that ParseAlternation then links to the joint. Any
    // earlier report still fails the compile here.
    bool EndOfText(Frame& f, Chain& out) {
        if (InGroup(f)) {
            cur_.Report();  // the ")" is missing
            return false;
        }
        if (f.kind == Kind::kAlternative) Append(f, Accept());
        cur_.flags = f.saved_flags;
        if (cur_.error) return false;
        out = Chain{f.first, f.tail};
        return true;
    }

    static void Append(Frame& f, Node* node) {
        f.tail->next = node;
        f.tail = node;
    }

    // "|": the rest of the enclosing construct becomes the right alternative.
    bool ParseAlternation(Frame& f) {
        // For "ab|cd", the left chain ends in a new Accept and the rest, "cd", is parsed as a
        // right alternative. Both branches then lead to a shared Accept, the frame's head becomes
        // an OrNode over the two, and parsing continues after that joint.
        Node* left_end = Accept();
        f.tail->next = left_end;
        Enclosing for_right = f.outer;
        // A right alternative that meets another "|" passes its inherited outer on unchanged, so
        // in "(a|b|c)" every branch refers to the same group.
        if (f.kind != Kind::kAlternative) {
            for_right.index = f.index;
            for_right.has_index = f.kind == Kind::kCapture || f.kind == Kind::kNonCapture;
            for_right.in_group = InGroup(f);
        }
        Chain right;
        if (!ParseSequence(Context::kAlternative, for_right, right)) return false;
        f.first = Make<typename F::OrNode>(f.first, right.first);
        Node* joint = Accept();
        left_end->next = joint;
        right.last->next = joint;
        f.tail = joint;
        return true;
    }

    bool CloseGroup(Frame& f, Chain& out) {
        switch (f.kind) {
            case Kind::kAlternative:
                --cur_.position;  // the group body reads the ")" itself
                Append(f, Accept());
                out = Chain{f.first, f.tail};
                break;
            case Kind::kLookAhead:
            case Kind::kNegativeLookAhead: {
                Append(f, Accept());
                // The look-ahead body, ending in Accept, becomes the sub-chain of a single node;
                // true marks "(?=" and false marks "(?!".
                Node* ahead = Make<typename F::LookAheadNode>(f.first, f.kind == Kind::kLookAhead);
                out = Chain{ahead, ahead};
                break;
            }
            case Kind::kAtomic: {
                Append(f, Accept());
                Append(f, Accept());  // ends the repeated sub-chain
                // An atomic group is a possessive repeat of exactly one pass.
                Node* once = Make<typename F::PossessiveQuantifierNode>(f.first, 1, 1);
                out = Chain{once, once};
                break;
            }
            // Capturing and non-capturing groups close with their tail node and may take a
            // quantifier. After a look-ahead or an atomic group, a following "*", "+" or "?"
            // reaches ParseItem and is reported as having nothing to repeat.
            default:
                Append(f, Make<typename F::GroupTailNode>(f.index));
                out = ParseGroupQuantifier(f.first, f.tail, f.index);
                break;
        }
        cur_.flags = f.saved_flags;
        return true;
    }

    // ---- atoms -------------------------------------------------------------

    bool ParseItem(Char c, Frame& f) {
        if (c == Char('(')) {
            Chain group;
            if (!ParseSequence(Context::kGroup, Enclosing{}, group)) {
                cur_.Report();
                return false;
            }
            f.tail->next = group.first;
            f.tail = group.last;
            return true;
        }
        if (c == Char('{')) return ParseNamedReference(f);
        if (IsOneOf(c, "*+?]}")) {
            cur_.Report();  // nothing to repeat, or a stray closing bracket
            return false;
        }
        Node* atom = ParseAtom(c);
        if (atom == nullptr) return false;
        Append(f, ParseAtomQuantifier(atom));
        return true;
    }

    static bool IsOneOf(Char c, const char* set) {
        for (const char* p = set; *p != '\0'; ++p) {
            if (c == Char(*p)) return true;
        }
        return false;
    }

    Node* ParseAtom(Char c) {
        // Under LineAnchors, "^" and "$" become line anchors; otherwise they are input anchors,
        // and "$" makes the same EndOfInputNode(false) as "\z".
        const bool lines = cur_.Has(PatternFlags::LineAnchors);
        if (c == Char('^')) {
            return lines ? static_cast<Node*>(Make<typename F::StartOfLineNode>())
                         : static_cast<Node*>(Make<typename F::StartOfInputNode>());
        }
        if (c == Char('$')) {
            return lines ? static_cast<Node*>(Make<typename F::EndOfLineNode>())
                         : static_cast<Node*>(Make<typename F::EndOfInputNode>(false));
        }
        if (c == Char('.')) return MakeDot();
        if (c == Char('[')) return MakeClass(classes_.ParseBracketClass(), false);
        if (c == Char('\\')) return ParseEscapedAtom();
        if (Folding()) return Make<typename F::CICharNode>(c);
        return Make<typename F::CharNode>(c);
    }

    // The dot is an inverted class of the characters it excludes: "\n" and "\r" by default, only
    // "\n" under LfOnlyDot, and nothing under DotMatchesBreaks. It is never built as the
    // case-folding class.
    Node* MakeDot() {
        CharSet excluded;
        if (!cur_.Has(PatternFlags::DotMatchesBreaks)) {
            excluded.Add('\n');
            if (!cur_.Has(PatternFlags::LfOnlyDot)) excluded.Add('\r');
        }
        return Make<typename F::ClassNode>(excluded, true);
    }

    // Bracket classes arrive with any "^" already applied to the set, so they pass false; escape
    // sets such as "\D" pass their negated flag instead.
    Node* MakeClass(const CharSet& set, bool inverted) {
        if (Folding()) return Make<typename F::CIClassNode>(set, inverted);
        return Make<typename F::ClassNode>(set, inverted);
    }

    Node* ParseEscapedAtom() {
        using Atom = EscapedAtom<F>;
        Atom atom = ReadEscapedAtom(cur_, classes_, pattern_.group_count_);
        switch (atom.kind) {
            case Atom::kAnchor: return MakeAnchor(atom.letter);
            case Atom::kReference: return Make<typename F::ReferenceNode>(atom.group);
            case Atom::kQuote:
                if (Folding()) return Make<typename F::CIQuoteNode>(atom.text);
                return Make<typename F::QuoteNode>(atom.text);
            case Atom::kSet: return MakeClass(atom.set, atom.negated);
            case Atom::kChar: return Make<typename F::CharNode>(atom.ch);  // exact even under CaseFold
            case Atom::kFailed: break;
        }
        return nullptr;
    }

    // "\A", "\b", "\B", "\G", "\z" or "\Z".
    Node* MakeAnchor(Char d) {
        if (d == Char('A')) return Make<typename F::StartOfInputNode>();
        if (d == Char('b') || d == Char('B')) return Make<typename F::WordBoundaryNode>(d == Char('b'));
        if (d == Char('G')) return Make<typename F::EndOfMatchNode>();
        return Make<typename F::EndOfInputNode>(d == Char('Z'));
    }

    // ---- quantifiers ---------------------------------------------------------

    Node* ParseAtomQuantifier(Node* atom) {
        // Without a quantifier the bare atom is appended. With one, an Accept ends the atom's
        // sub-chain and the loop node takes the atom's place in the chain.
        Repeat rep;
        if (!ReadQuantifier(cur_, rep)) return atom;
        atom->next = Accept();
        if (rep.type == kReluctantLoop) return Make<typename F::LazyQuantifierNode>(atom, rep.min, rep.max);
        if (rep.type == kPossessiveLoop) return Make<typename F::PossessiveQuantifierNode>(atom, rep.min, rep.max);
        return Make<typename F::GreedyQuantifierNode>(atom, rep.min, rep.max);
    }

    // At a group's ")": a repeated group becomes prologue + loop node.
    Chain ParseGroupQuantifier(Node* first, Node* tail, int index) {
        Repeat rep;
        if (!ReadQuantifier(cur_, rep)) return Chain{first, tail};
        Node* prologue = Make<typename F::GroupLoopPrologueNode>(index);
        Node* loop = Make<typename F::GroupLoopNode>(first, rep.min, rep.max, index, rep.type);
        prologue->next = loop;
        tail->next = loop;
        return Chain{prologue, loop};
    }

    // ---- named patterns --------------------------------------------------------

    static bool IsNameStart(Char c) {
        return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) || c == Char('_');
    }
    // A valid name has at least two characters: a letter or "_" first, then letters, digits or
    // "_". So "a1" passes, while "x" and "1a" fail.
    static bool ValidName(const String& name) {
        if (name.size() < 2 || !IsNameStart(name[0])) return false;
        return std::all_of(name.begin() + 1, name.end(), [](Char c) { return IsNameStart(c) || IsDigitChar<F>(c); });
    }

    // "{name}": the registered text is compiled in place, its groups
    // continuing the numbering. Inlining a name that is already being inlined
    // is an error: it would never end.
    bool ParseNamedReference(Frame& f) {
        // position is just after the "{", and the name is the text up to the first "}", which must
        // exist.
        const int close = cur_.Find('}', cur_.position, cur_.Length());
        if (close < 0) {
            cur_.Report();
            return false;
        }
        const String name = cur_.Source().substr(static_cast<std::size_t>(cur_.position),
                                                 static_cast<std::size_t>(close - cur_.position));
        NamedPattern<F> named;
        if (!ValidName(name) || !LookUpNamed<F>(name, named) ||
            std::find(inlining_.begin(), inlining_.end(), name) != inlining_.end()) {
            cur_.Report();
            return false;
        }
        const String* saved_source = cur_.text;
        const unsigned int saved_flags = cur_.flags;
        cur_.text = &named.text;
        cur_.position = 0;
        cur_.flags = named.flags;
        // The inlined top level would take a number, so giving one back first lets inner groups
        // continue the count. With "(a){n}" and n registered as "(b)", the inlined group is number
        // 2.
        --pattern_.group_count_;  // the inlined top level takes no number
        inlining_.push_back(name);
        Chain inlined;
        const bool ok = ParseSequence(Context::kTop, Enclosing{}, inlined);
        inlining_.pop_back();
        cur_.text = saved_source;
        cur_.position = close + 1;
        cur_.flags = saved_flags;
        // A report inside the inlined text also counts as failure, and inlined_failed_ makes
        // ParseTokens return at once.
        if (!ok || cur_.error) {
            inlined_failed_ = true;
            return false;
        }
        f.tail->next = inlined.first;
        f.tail = inlined.last;
        return true;
    }

    PatternT<F>& pattern_;
    ParseCursor<F> cur_;
    ClassParserT<F> classes_;
    std::vector<String> inlining_;  // names being inlined on the current path
    bool inlined_failed_ = false;   // the last named reference failed in its inlined text
    // This sees every node through Make, and Run asks it for the pattern's repeat memo slots once
    // the chain is complete.
    MemoSafetyT<F> memo_safety_;
};

}  // namespace fcfw::regex

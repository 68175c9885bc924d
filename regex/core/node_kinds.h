// The list of node kinds, used to declare each variant's concrete node
// classes from the engine templates: X(kind name, template).
#pragma once

// An expansion site supplies X as a two-argument macro and gets one call per entry, in this order,
// so a kind is added or removed for every such site by editing this list alone; it holds 27 kinds.
// A kind added here whose walk reads state besides the position (captures, counters, the match
// origin) must also be tested in MemoSafetyT's ReadsMoreThanPosition, or greedy one-character
// repetitions in patterns using it would get memo slots that skip positions which could still
// succeed.
#define FCFW_REGEX_NODE_KINDS(X)                       \
    X(Start, StartNodeT)                               \
    X(End, EndNodeT)                                   \
    X(Accept, AcceptNodeT)                             \
    X(SubStart, SubStartNodeT)                         \
    X(Char, CharNodeT)                                 \
    X(CIChar, CICharNodeT)                             \
    X(Class, ClassNodeT)                               \
    X(CIClass, CIClassNodeT)                           \
    X(Quote, QuoteNodeT)                               \
    X(CIQuote, CIQuoteNodeT)                           \
    X(Or, OrNodeT)                                     \
    X(LookAhead, LookAheadNodeT)                       \
    X(LookBehind, LookBehindNodeT)                     \
    X(StartOfLine, StartOfLineNodeT)                   \
    X(EndOfLine, EndOfLineNodeT)                       \
    X(StartOfInput, StartOfInputNodeT)                 \
    X(EndOfInput, EndOfInputNodeT)                     \
    X(WordBoundary, WordBoundaryNodeT)                 \
    X(EndOfMatch, EndOfMatchNodeT)                     \
    X(Reference, ReferenceNodeT)                       \
    X(GroupHead, GroupHeadNodeT)                       \
    X(GroupTail, GroupTailNodeT)                       \
    X(GreedyQuantifier, GreedyQuantifierNodeT)         \
    X(LazyQuantifier, LazyQuantifierNodeT)             \
    X(PossessiveQuantifier, PossessiveQuantifierNodeT) \
    X(GroupLoopPrologue, GroupLoopPrologueNodeT)       \
    X(GroupLoop, GroupLoopNodeT)

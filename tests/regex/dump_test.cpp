// The narrow debug dump, byte for byte: every node line carries the node
// class's run-time type name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "regex/narrow/nodes.h"
#include "regex/narrow/pattern.h"

namespace {

// EXPECT_NE reports a failed compile, and the null check then yields an empty dump instead of a
// crash; fflush pushes buffered stdout into the capture before it is read.
std::string DumpOf(const std::string& text, unsigned flags = 0) {
    std::unique_ptr<Pattern> p(Pattern::Compile(text, flags));
    EXPECT_NE(p, nullptr);
    testing::internal::CaptureStdout();
    if (p) p->Dump();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Each node is named by its mangled type name, which is the length of the class name followed by
// the name, so "12NFAStartNode" is NFAStartNode.
TEST(Dump, AlternationPrintsTheRestUnderBothBranches) {
    EXPECT_EQ(DumpOf("a|b"),
              "Pattern(a|b):\n"
              "  12NFAStartNode\n"
              "  9NFAOrNode\n"
              "    one\n"
              "      15NFASubStartNode\n"
              "      11NFACharNode(0x61)\n"
              "      13NFAAcceptNode\n"
              "      13NFAAcceptNode\n"
              "      10NFAEndNode\n"
              "    two\n"
              "      15NFASubStartNode\n"
              "      11NFACharNode(0x62)\n"
              "      13NFAAcceptNode\n"
              "      13NFAAcceptNode\n"
              "      10NFAEndNode\n");
}

// max=2147483647, the largest 32-bit int, is printed for the open upper bound of "*" and "+"; the
// lazy "+?" prints its body under "inner".
TEST(Dump, RepetitionNodes) {
    EXPECT_EQ(DumpOf("(a)*x+?"),
              "Pattern((a)*x+?):\n"
              "  12NFAStartNode\n"
              "  15NFASubStartNode\n"
              "  24NFAGroupLoopPrologueNode(gi=1)\n"
              "  16NFAGroupLoopNode(gi=1, min=0, max=2147483647, type=greedy)\n"
              "  21NFALazyQuantifierNode(min=1, max=2147483647)\n"
              "    inner\n"
              "      11NFACharNode(0x78)\n"
              "      13NFAAcceptNode\n"
              "  10NFAEndNode\n");
}

// The byte 0xff prints sign-extended as 0xFFFFFFFF, and "." prints as an inverted class of two
// values.
TEST(Dump, ClassesAnchorsAndLookArounds) {
    EXPECT_EQ(DumpOf("\xff.(?=q)\\Z(?i)[ab](?<=b)"),
              "Pattern(\xff.(?=q)\\Z(?i)[ab](?<=b)):\n"
              "  12NFAStartNode\n"
              "  15NFASubStartNode\n"
              "  11NFACharNode(0xFFFFFFFF)\n"
              "  12NFAClassNode(2 vals, inv=true)\n"
              "  16NFALookAheadNode(pos=true)\n"
              "    15NFASubStartNode\n"
              "    11NFACharNode(0x71)\n"
              "    13NFAAcceptNode\n"
              "  17NFAEndOfInputNode(term=true)\n"
              "  17NFALookBehindNode(str=, pos=true)\n"
              "  17NFALookBehindNode(str=b, pos=true)\n"
              "  10NFAEndNode\n");
}

// Builds nodes directly, so the kind queries are checked without compiling a pattern.
TEST(Dump, NodeKindsAnswerTheirQueries) {
    NFAGroupHeadNode head(1);
    NFAStartOfInputNode start;
    NFACharNode c('a');
    EXPECT_TRUE(head.IsGroupHead());
    EXPECT_FALSE(head.IsStartOfInput());
    EXPECT_TRUE(start.IsStartOfInput());
    EXPECT_FALSE(c.IsGroupHead());
    // NFANode is polymorphic, so typeid through a base reference gives the dynamic type, which is
    // the name the dump prints.
    const NFANode& as_base = c;
    EXPECT_STREQ(typeid(as_base).name(), "11NFACharNode");
}

}  // namespace

// The narrow variant: 8-bit text in std::string, node classes NFA...Node
// with a debug Print.
#pragma once

#include "regex/core/char_traits.h"
#include "regex/core/node_kinds.h"

#define FCFW_REGEX_DECLARE_NARROW(Name, Template) class NFA##Name##Node;
FCFW_REGEX_NODE_KINDS(FCFW_REGEX_DECLARE_NARROW)
#undef FCFW_REGEX_DECLARE_NARROW

namespace fcfw::regex {

struct NarrowNodeExtras {
    virtual ~NarrowNodeExtras() = default;
    // Writes the node's line, then what follows it, on standard output.
    virtual void Print(int level) const = 0;
};

struct NarrowFamily : NarrowCharTraits {
    static constexpr bool kPrintable = true;
    using NodeExtras = NarrowNodeExtras;
#define FCFW_REGEX_NARROW_ALIAS(Name, Template) using Name##Node = ::NFA##Name##Node;
    FCFW_REGEX_NODE_KINDS(FCFW_REGEX_NARROW_ALIAS)
#undef FCFW_REGEX_NARROW_ALIAS
};

}  // namespace fcfw::regex

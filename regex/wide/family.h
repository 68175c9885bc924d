// The wide variant: wchar_t text in std::wstring, node classes NFA...UNode,
// no debug Print.
#pragma once

#include "regex/core/char_traits.h"
#include "regex/core/node_kinds.h"

#define FCFW_REGEX_DECLARE_WIDE(Name, Template) class NFA##Name##UNode;
FCFW_REGEX_NODE_KINDS(FCFW_REGEX_DECLARE_WIDE)
#undef FCFW_REGEX_DECLARE_WIDE

namespace fcfw::regex {

struct WideNodeExtras {
    virtual ~WideNodeExtras() = default;
};

struct WideFamily : WideCharTraits {
    static constexpr bool kPrintable = false;
    using NodeExtras = WideNodeExtras;
#define FCFW_REGEX_WIDE_ALIAS(Name, Template) using Name##Node = ::NFA##Name##UNode;
    FCFW_REGEX_NODE_KINDS(FCFW_REGEX_WIDE_ALIAS)
#undef FCFW_REGEX_WIDE_ALIAS
};

}  // namespace fcfw::regex

// The wide node classes, thin final classes over the engine templates.
#pragma once

#include "regex/core/all_nodes.h"
#include "regex/wide/family.h"

using NFAUNode = fcfw::regex::NodeT<fcfw::regex::WideFamily>;
using NFAQuantifierUNode = fcfw::regex::QuantifierNodeT<fcfw::regex::WideFamily>;

// Makes each wide node kind a final class that inherits the engine template's constructors; unlike
// the narrow classes, it adds no Print override, since WideNodeExtras declares none.
#define FCFW_REGEX_DEFINE_WIDE(Name, Template)                                             \
    class NFA##Name##UNode final : public fcfw::regex::Template<fcfw::regex::WideFamily> { \
    public:                                                                                \
        using fcfw::regex::Template<fcfw::regex::WideFamily>::Template;                    \
    };
FCFW_REGEX_NODE_KINDS(FCFW_REGEX_DEFINE_WIDE)
#undef FCFW_REGEX_DEFINE_WIDE

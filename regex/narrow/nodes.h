// The narrow node classes. Each is a thin final class over the engine
// template, so that its run-time type name (shown by Print, e.g.
// "11NFACharNode") is the class's own.
#pragma once

#include "regex/core/all_nodes.h"
#include "regex/narrow/family.h"

using NFANode = fcfw::regex::NodeT<fcfw::regex::NarrowFamily>;
using NFAQuantifierNode = fcfw::regex::QuantifierNodeT<fcfw::regex::NarrowFamily>;

#define FCFW_REGEX_DEFINE_NARROW(Name, Template)                                            \
    class NFA##Name##Node final : public fcfw::regex::Template<fcfw::regex::NarrowFamily> { \
    public:                                                                                 \
        using fcfw::regex::Template<fcfw::regex::NarrowFamily>::Template;                   \
        void Print(int level) const override { this->PrintSelf(level); }                    \
    };
FCFW_REGEX_NODE_KINDS(FCFW_REGEX_DEFINE_NARROW)
#undef FCFW_REGEX_DEFINE_NARROW

// The narrow regular-expression engine: Pattern (compiled expression) and
// Matcher (its match state) over std::string. Syntax: docs/regex.md.
#pragma once

#include "regex/core/pattern.h"
#include "regex/narrow/family.h"

using Pattern = fcfw::regex::PatternT<fcfw::regex::NarrowFamily>;
using Matcher = fcfw::regex::MatcherT<fcfw::regex::NarrowFamily>;

extern template class fcfw::regex::PatternT<fcfw::regex::NarrowFamily>;

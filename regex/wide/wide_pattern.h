// The wide regular-expression engine: WidePattern and WideMatcher over
// std::wstring. Same syntax as the narrow one, plus a four-digit "\x" form.
#pragma once

#include "regex/core/pattern.h"
#include "regex/wide/family.h"

using WidePattern = fcfw::regex::PatternT<fcfw::regex::WideFamily>;
using WideMatcher = fcfw::regex::MatcherT<fcfw::regex::WideFamily>;

extern template class fcfw::regex::PatternT<fcfw::regex::WideFamily>;

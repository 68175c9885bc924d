/*
 * Instantiates PatternT for the wide family once, behind wide_pattern.h's extern declaration.
 */
#include "regex/wide/wide_pattern.h"

#include "regex/core/pattern_impl.h"
#include "regex/wide/wide_nodes.h"

template class fcfw::regex::PatternT<fcfw::regex::WideFamily>;

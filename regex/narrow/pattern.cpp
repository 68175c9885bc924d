/*
 * Instantiates PatternT for the narrow family once, behind pattern.h's extern declaration.
 */
#include "regex/narrow/pattern.h"

#include "regex/core/pattern_impl.h"
#include "regex/narrow/nodes.h"

template class fcfw::regex::PatternT<fcfw::regex::NarrowFamily>;

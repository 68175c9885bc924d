// Every node template, for the files that declare a variant's node classes.
#pragma once

#include "regex/core/anchor_nodes.h"
#include "regex/core/char_nodes.h"
#include "regex/core/control_nodes.h"
#include "regex/core/group_loop_nodes.h"
#include "regex/core/group_nodes.h"
#include "regex/core/quantifier_nodes.h"

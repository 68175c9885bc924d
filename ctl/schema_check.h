// The reference file against the schema this source tree ships
// (docs/reference.xsd, built into the program).
#pragma once

#include <string>

#include "ctl/finding.h"

struct _xmlDoc;

namespace fcfw::ctl {

// One finding per schema violation, each with its line.
Findings SchemaFindings(_xmlDoc* doc, const std::string& file);

}  // namespace fcfw::ctl

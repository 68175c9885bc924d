// The benchmark programs register themselves here; names are
// "<System|General|Scaling>/<work>/<engine>", which the report reads back.
#pragma once

namespace bench {

void RegisterSystemWork();
void RegisterGeneralWork();

// The quick regression check (check.cpp); returns the exit status.
int RunCheck(const char* program);

}  // namespace bench

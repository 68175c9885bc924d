// The benchmark programs register themselves here; names are
// "<System|General>/<work>/<engine>", which the report reads back.
#pragma once

namespace bench {

void RegisterSystemWork();
void RegisterGeneralWork();

}  // namespace bench

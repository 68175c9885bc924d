// The adapters of a run as the history keeps them.
#pragma once

#include "component/history/history_entry.h"

class FcHbaAdapter;

namespace fcfw::component::history {

// What the scan shows of an adapter beyond its inventory record: name,
// serial number, port WWNs and, when the vendor identity gave one, the PCI
// location.
HistoryAdapter ScannedAdapter(const FcHbaAdapter& adapter);

}  // namespace fcfw::component::history

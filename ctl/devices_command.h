// fcfwctl devices: every adapter of the host, as a table or as JSON.
#pragma once

#include <string>
#include <vector>

#include "ctl/adapter_listing.h"
#include "ctl/command_outcome.h"

namespace fcfw::ctl {

Outcome RunDevices();

// The keys that tell one adapter from another, named as in DevicesJson: what
// other documents carry to be joined with it.
Json AdapterIdentityJson(const AdapterView& adapter);

Json DevicesJson(const std::vector<AdapterView>& adapters);
std::string DevicesTable(const std::vector<AdapterView>& adapters);

}  // namespace fcfw::ctl

// fcfwctl devices: every adapter of the host, as a table or as JSON.
#pragma once

#include <string>
#include <vector>

#include "ctl/adapter_listing.h"
#include "ctl/json_output.h"

namespace fcfw::ctl {

int RunDevices(bool json);

Json DevicesJson(const std::vector<AdapterView>& adapters);
std::string DevicesTable(const std::vector<AdapterView>& adapters);

}  // namespace fcfw::ctl

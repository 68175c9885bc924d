// The host's Fibre Channel adapters as an ordered list of flat records.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "hba/discovered_adapter.h"

class AdapterInventory {
public:
    // Finds every adapter the host's FC-HBA libraries report and appends one
    // record per adapter. Always returns 1. `progress`, when given, hears
    // (records made, adapters found) after each record.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;
    int Scan(const Progress& progress = Progress());

    std::size_t Count() const { return records_.size(); }
    const DiscoveredAdapter& At(std::size_t i) const { return records_.at(i); }
    void Append(const DiscoveredAdapter& record) { records_.push_back(record); }

    // The PCI vendor and device IDs ("%.4x%.4x") of the sysfs device at the
    // given location whose subsystem files name both IDs, or "N/A".
    static std::string LookupPciId(unsigned domain, unsigned bus, unsigned function,
                                   unsigned first, unsigned second);

private:
    std::vector<DiscoveredAdapter> records_;
};

// The host's Fibre Channel adapters as an ordered list of flat records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hba/discovered_adapter.h"

class FcHbaAdapter;

class AdapterInventory {
public:
    // Sees each adapter object next to the record made of it, in order, while
    // the registry is still loaded: for tools that show more than the record.
    using ScanObserver = std::function<void(const FcHbaAdapter&, const DiscoveredAdapter&)>;

    // Finds every adapter the host's FC-HBA libraries report and appends one
    // record per adapter. Always returns 1. `progress`, when given, hears
    // (records made, adapters found) after each record.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;
    int Scan(const Progress& progress = Progress(), const ScanObserver& observer = nullptr);

    // An observer for the scans a component makes itself, when a tool asks
    // what the component saw.
    void ObserveScans(ScanObserver observer) { standing_observer_ = std::move(observer); }

    // An adapter the scan left out: it reported more ports than an adapter
    // can have (FcHbaAdapter::kMaxPorts).
    struct Skipped {
        std::string name;
        std::uint32_t ports;
    };
    const std::vector<Skipped>& SkippedAdapters() const { return skipped_; }

    std::size_t Count() const { return records_.size(); }
    const DiscoveredAdapter& At(std::size_t i) const { return records_.at(i); }
    void Append(const DiscoveredAdapter& record) { records_.push_back(record); }

private:
    std::vector<DiscoveredAdapter> records_;
    std::vector<Skipped> skipped_;
    ScanObserver standing_observer_;
};

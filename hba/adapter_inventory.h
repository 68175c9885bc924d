// The host's Fibre Channel adapters as an ordered list of flat records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hba/discovered_adapter.h"
#include "hba/scanned_adapter.h"

class AdapterInventory {
public:
    // Finds every adapter the host's FC-HBA libraries report and appends one
    // record per adapter. Always returns 1. `progress`, when given, hears
    // (records made, adapters found) after each record.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;
    int Scan(const Progress& progress = Progress());

    // An adapter the scan left out: it reported more ports than an adapter
    // can have (FcHbaAdapter::kMaxPorts).
    struct Skipped {
        std::string name;
        std::uint32_t ports;
    };
    const std::vector<Skipped>& SkippedAdapters() const { return skipped_; }

    std::size_t Count() const { return records_.size(); }
    const DiscoveredAdapter& At(std::size_t i) const { return records_.at(i); }
    // What the scan saw of record i beyond the record itself (empty for a
    // record that was appended rather than scanned).
    const fcfw::hba::ScannedAdapter& Scanned(std::size_t i) const { return scanned_.at(i); }
    void Append(const DiscoveredAdapter& record) {
        records_.push_back(record);
        scanned_.emplace_back();
    }

private:
    std::vector<DiscoveredAdapter> records_;
    std::vector<Skipped> skipped_;
    std::vector<fcfw::hba::ScannedAdapter> scanned_;
};

// Enumerates the adapters of the FC-HBA registry as FcHbaAdapter objects.
#pragma once

#include <memory>

#include "hba/fchba_adapter.h"

class FcHbaMRA {
public:
    // Loads the registry and counts its adapters. Destruction leaves the
    // registry loaded: the adapter objects unload it.
    FcHbaMRA();
    virtual ~FcHbaMRA() = default;
    FcHbaMRA(const FcHbaMRA&) = delete;
    FcHbaMRA& operator=(const FcHbaMRA&) = delete;

    // The adapter of index 0, fully read, or null when there is none. status:
    // 0, the result of ReadAttributes, or 2 when no object could be made.
    std::unique_ptr<FcHbaAdapter> GetFirstAdapter(int* status);
    // The adapter after previous, or null (status then left as it was).
    std::unique_ptr<FcHbaAdapter> GetNextAdapter(const FcHbaAdapter& previous, int* status);

    bool loaded() const { return loaded_; }
    int adapter_count() const { return adapter_count_; }

private:
    std::unique_ptr<FcHbaAdapter> MakeAdapter(int index, int* status);

    bool loaded_ = false;
    int adapter_count_ = 0;
};

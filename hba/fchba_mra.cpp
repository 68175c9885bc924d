/*
 * Hands out the registry's adapters one index at a time: each is made on demand, read through
 * ReadAttributes and then ReadPciIdentity, and the walk follows the previous adapter's index.
 */
#include "hba/fchba_mra.h"

#include <new>

#include "hba/hba_registry.h"

FcHbaMRA::FcHbaMRA() {
    if (HBA_LoadLibrary() != kHbaStatusOk) return;
    adapter_count_ = static_cast<int>(HBA_GetNumberOfAdapters());
    loaded_ = true;
}

std::unique_ptr<FcHbaAdapter> FcHbaMRA::GetFirstAdapter(int* status) {
    *status = 0;
    return MakeAdapter(0, status);
}

std::unique_ptr<FcHbaAdapter> FcHbaMRA::GetNextAdapter(const FcHbaAdapter& previous, int* status) {
    return MakeAdapter(previous.index() + 1, status);
}

std::unique_ptr<FcHbaAdapter> FcHbaMRA::MakeAdapter(int index, int* status) {
    // A registry that failed to load leaves the count at 0, so even index 0 gives null.
    if (index >= adapter_count_) return nullptr;
    std::unique_ptr<FcHbaAdapter> adapter(new (std::nothrow) FcHbaAdapter);
    if (!adapter) {
        *status = 2;
        return nullptr;
    }
    adapter->set_index(index);
    *status = adapter->ReadAttributes();
    adapter->ReadPciIdentity();
    return adapter;
}

#include "hba/adapter_inventory.h"

// Placeholder until the scan over the FC-HBA registry lands.
int AdapterInventory::Scan() { return 1; }

std::string AdapterInventory::LookupPciId(unsigned, unsigned, unsigned, unsigned, unsigned) {
    return "N/A";
}

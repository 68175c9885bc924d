// The PCI vendor and device IDs of an adapter, found in sysfs through the
// shell tools find, grep, cat and wc.
#pragma once

#include <string>

// The IDs ("%.4x%.4x") of the sysfs device at the given PCI location whose
// subsystem files name both `first` and `second`, or "N/A".
std::string LookupPciId(unsigned domain, unsigned bus, unsigned function, unsigned first, unsigned second);

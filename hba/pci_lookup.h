// The PCI vendor and device IDs of an adapter, found in sysfs without
// starting a process: the candidates come from one walk of the tree per run
// (SysfsIndex), and each lookup reads the few small files of its candidates.
// The answers are those the shell tools find, grep, cat and wc always gave
// (pci_lookup_shell.h), which still answer where the walk cannot see alike.
#pragma once

#include <string>

#include "hba/sysfs_index.h"

// The IDs ("%.4x%.4x") of the device at the given PCI location whose
// subsystem files name both `first` and `second`, or "N/A"; the first such
// candidate in the index's order. `matched`, when given, receives that
// candidate's folder when the walk answered (empty otherwise).
std::string LookupPciId(fcfw::hba::SysfsIndex& index, unsigned domain, unsigned bus, unsigned function, unsigned first,
                        unsigned second, std::string* matched = nullptr);

// The same over a walk of its own of the host's /sys.
std::string LookupPciId(unsigned domain, unsigned bus, unsigned function, unsigned first, unsigned second);

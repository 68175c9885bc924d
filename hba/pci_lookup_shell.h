// The PCI vendor and device IDs of an adapter, found in sysfs through the
// shell tools find, grep, cat and wc: the way fcfw has always found them. The
// walk (pci_lookup.h) gives the same answers without a process; it comes here
// only where the answer depends on what the walk cannot see alike, such as
// the locale the tools run in.
#pragma once

#include <string>

namespace fcfw::hba {

// The IDs ("%.4x%.4x") of the device below `root` ("/sys" on a host) at the
// given PCI location whose subsystem files name both `first` and `second`,
// or "N/A".
std::string ShellLookupPciId(const std::string& root, unsigned domain, unsigned bus, unsigned function, unsigned first,
                             unsigned second);

}  // namespace fcfw::hba

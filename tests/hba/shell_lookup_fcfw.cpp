// Linked into fcfw-shell-lookup, a test build of fcfw whose inventory looks up
// every adapter's PCI IDs with the shell tools, as fcfw always did: this
// definition is taken before the library's, whose object is then never
// linked in. The equivalence tests compare its reports with fcfw's.
#include "hba/pci_lookup.h"
#include "hba/pci_lookup_shell.h"

std::string LookupPciId(fcfw::hba::SysfsIndex& index, unsigned domain, unsigned bus, unsigned function, unsigned first,
                        unsigned second) {
    return fcfw::hba::ShellLookupPciId(index.Root(), domain, bus, function, first, second);
}

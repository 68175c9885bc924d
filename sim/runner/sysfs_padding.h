// A realistic /sys around a host's own entries, for measuring what walks it:
// a two-socket server's PCI hierarchy (root complexes, root ports, a PCIe
// switch, endpoints with their attribute files, power and MSI folders,
// driver, subsystem and IOMMU group links), CPUs with caches, topology and
// idle states, memory blocks, NUMA nodes, slab caches, modules, virtual block
// and tty devices, a cgroup tree, and the class and bus links to all of it:
// about 70,000 entries, the same on every call.
#pragma once

#include <string>
#include <unordered_set>

namespace fcfw::sim {

// Adds the tree below `sys`. What the host placed there stays as it is, and no
// PCI function is put on a bus the host's own entries use, so the host's
// lookups keep their answers. Every entry made goes into `made`, as a path
// below `sys` with a leading "/". False with why on a failed write.
bool PadLikeAServer(const std::string& sys, std::unordered_set<std::string>& made, std::string& why);

}  // namespace fcfw::sim

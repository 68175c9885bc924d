// A firmware component whose log writes nothing, with read access to what a
// discovery produced: fcfwctl runs the components' own loading, discovery and
// evaluation, and never their Run (no log, no flash lock, no engine).
#pragma once

#include "component/base_component.h"

namespace fcfw::ctl {

template <class Component>
class DetachedComponent : public Component {
public:
    DetachedComponent() : Component(ComponentLog::Detached{}) {}

    // reference.xml of the working directory.
    bool LoadReferences() { return this->references.LoadReferences(); }
    AdapterInventory& Inventory() { return this->inventory; }
    const DiscoveryInfo& Info() const { return this->info; }
    // What an install run with or without /f would decide and run.
    void SetForce(bool force) { this->force = force; }
};

}  // namespace fcfw::ctl

// The component an executable of the entry point builds. fcfw builds the
// QLogic component; fcfw-brocade and fcfw-emulex are the same entry point
// compiled with FCFW_COMPONENT_BROCADE or FCFW_COMPONENT_EMULEX, for packages
// that ship one of the other vendors' components.
#pragma once

#if defined(FCFW_COMPONENT_BROCADE)
#include "vendors/brocade/brocade_component.h"
using SelectedComponent = BrocadeComp::CComponent;
#elif defined(FCFW_COMPONENT_EMULEX)
#include "vendors/emulex/emulex_component.h"
using SelectedComponent = EmulexComp::CComponent;
#else
#include "vendors/qlogic/qlogic_component.h"
using SelectedComponent = QLogicComp::CComponent;
#endif

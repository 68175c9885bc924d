// The firmware component for QLogic Fibre Channel adapters.
#pragma once

#include "component/base_component.h"

namespace QLogicComp {

class CComponent : public CBaseCmp {
};

}  // namespace QLogicComp

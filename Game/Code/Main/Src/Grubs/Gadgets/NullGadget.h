#pragma once
// The gadget of no equipment (kind kGadget_Null, equipment "Nothing"): what a creature holds when
// it holds nothing, and the gadget manager's current gadget while none is equipped. It does
// nothing beyond the base gadget, whose update tail runs for it every frame.

#include "Grubs/Gadgets/BaseGadget.h"

class NullGadget : public BaseGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};

/*
 * Registers the task class of a gadget that adds nothing to BaseGadget.
 */
#include "Grubs/Gadgets/NullGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(NullGadget, BaseGadget, XEntityClass, &CLSID_NullGadget);

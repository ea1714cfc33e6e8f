/*
 * Implements the gadget's task class with TossGadget named as its parent.
 */
#include "Grubs/Gadgets/GrubCharmTossGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrubCharmTossGadget, TossGadget, XEntityClass, &CLSID_GrubCharmTossGadget);

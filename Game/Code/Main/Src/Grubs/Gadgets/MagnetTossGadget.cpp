/*
 * Implements the magnet toss's task class, whose constructor sits in the header.
 */
#include "Grubs/Gadgets/MagnetTossGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(MagnetTossGadget, TossGadget, XEntityClass, &CLSID_MagnetTossGadget);

/*
 * Range-checks a gadget kind before using it to index the class table.
 */
#include "Grubs/Gadgets/GadgetClassIds.h"

#include "XBase/QelAssert.h"

const GUID* GetGadgetClassId(int32_t nKind)
{
    if (IsGadgetKind(nKind)) return kGadgetClassIds[nKind];
    QelAssertFailed(__FILE__, __LINE__, "(0 <= nKind) && (nKind < kGadget_Max)");
    return nullptr;
}

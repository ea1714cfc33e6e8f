/*
 * Holds one global pointer; the setter's answer lets a caller put the previous writer back later.
 */
#include "XBase/DebugTextWriter.h"

namespace {

XTextStream* g_pDebugTextWriter = nullptr;

}  // namespace

XTextStream* GetDebugTextWriter()
{
    return g_pDebugTextWriter;
}

XTextStream* SetDebugTextWriter(XTextStream* pWriter)
{
    XTextStream* pOld = g_pDebugTextWriter;
    g_pDebugTextWriter = pWriter;
    return pOld;
}

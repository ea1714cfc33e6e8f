/*
 * Tracks which update pass is running and the live-data blocks announced during it; SetMode
 * empties the list, so no block outlives its pass.
 */
#include "Grubs/Flow/Property.h"

#include "XBase/QelAssert.h"

void Property::SetMode(uint32_t Mode)
{
    QELASSERT((g_Mode == kMode_Outside) || (Mode == kMode_Outside));
    g_ItemCount = 0;
    g_Mode = Mode;
}

void Property::Register(uintptr_t Head, uintptr_t Tail)
{
    QELASSERT(g_Mode == kMode_Simulation);
    if (g_ItemCount == g_ItemLimit) {
        QelAssertFailed(__FILE__, __LINE__, "g_ItemCount != g_ItemLimit");
        return;
    }
    for (uint32_t i = 0; i < g_ItemCount; ++i) {
        const Item& item = g_ItemArray[i];
        // An overlap is reported but the search goes on, and the block is still recorded unless a
        // later entry matches it exactly.
        if (item.m_Head == Head && item.m_Tail == Tail) return;
        // Half-open ranges: a block ending where another starts shares no byte with it.
        if (Tail > item.m_Head && Head < item.m_Tail)
            QelAssertFailed(__FILE__, __LINE__, "(Tail < g_ItemArray[i].m_Head) || (Head >= g_ItemArray[i].m_Tail)");
    }
    g_ItemArray[g_ItemCount++] = {Head, Tail};
}

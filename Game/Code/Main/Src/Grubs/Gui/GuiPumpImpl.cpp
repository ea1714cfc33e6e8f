/*
 * Keeps one function-local list, built on first use, that all the static methods share. Nothing
 * here calls AddRef or Release: the caller counts a reference before Add and settles it after
 * Remove or RemoveFirst. Done expects that to have emptied the list.
 */
#include "Grubs/Gui/GuiPumpImpl.h"

#include "Grubs/Gui/GuiItemList.h"

#include "XBase/QelAssert.h"

namespace {

Gui::ItemList& GuiPumpList()
{
    static Gui::ItemList list;
    return list;
}

}  // namespace

namespace Gui {

void PumpImpl::Init()
{
    GuiPumpList().Empty();
}

void PumpImpl::Done()
{
    const int32_t g_Count = GuiPumpList().GetCount();
    QELASSERT(g_Count == 0);
    GuiPumpList().Free();
}

void PumpImpl::Add(BaseItemImpl* Item)
{
    GuiPumpList().Add(Item);
}

BaseItemImpl* PumpImpl::Get(int32_t Index)
{
    const int32_t g_Count = GuiPumpList().GetCount();
    if (!((0 <= Index) && (Index < g_Count))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index < g_Count)");
        return nullptr;
    }
    return GuiPumpList()[Index];
}

bool PumpImpl::Remove(BaseItemImpl* Item)
{
    // Should an item be listed twice, the later entry goes: with A, B, A index 2 is removed and
    // the first A keeps its place.
    const int32_t i = GuiPumpList().FindLast(Item);
    if (!(i >= 0)) {
        QelAssertFailed(__FILE__, __LINE__, "i >= 0");
        return false;
    }
    GuiPumpList().RemoveAt(i);
    return true;
}

void PumpImpl::RemoveFirst(int32_t Count)
{
    const int32_t g_Count = GuiPumpList().GetCount();
    // Count may equal the list's length, which clears it; 0 passes too.
    if (!((0 <= Count) && (Count <= g_Count))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Count) && (Count <= g_Count)");
        return;
    }
    GuiPumpList().RemoveFirst(Count);
}

int32_t PumpImpl::GetCount()
{
    return GuiPumpList().GetCount();
}

int32_t PumpImpl::GetCapacity()
{
    return GuiPumpList().GetCapacity();
}

}  // namespace Gui

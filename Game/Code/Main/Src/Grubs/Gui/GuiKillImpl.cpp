/*
 * Keeps one list of items waiting to die and finishes them in batches. Add does not count, so the
 * list takes over a reference its caller already made, and Clear leaves a null in the slot so that
 * the other indices stay put. Process walks the first entries, sends each remaining item its last
 * event, gives up the references held on it, and then removes the whole batch in one step.
 */
#include "Grubs/Gui/GuiKillImpl.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiItemList.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

namespace {

Gui::ItemList& GuiKillList()
{
    static Gui::ItemList list;
    return list;
}

}  // namespace

namespace Gui {

void KillImpl::Init()
{
    GuiKillList().Empty();
}

void KillImpl::Done()
{
    const int32_t g_Count = GuiKillList().GetCount();
    QELASSERT(g_Count == 0);
    GuiKillList().Free();
}

void KillImpl::Add(BaseItemImpl* Item)
{
    GuiKillList().Add(Item);
}

BaseItemImpl* KillImpl::Get(int32_t Index)
{
    const int32_t g_Count = GuiKillList().GetCount();
    if (!((0 <= Index) && (Index < g_Count))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index < g_Count)");
        return nullptr;
    }
    return GuiKillList()[Index];
}

void KillImpl::Clear(int32_t Index)
{
    const int32_t g_Count = GuiKillList().GetCount();
    if (!((0 <= Index) && (Index < g_Count))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index < g_Count)");
        return;
    }
    GuiKillList()[Index] = nullptr;
}

void KillImpl::RemoveFirst(int32_t Count)
{
    const int32_t g_Count = GuiKillList().GetCount();
    if (!((0 <= Count) && (Count <= g_Count))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Count) && (Count <= g_Count)");
        return;
    }
    GuiKillList().RemoveFirst(Count);
}

void KillImpl::Process(int32_t Count)
{
    if (!((0 <= Count) && (Count <= GetCount()))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Count) && (Count <= g_Count)");
        return;
    }
    if (Count != 0) ScreenImpl::InvalidateLayout();
    // The list is indexed afresh on each pass because a handler may append to it. Entries added
    // meanwhile lie beyond Count and stay: with Count 3 and one item queued by a handler, that
    // item becomes entry 0.
    for (int32_t i = 0; i < Count; ++i) {
        BaseItemImpl* Item = Ref<BaseItemImpl>::CheckType(GuiKillList()[i]);
        if (!Item) continue;
        ItemEventImpl Event(kEvent_KillFinal, Item);
        Item->HandleEvent(&Event);
        // A dead item gets no pump call.
        if (Item->AreAnyFlags(kBaseFlag_PumpPending) && PumpImpl::Remove(Item)) {
            Item->SetFlags(0, kBaseFlag_PumpPending);
            // This gives up the pump list's reference. The kill list's own one keeps Item valid
            // until the release below.
            ObjectImpl::Release(Item);
        }
        // Cleared before the release, which may delete the item.
        Item->SetFlags(0, kBaseFlag_KillPending);
        ObjectImpl::Release(Item);
    }
    GuiKillList().RemoveFirst(Count);
}

int32_t KillImpl::GetCount()
{
    return GuiKillList().GetCount();
}

int32_t KillImpl::GetCapacity()
{
    return GuiKillList().GetCapacity();
}

}  // namespace Gui

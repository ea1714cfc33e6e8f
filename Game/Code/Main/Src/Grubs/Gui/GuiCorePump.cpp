// The core's pump: the per-frame driver of the GUI (the deferred lists, the layout and the input
// steps of GuiCoreImpl.cpp and GuiCoreFocus.cpp), and the pointer mode. Shares the core's state.

#include "Grubs/Gui/GuiCoreImpl.h"

#include "Grubs/Gui/GuiCoreState.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

namespace {

// Reports a pump started inside a pump; true when this one may run.
bool GuiCoreEnterPump(Gui::CoreState& core)
{
    if (core.bPump) {
        QelAssertFailed(__FILE__, __LINE__, "!g_Pump && \"The gui is not re-entrant\"");
        return false;
    }
    core.bPump = true;
    return true;
}

}  // namespace

namespace Gui {

void CoreImpl::Pump()
{
    CoreState& core = GetCoreState();
    if (!core.bInitialised || !GuiCoreEnterPump(core)) return;

    PumpListStep();
    KillQueued();
    Relayout();

    AdvanceInputTime(kLogicalFrame);
    DigitiseInput();
    UpdatePointer();
    UpdateDefaultFocus();
    UpdatePrompt();
    DispatchInput();
    DrawCursor();
    Relayout();
    FlipInput();

    core.bPump = false;
}

void CoreImpl::KillQueued()
{
    // The second step serves exactly the entries the first one asked: an item queued while the
    // first step runs waits for the next pump, where it is asked and detached like any other.
    const int32_t nKills = KillImpl::GetCount();
    AskKillStep(nKills);
    KillImpl::Process(nKills);
}

void CoreImpl::PumpUser(int32_t UserIndex)
{
    CoreState& core = GetCoreState();
    if (!core.bInitialised || !GuiCoreEnterPump(core)) return;
    if (!CheckUser(UserIndex)) {
        core.bPump = false;
        return;
    }
    DigitiseInput(UserIndex);
    UpdatePointer(UserIndex);
    UpdateDefaultFocus(UserIndex);
    UpdatePrompt(UserIndex);
    DispatchInput(UserIndex);
    DrawCursor(UserIndex);
    FlipInput(UserIndex);
    core.bPump = false;
}

void CoreImpl::Relayout()
{
    if (ScreenImpl::IsLayoutValid()) return;
    ScreenImpl::RecycleHitRegions();
    BaseItemImpl* Root = GetRoot();
    if (!Root) return;
    Vector2 Size;
    Root->GetSize(Size);
    Root->Draw(0, ChildLayout::Identity());
}

void CoreImpl::PumpListStep()
{
    // One event serves every entry. The flag goes before the call, so a handler may queue its
    // item again: that entry lies behind Count and waits for the next pump.
    BaseEventImpl Event(kEvent_Pump);
    const int32_t Count = PumpImpl::GetCount();
    for (int32_t i = 0; i < Count; ++i) {
        BaseItemImpl* Item = Ref<BaseItemImpl>::CheckType(PumpImpl::Get(i));
        if (!Item) continue;
        QELASSERT(Item->AreAnyFlags(kBaseFlag_PumpPending));
        Item->SetFlags(0, kBaseFlag_PumpPending);
        Item->HandleEvent(&Event);
        ObjectImpl::Release(Item);
    }
    PumpImpl::RemoveFirst(Count);
}

void CoreImpl::AskKillStep(int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i) {
        BaseItemImpl* Item = Ref<BaseItemImpl>::CheckType(KillImpl::Get(i));
        if (!Item) continue;
        QELASSERT(Item->AreAnyFlags(kBaseFlag_KillPending));
        ItemEventImpl Event(kEvent_Kill, Item);
        if (Item->HandleEvent(&Event)) {
            // Cancelled: the item stays where it is.
            Item->SetFlags(0, kBaseFlag_KillPending);
            KillImpl::Clear(i);
            ObjectImpl::Release(Item);
            continue;
        }
        // The kill list's reference keeps the item alive until the second step.
        if (ListItemImpl* Parent = Ref<ListItemImpl>::CheckType(Item->GetParent())) {
            const int32_t Index = Parent->IndexOf(Item);
            if (Index >= 0) Parent->RemoveAt(Index);
        }
    }
}

void CoreImpl::FlushLists()
{
    for (int32_t i = KillImpl::GetCount(); i-- > 0;) {
        BaseItemImpl* Item = Ref<BaseItemImpl>::CheckType(KillImpl::Get(i));
        if (!Item) continue;
        Item->SetFlags(0, kBaseFlag_KillPending);
        Item->Unload();
        ObjectImpl::Release(Item);
    }
    KillImpl::RemoveFirst(KillImpl::GetCount());
    for (int32_t i = PumpImpl::GetCount(); i-- > 0;) {
        BaseItemImpl* Item = Ref<BaseItemImpl>::CheckType(PumpImpl::Get(i));
        if (!Item) continue;
        Item->SetFlags(0, kBaseFlag_PumpPending);
        Item->Unload();
        ObjectImpl::Release(Item);
    }
    PumpImpl::RemoveFirst(PumpImpl::GetCount());
}

void CoreImpl::SetPointerMode(bool bPointerMode)
{
    CoreState& core = GetCoreState();
    core.bPointerMode = bPointerMode;
    for (bool& bMode : core.UserPointerMode) bMode = bPointerMode;
}

bool CoreImpl::IsPointerMode()
{
    return GetCoreState().bPointerMode;
}

bool CoreImpl::IsPointerMode(int32_t UserIndex)
{
    return CheckUser(UserIndex) && GetCoreState().UserPointerMode[UserIndex];
}

}  // namespace Gui

// The core's focus, hover, pointer and cursor steps (GuiCoreImpl.h).

#include "Grubs/Gui/GuiCoreImpl.h"

#include "Grubs/Gui/GuiCoreState.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

namespace {

// Both bits are needed: a list that lacks either hides its whole subtree from the focus search,
// and CanTakeFocus refuses the items below it.
constexpr uint32_t kGuiCoreTakesPart = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active;
constexpr uint32_t kGuiCoreFocusable = kGuiCoreTakesPart | Gui::kBaseFlag_Focusable;

uint32_t GuiCoreUserBit(int32_t UserIndex)
{
    // The index must have passed CheckUser, since a shift by a negative count is undefined. User 2
    // gives the mask 4.
    return 1u << UserIndex;
}

// Every parent is a list; the test keeps a foreign tree item from being taken for one.
Gui::ListItemImpl* GuiCoreAsList(Gui::TreeItemImpl* Item)
{
    return Item && Item->IsKindOf(Gui::ListItemImpl::g_TypeId) ? static_cast<Gui::ListItemImpl*>(Item) : nullptr;
}

Gui::BaseItemImpl* GuiCoreAsItem(Gui::TreeItemImpl* Item)
{
    return Item && Item->IsKindOf(Gui::BaseItemImpl::g_TypeId) ? static_cast<Gui::BaseItemImpl*>(Item) : nullptr;
}

// Declared ahead because the search and its child step call each other, one level of the tree at a
// time.
Gui::BaseItemImpl* GuiCoreFindFocusable(int32_t UserIndex, Gui::BaseItemImpl* Item);

// A child of a list being searched: lists are searched in turn, other items taken as they are.
Gui::BaseItemImpl* GuiCoreFocusableChild(int32_t UserIndex, Gui::BaseItemImpl* Child)
{
    // A list goes to the full search without a test of its own Focusable flag, because it may
    // still hold a focusable descendant.
    if (GuiCoreAsList(Child)) return GuiCoreFindFocusable(UserIndex, Child);
    const bool bFits = (Child->GetUserMask() & GuiCoreUserBit(UserIndex)) && Child->AreAllFlags(kGuiCoreFocusable);
    return bFits ? Child : nullptr;
}

// Depth-first search that prefers a descendant to the item itself. With five children and
// selection 2 the order is 2, 3, 4, 1, 0; with no selection, or with FocusFromLast, it is 4, 3, 2,
// 1, 0.
Gui::BaseItemImpl* GuiCoreFindFocusable(int32_t UserIndex, Gui::BaseItemImpl* Item)
{
    if (!(Item->GetUserMask() & GuiCoreUserBit(UserIndex)) || !Item->AreAllFlags(kGuiCoreTakesPart)) return nullptr;
    // The fallback when no child can be focused; it stays null for a list that merely groups its
    // children.
    Gui::BaseItemImpl* Self = Item->AreAnyFlags(Gui::kBaseFlag_Focusable) ? Item : nullptr;
    Gui::ListItemImpl* List = GuiCoreAsList(Item);
    if (!Item->AreAnyFlags(Gui::kListFlag_FocusChildren) || !List || List->GetCount() == 0) return Self;

    const int32_t Last = List->GetCount() - 1;
    int32_t Start = List->GetUserIndex(UserIndex);
    if (Start < 0 || Item->AreAnyFlags(Gui::kListFlag_FocusFromLast)) Start = Last;
    for (int32_t i = Start; i <= Last; ++i)
        if (Gui::BaseItemImpl* Found = GuiCoreFocusableChild(UserIndex, List->GetChildren()[i])) return Found;
    for (int32_t i = Start - 1; i >= 0; --i)
        if (Gui::BaseItemImpl* Found = GuiCoreFocusableChild(UserIndex, List->GetChildren()[i])) return Found;
    return Self;
}

}  // namespace

namespace Gui {

BaseItemImpl* CoreImpl::FindFocusable(int32_t UserIndex, BaseItemImpl* Item)
{
    if (!CheckUser(UserIndex) || !Item) return nullptr;
    return GuiCoreFindFocusable(UserIndex, Item);
}

// Tests the item and then each ancestor up to the top. Ancestors must be shown, active and open to
// the user but need not be focusable themselves. The caller checks the index.
bool CoreImpl::CanTakeFocus(int32_t UserIndex, BaseItemImpl* Item)
{
    const uint32_t Bit = GuiCoreUserBit(UserIndex);
    if (!(Item->GetUserMask() & Bit) || !Item->AreAllFlags(kGuiCoreFocusable)) return false;
    for (TreeItemImpl* Parent = Item->GetParent(); Parent; Parent = Parent->GetParent()) {
        const BaseItemImpl* Ancestor = GuiCoreAsItem(Parent);
        if (!Ancestor || !(Ancestor->GetUserMask() & Bit) || !Ancestor->AreAllFlags(kGuiCoreTakesPart)) return false;
    }
    return true;
}

// Makes each list above the item select the child that the path runs through, so that a later
// search from the root starts along the same path. On the way up it also looks for the user's
// prompt, and the nearest list that can find the name supplies it.
void CoreImpl::SelectPathTo(int32_t UserIndex, BaseItemImpl* Item)
{
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    const char* pszPrompt = core.Settings.PromptName;
    // Only the first item of the prompt's name counts: one of another class means no prompt.
    bool bPromptFound = User.m_Prompt || !pszPrompt || !*pszPrompt;
    BaseItemImpl* Child = Item;
    for (TreeItemImpl* Parent = Item->GetParent(); Parent; Parent = Parent->GetParent()) {
        if (ListItemImpl* List = GuiCoreAsList(Parent)) {
            // GetUserIndex first brings a selection beyond the list back to its last child.
            const int32_t Selected = List->GetUserIndex(UserIndex);
            const int32_t Index = List->IndexOf(Child);
            // A negative index means the list does not know the child, so its selection is left
            // alone.
            if (Index >= 0 && Selected != Index) List->SetUserIndex(UserIndex, Index);
            if (!bPromptFound) {
                if (BaseItemImpl* Found = List->FindPath(pszPrompt)) {
                    bPromptFound = true;
                    User.m_Prompt.CopyFrom(Ref<BaseItemImpl>(Found));
                }
            }
        }
        Child = GuiCoreAsItem(Parent);
        if (!Child) return;
    }
}

// Moves the focus, or clears it when the item is null. The order matters: pending input ends at
// the old item, that item hears of its loss, and then the new one is stored, told and selected in
// its lists.
void CoreImpl::SetFocus(int32_t UserIndex, BaseItemImpl* Item)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser& User = GetCoreState().Users[UserIndex];
    // The holder keeps the focus against null too, so UpdateDefaultFocus and a pointer over
    // nothing cannot take it away either.
    if (User.m_Focus && User.m_Focus->AreAnyFlags(kBaseFlag_HoldFocus)) return;
    // Tested before any event goes out, so a refused item leaves the old focus and its input
    // undisturbed.
    if (Item && !CanTakeFocus(UserIndex, Item)) return;
    if (Item == User.m_Focus.Get()) return;

    // Must come before m_Focus changes, because the release events go to whatever m_Focus names.
    // It also holds the channels, so a button that is still down does not press the new item at
    // once.
    EndInput(UserIndex);
    // The local reference keeps the old item alive through its handler, which still finds it as
    // the focus.
    if (const Ref<BaseItemImpl> Old = User.m_Focus) {
        UserEventImpl Lost(kEvent_FocusLost, Old.Get(), UserIndex);
        Old->HandleEvent(&Lost);
        User.m_Focus.Release();
        // The prompt is blanked and dropped with the old focus; SelectPathTo looks it up again for
        // the new one.
        if (User.m_Prompt) {
            User.m_Prompt->SetText(Text());
            User.m_Prompt.Release();
        }
    }
    if (!Item) return;
    // Counted here as well, because the handler may move the focus while Item is still needed for
    // SelectPathTo.
    const Ref<BaseItemImpl> New(Item);
    User.m_Focus = New;
    UserEventImpl Gained(kEvent_FocusGained, Item, UserIndex);
    Item->HandleEvent(&Gained);
    SelectPathTo(UserIndex, Item);
}

void CoreImpl::UpdatePrompt(int32_t UserIndex)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser& User = GetCoreState().Users[UserIndex];
    if (!User.m_Prompt) return;
    const BaseItemImpl* Focus = User.m_Focus.Get();
    // A disabled user, or a focus without the Prompt flag, gets an empty text; the prompt item
    // itself is kept for the next update.
    const bool bShows = User.IsEnabled() && Focus && Focus->AreAnyFlags(kBaseFlag_Prompt);
    User.m_Prompt->SetText(bShows ? Focus->GetPromptText() : Text());
}

void CoreImpl::UpdatePrompt()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) UpdatePrompt(u);
}

// Changes the hovered item without testing its flags or touching the focus. Both events carry the
// cursor position read at the start, even if a handler changes it.
void CoreImpl::SetHover(int32_t UserIndex, BaseItemImpl* Item)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser& User = GetCoreState().Users[UserIndex];
    if (Item == User.m_Hover.Get()) return;
    const Vector2 At = User.m_CursorPosition;
    if (const Ref<BaseItemImpl> Old = User.m_Hover) {
        PositionalEventImpl Left(kEvent_PointerLeft, Old.Get(), UserIndex, At.x, At.y);
        Old->HandleEvent(&Left);
        User.m_Hover.Release();
    }
    if (!Item) return;
    const Ref<BaseItemImpl> New(Item);
    User.m_Hover = New;
    PositionalEventImpl Entered(kEvent_PointerEntered, Item, UserIndex, At.x, At.y);
    Item->HandleEvent(&Entered);
}

void CoreImpl::UpdatePointer(int32_t UserIndex)
{
    if (!CheckUser(UserIndex) || !HasPointer()) return;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    const Vector2 At = User.m_CursorPosition;
    // A locked, disabled or hidden pointer counts as being over nothing, so an item it hovered
    // before is left in the normal way.
    const bool bHits = !User.IsLocked() && User.IsEnabled() && User.m_PointerHides <= 0;
    // Counted while events go out: a handler may take the item out of the tree.
    const Ref<BaseItemImpl> Over(bHits ? ScreenImpl::HitTest(At) : nullptr);

    // This also covers nothing under the pointer and nothing hovered, so a focus set by other
    // means survives an idle pointer.
    if (Over.Get() == User.m_Hover.Get()) {
        const int32_t x = core.Settings.PointerXChannel;
        const int32_t y = core.Settings.PointerYChannel;
        const float Dx = (User.Analog()[x] - User.LastAnalog()[x]) * core.Settings.Size.x;
        const float Dy = (User.Analog()[y] - User.LastAnalog()[y]) * core.Settings.Size.y;
        // The squared distance is compared with 4, so a move shorter than 2 units is not reported.
        // At a width of 640, a change of 0.003 is 1.92 units and stays silent, while 0.004 is 2.56
        // and is sent.
        if (Over && Dx * Dx + Dy * Dy >= 4.0f) {
            PositionalEventImpl Moved(kEvent_PointerMoved, Over.Get(), UserIndex, At.x, At.y);
            Over->HandleEvent(&Moved);
        }
        return;
    }
    if (const Ref<BaseItemImpl> Focus = User.m_Focus) {
        PositionalEventImpl Away(kEvent_PointerMovedAway, Over.Get(), UserIndex, At.x, At.y);
        // A focus that answers true vetoes the move. The hover is still the old one, so the next
        // update asks again if the pointer has not gone back.
        if (Focus->HandleEvent(&Away)) return;
    }
    SetHover(UserIndex, Over.Get());
    if (!Over) {
        SetFocus(UserIndex, nullptr);
        return;
    }
    PositionalEventImpl Arrived(kEvent_PointerArrived, Over.Get(), UserIndex, At.x, At.y);
    // An item that answers true has dealt with the arrival itself, and the focus stays where it
    // was.
    if (!Over->HandleEvent(&Arrived)) SetFocus(UserIndex, Over.Get());
}

void CoreImpl::UpdatePointer()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) UpdatePointer(u);
}

void CoreImpl::UpdateDefaultFocus(int32_t UserIndex)
{
    if (!CheckUser(UserIndex)) return;
    CoreState& core = GetCoreState();
    const CoreUser& User = core.Users[UserIndex];
    const bool bActive = User.IsEnabled() && !User.IsLocked();
    // Searches from the root on each call; SetFocus does nothing when the result already has the
    // focus. A missing root, or a user who is locked or disabled, clears it.
    SetFocus(UserIndex, bActive ? FindFocusable(UserIndex, core.Root.Get()) : nullptr);
}

void CoreImpl::UpdateDefaultFocus()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) UpdateDefaultFocus(u);
}

void CoreImpl::DrawCursor(int32_t UserIndex)
{
    if (!CheckUser(UserIndex) || !HasPointer()) return;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    const BaseItemImpl* Hover = User.m_Hover.Get();
    const bool bShows = User.IsEnabled() && Hover && User.m_PointerHides <= 0 && User.m_bCursorVisible;
    // -1 stands for no cursor, and a change to it unloads the present one.
    const int32_t Kind = bShows ? Hover->GetCursorIndex() : -1;
    // A user without a cursor to change or draw needs no cursor layer (whose view is found by
    // name): most users have none, every pump.
    if (Kind == User.m_CursorKind && !User.m_CursorItem) return;

    // The unlock at the end has to be reached, so nothing between the two calls may return early.
    ScreenImpl::LockHits(true);
    core.CursorMode = ScreenImpl::GetMode();
    core.CursorMode.LayerName = kCursorLayerName;
    const int32_t Depth = ScreenImpl::GetModeCount();
    ScreenImpl::PushMode(core.CursorMode);
    if (Kind != User.m_CursorKind) ChangeCursor(UserIndex, Kind);
    if (User.m_CursorItem) {
        ChildLayout Transform;
        // Puts the hotspot, not the item's corner, at the pointer: a pointer at (100, 80) with the
        // hotspot (4, 2) draws the item at (96, 78).
        Transform.SetTranslation(User.m_CursorPosition - User.m_CursorHotspot);
        User.m_CursorItem->Draw(0, Transform);
    }

    // A refused push (a full mode stack) must not pop the caller's mode.
    if (ScreenImpl::GetModeCount() > Depth) ScreenImpl::PopMode();
    ScreenImpl::LockHits(false);
}

void CoreImpl::DrawCursor()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) DrawCursor(u);
}

// Unloads the old cursor and builds the new one from its record in the GUI data. On any failure
// the user is left with no cursor item.
void CoreImpl::ChangeCursor(int32_t UserIndex, int32_t Kind)
{
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    if (User.m_CursorItem) {
        User.m_CursorItem->Unload();
        User.m_CursorItem.Release();
    }
    // Recorded before loading, so a cursor that cannot be loaded is not tried again in each
    // DrawCursor; the next attempt waits for another kind.
    User.m_CursorKind = Kind;
    // A cursor index from a file may lie beyond the kinds.
    const char* pszName = (0 <= Kind && Kind < kMaxCursors) ? core.Settings.CursorNames[UserIndex][Kind] : nullptr;
    DataCursor Cursor;
    if (!pszName || !DataLibImpl::Open(Cursor, Hash::Of(pszName))) return;
    // The record holds the type id, the handler id, the item's own data and then the hotspot, and
    // must be read in that order.
    uint32_t TypeId = 0;
    Cursor.Read(TypeId);
    const TypeLibImpl::Factory pfnFactory = TypeLibImpl::Find(TypeId);
    if (!pfnFactory) return;
    uint32_t HandlerId = 0;
    Cursor.Read(HandlerId);
    ObjectImpl* Temp = pfnFactory(Cursor);
    if (!Temp || !Temp->IsKindOf(BaseItemImpl::g_TypeId)) {
        Ref<ObjectImpl>(Temp).Release();
        return;
    }
    BaseItemImpl* Item = static_cast<BaseItemImpl*>(Temp);
    Item->SetHandler(Hash::IsEmpty(HandlerId) ? nullptr : HookLibImpl::Find(HandlerId));
    User.m_CursorItem.Assign(Item);
    // Lies behind the item's data, so it can be read only once the factory has consumed that.
    Cursor.Read(User.m_CursorHotspot.x);
    Cursor.Read(User.m_CursorHotspot.y);
}

}  // namespace Gui

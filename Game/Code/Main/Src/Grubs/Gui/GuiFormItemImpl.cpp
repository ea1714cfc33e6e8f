/*
 * Loads a form from its record and turns navigation events into focus moves. The grid part and the
 * navigation map come from one cursor, so the grid constructor must run before ReadNavMap.
 * HandleEvent picks a link from the map, MoveFocus selects the path to its target, and ShowOnly
 * then switches the page.
 */
#include "Grubs/Gui/GuiFormItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"

#include "XBase/QelAssert.h"

namespace Gui {

FormItemImpl::FormItemImpl(DataCursor& Cursor) : GridItemImpl(Cursor)
{
    ReadNavMap(Cursor);
    if (AreAnyFlags(kBaseFlag_FormShowAll)) return;
    for (int32_t i = 1; i < GetCount(); ++i) GetChildren()[i]->SetFlags(0, kBaseFlag_Shown);
}

void FormItemImpl::ReadNavMap(DataCursor& Cursor)
{
    // The list part ended the record early.
    if (Cursor.m_Size == 0) return;
    uint32_t Count = 0;
    Cursor.Read(Count);
    // The product is taken in 64 bits because 32 would wrap: 178,956,971 entries times 24 would
    // come out as 8 and pass. With 48 bytes left, 2 entries are accepted and 3 refused.
    if (!(uint64_t(Count) * kNavEntrySize <= Cursor.m_Size)) {
        QelAssertFailed(__FILE__, __LINE__, "Count * kNavEntrySize <= Cursor.m_Size");
        StopReading(Cursor);
        return;
    }
    m_NavMap.Grow(static_cast<int32_t>(Count));
    for (uint32_t i = 0; i < Count; ++i) {
        NavEntry Entry;
        Cursor.Read(Entry.Item);
        for (uint32_t& Link : Entry.Links) Cursor.Read(Link);
        m_NavMap.Append(Entry);
    }
}

ObjectImpl* FormItemImpl::Factory(DataCursor& Cursor)
{
    return new FormItemImpl(Cursor);
}

bool FormItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || GridItemImpl::IsKindOf(TypeId);
}

void FormItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool FormItemImpl::HandleEvent(BaseEventImpl* Event)
{
    const int32_t Kind = Event->GetKind();
    const bool bNavigation = Kind >= kEvent_NavigateUp && Kind <= kEvent_NavigateFifth;
    const UserEventImpl* User = bNavigation && Event->IsKindOf(UserEventImpl::g_TypeId) ? static_cast<UserEventImpl*>(Event) : nullptr;
    const NavEntry* pEntry = User && User->GetItem() ? m_NavMap.Find(User->GetItem()->GetId()) : nullptr;
    if (!pEntry) return BaseItemImpl::HandleEvent(Event);

    // The kinds run in the order of the links, so kind 21 (left) reads Links[2]; the range test
    // above keeps the index within 0 to 4.
    const uint32_t Target = pEntry->Links[Kind - kEvent_NavigateUp];
    if (Kind == kEvent_NavigateFifth || !Hash::IsEmpty(Target)) {
        MoveFocus(User->GetItem(), Target, User->GetUser());
        // Handled even when MoveFocus finds no target or the target refuses, so the forms around
        // this one do not hear of it.
        return true;
    }
    // A navigation that leaves the form: the form's own handler, then the forms around it, hear
    // of it as a navigation from the form.
    UserEventImpl FromForm(Kind, this, User->GetUser());
    return BaseItemImpl::HandleEvent(&FromForm);
}

void FormItemImpl::MoveFocus(BaseItemImpl* From, uint32_t TargetId, int32_t UserIndex)
{
    BaseItemImpl* Target = FindDescendantById(this, TargetId);
    if (!Target) return;
    if (Target->IsKindOf(FormItemImpl::g_TypeId)) {
        UserEventImpl Offer(kEvent_FocusOffered, From, UserIndex);
        // The offer comes before any selection, so a refusal leaves the focus path and the page as
        // they were.
        if (!Target->HandleEvent(&Offer)) return;
    }

    // Climbs from the target, selecting in each list the child just left. For form > A > B >
    // target it selects the target in B, B in A and A in the form, and ends with Child = A, the
    // page to show.
    BaseItemImpl* Child = Target;
    for (;;) {
        ListItemImpl* Parent = Ref<ListItemImpl>::CheckType(Child->GetParent());
        if (!Parent) return;
        Parent->SetUserIndex(UserIndex, Parent->IndexOf(Child));
        if (Parent == this) break;
        Child = Parent;
    }
    if (!AreAnyFlags(kBaseFlag_FormShowAll)) ShowOnly(Child);
}

void FormItemImpl::ShowOnly(const BaseItemImpl* Page)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        BaseItemImpl* Child = GetChildren()[i];
        if (Child == Page) Child->SetFlags(kBaseFlag_Shown, 0);
        else Child->SetFlags(0, kBaseFlag_Shown);
    }
}

// A child is tested before its own descendants, and nested forms are searched too, so with
// repeated ids the first in that order wins.
BaseItemImpl* FormItemImpl::FindDescendantById(const ListItemImpl* List, uint32_t Id)
{
    for (int32_t i = 0; i < List->GetCount(); ++i) {
        BaseItemImpl* Child = List->GetChildren()[i];
        if (Child->GetId() == Id) return Child;
        if (Child->IsKindOf(ListItemImpl::g_TypeId)) {
            if (BaseItemImpl* Found = FindDescendantById(static_cast<const ListItemImpl*>(Child), Id)) return Found;
        }
    }
    return nullptr;
}

}  // namespace Gui

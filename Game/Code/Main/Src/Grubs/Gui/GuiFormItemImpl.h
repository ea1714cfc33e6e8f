#pragma once
// A grid with a navigation map: every front-end screen is one. Focused widgets raise navigation
// events (kinds 19 to 23, user events about themselves), which bubble up the tree to the nearest
// form; the form looks the item up in its map and moves the user's focus path to the target, or
// passes the navigation on as an event about itself, so an outer form can move the focus out of
// an inner one. Unless kBaseFlag_FormShowAll is set, a form shows one child (a page) at a time:
// the first at construction, then the one that holds the focus it moved.
//
// Type tree: FormItemImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
//
// Navigation kinds are acted on only for user events; an event of another class with one of
// these kinds takes the default route (the handler, then the parent).

#include "Grubs/Gui/FormNavMap.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

namespace Gui {

enum FormEventKind : int32_t
{
    kEvent_FocusOffered = 18,   // UserEventImpl to a form the focus moves into; false refuses it
    kEvent_NavigateUp = 19,     // UserEventImpl about the item navigated from
    kEvent_NavigateDown = 20,
    kEvent_NavigateLeft = 21,
    kEvent_NavigateRight = 22,
    kEvent_NavigateFifth = 23,  // follows the fifth link, empty or not
};

class FormItemImpl : public GridItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("FormItemImpl");
    // A navigation entry's six ids.
    static constexpr uint32_t kNavEntrySize = 24;

    FormItemImpl() = default;
    // The list's block, then the entry count E (u32) and E entries (item, up, down, left, right,
    // fifth link); then every child but the first is hidden unless kBaseFlag_FormShowAll is set.
    // A count the rest of the record cannot hold is reported ("Count * kNavEntrySize <=
    // Cursor.m_Size") and the rest of the record left unread; a list part that stopped early
    // leaves the entries unread.
    explicit FormItemImpl(DataCursor& Cursor);

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Navigation (kinds 19 to 23) by the map; everything else the base item's way.
    bool HandleEvent(BaseEventImpl* Event) override;

    // Finds the target below the form (nothing happens when there is none), offers the focus to
    // a target that is a form (kind 18; false refuses it), then selects the path from the form
    // down to the target for the user and shows the page that holds it.
    void MoveFocus(BaseItemImpl* From, uint32_t TargetId, int32_t UserIndex);
    // The first item below the list with the id, in pre-order, or null.
    static BaseItemImpl* FindDescendantById(const ListItemImpl* List, uint32_t Id);

    FormNavMap& GetNavMap() { return m_NavMap; }
    const FormNavMap& GetNavMap() const { return m_NavMap; }

private:
    void ReadNavMap(DataCursor& Cursor);
    void ShowOnly(const BaseItemImpl* Page);

    FormNavMap m_NavMap;
};

}  // namespace Gui

namespace Gui {

// The navigation-map operations of Gui::Ref (GuiObjectImpl.h).

template <class T>
void Ref<T>::SetLink(NavLink Link, uint32_t ItemId, uint32_t TargetId) const
{
    if (T* Form = Get()) Form->GetNavMap().SetLink(Link, ItemId, TargetId);
}

template <class T>
uint32_t Ref<T>::GetLink(NavLink Link, uint32_t ItemId) const
{
    return m_pObject ? Get()->GetNavMap().GetLink(Link, ItemId) : 0;
}

template <class T>
const NavEntry* Ref<T>::FindNavEntry(uint32_t ItemId) const
{
    return m_pObject ? Get()->GetNavMap().Find(ItemId) : nullptr;
}

template <class T>
void Ref<T>::LinkLeftRight(uint32_t FirstId, uint32_t SecondId) const
{
    SetLink(kNavLink_Right, FirstId, SecondId);
    SetLink(kNavLink_Left, SecondId, FirstId);
}

template <class T>
void Ref<T>::LinkUpDown(uint32_t FirstId, uint32_t SecondId) const
{
    SetLink(kNavLink_Down, FirstId, SecondId);
    SetLink(kNavLink_Up, SecondId, FirstId);
}

}  // namespace Gui

/*
 * Forwards handle calls to the list object behind the handle, turning items and ids into child
 * indices on the way. An empty handle is tested for first and gives an empty result or no action.
 * Where an operation that changes the list looks up an item or id, a negative index means it is
 * absent and the list is left alone. The position and rotation setters also invalidate the screen
 * layout, which the other operations here leave to the list. These are template definitions, so
 * code that instantiates them implicitly must include this header.
 */
#pragma once
// The lists' reference operations: the members of Gui::Ref that work on the list a handle holds
// (declared in GuiObjectImpl.h), for handles of list classes. Screens, widgets and the HUD reach
// their children through them by id, path or index; items found come back counted.

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include <cstdarg>
#include <cstdint>

namespace Gui::GridItem {

// FindPath of the path formatted into 256 characters; a longer one or a format error is reported
// ("(Size >= 0) && (Size < sizeof(Buff))") and answers null.
BaseItemImpl* FindPathV(const ListItemImpl* List, const char* pszFormat, va_list Args);

}  // namespace Gui::GridItem

namespace Gui {

// A miss and an empty handle look the same to the caller: both give an empty result.
template <class T>
Ref<BaseItemImpl> Ref<T>::GetChildById(uint32_t Id) const
{
    return Ref<BaseItemImpl>(m_pObject ? Get()->FindById(Id) : nullptr);
}

template <class T>
Ref<BaseItemImpl> Ref<T>::GetChildAt(int32_t Index) const
{
    return Ref<BaseItemImpl>(m_pObject ? Get()->GetChild(Index) : nullptr);
}

// Index is the caller's place in the scan and is left one past the match, so repeated calls walk
// through children that share an id. With ids 7, 3, 7 and a start of 0, looking for 7 gives child
// 0 (Index 1), then child 2 (Index 3), then an empty handle. A negative Index ends the search at
// once.
template <class T>
Ref<BaseItemImpl> Ref<T>::FindNextById(uint32_t Id, int32_t& Index) const
{
    if (!m_pObject) return {};
    const T* List = Get();
    for (; Index >= 0 && Index < List->GetCount();) {
        BaseItemImpl* Child = List->GetChildren()[Index++];
        if (Child->GetId() == Id) return Ref<BaseItemImpl>(Child);
    }
    return {};
}

template <class T>
Ref<BaseItemImpl> Ref<T>::FindPath(const char* pszPath) const
{
    return Ref<BaseItemImpl>(m_pObject ? Get()->FindPath(pszPath) : nullptr);
}

template <class T>
Ref<BaseItemImpl> Ref<T>::FindPathF(const char* pszFormat, ...) const
{
    // Returning before va_start means this path needs no va_end.
    if (!m_pObject) return {};
    va_list Args;
    va_start(Args, pszFormat);
    BaseItemImpl* Item = GridItem::FindPathV(Get(), pszFormat, Args);
    va_end(Args);
    return Ref<BaseItemImpl>(Item);
}

// Gives the position alone, without the rotation. The index is passed on untested, so for an item
// outside the list the answer is whatever GetChildPosition gives for a negative index.
template <class T>
Vector2 Ref<T>::GetChildLayout(const Ref<BaseItemImpl>& Item) const
{
    return m_pObject ? Get()->GetChildPosition(Get()->IndexOf(Item.Get())) : Vector2{};
}

// An empty handle answers (0, 0), which cannot be told from a child placed at the origin.
template <class T>
Vector2 Ref<T>::GetChildPositionAt(int32_t Index) const
{
    return m_pObject ? Get()->GetChildPosition(Index) : Vector2{};
}

template <class T>
void Ref<T>::SetChildPosition(const Ref<BaseItemImpl>& Item, Vector2 Position) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->SetChildPosition(Index, Position);
    // Reached even when the item was not found, so a miss still invalidates the layout.
    ScreenImpl::InvalidateLayout();
}

// The index goes to the list as given; no range test is made here.
template <class T>
void Ref<T>::SetChildPositionAt(int32_t Index, Vector2 Position) const
{
    if (!m_pObject) return;
    Get()->SetChildPosition(Index, Position);
    ScreenImpl::InvalidateLayout();
}

template <class T>
void Ref<T>::SetChildRotation(const Ref<BaseItemImpl>& Item, float Degrees) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->SetChildRotation(Index, Degrees);
    ScreenImpl::InvalidateLayout();
}

template <class T>
void Ref<T>::SetChildRotationAt(int32_t Index, float Degrees) const
{
    if (!m_pObject) return;
    Get()->SetChildRotation(Index, Degrees);
    ScreenImpl::InvalidateLayout();
}

// The list keeps selections per user by index, so the item is looked up first; an item that is not
// in the list leaves the user's selection unchanged.
template <class T>
void Ref<T>::SelectChild(int32_t UserIndex, const Ref<BaseItemImpl>& Item) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->SetUserIndex(UserIndex, Index);
}

template <class T>
void Ref<T>::SetUserIndex(int32_t UserIndex, int32_t Index) const
{
    if (m_pObject) Get()->SetUserIndex(UserIndex, Index);
}

template <class T>
void Ref<T>::AddChild(const Ref<BaseItemImpl>& Item) const
{
    if (m_pObject) Get()->Add(Item.Get());
}

template <class T>
void Ref<T>::AddChildFirst(const Ref<BaseItemImpl>& Item) const
{
    if (m_pObject) Get()->AddFirst(Item.Get());
}

template <class T>
void Ref<T>::InsertChild(int32_t Index, const Ref<BaseItemImpl>& Item) const
{
    if (m_pObject) Get()->InsertAt(Index, Item.Get());
}

template <class T>
void Ref<T>::RemoveChild(const Ref<BaseItemImpl>& Item) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->RemoveAt(Index);
}

// Takes out one child per call; when several share the id, the call must be repeated to remove
// them all.
template <class T>
void Ref<T>::RemoveById(uint32_t Id) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->FindIndexById(Id);
    if (Index >= 0) Get()->RemoveAt(Index);
}

template <class T>
void Ref<T>::RemoveAt(int32_t Index) const
{
    if (m_pObject) Get()->RemoveAt(Index);
}

// Old is located first, and when it is absent New is not put in the list either.
template <class T>
void Ref<T>::ReplaceChild(const Ref<BaseItemImpl>& Old, const Ref<BaseItemImpl>& New) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Old.Get());
    if (Index >= 0) Get()->ReplaceAt(Index, New.Get());
}

template <class T>
void Ref<T>::ReplaceById(uint32_t Id, const Ref<BaseItemImpl>& New) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->FindIndexById(Id);
    if (Index >= 0) Get()->ReplaceAt(Index, New.Get());
}

template <class T>
void Ref<T>::ReplaceAt(int32_t Index, const Ref<BaseItemImpl>& New) const
{
    if (m_pObject) Get()->ReplaceAt(Index, New.Get());
}

// Reordering changes which child an index names, so indices obtained before the call should be
// looked up again.
template <class T>
void Ref<T>::MoveToFirst(const Ref<BaseItemImpl>& Item) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->MoveToFirst(Index);
}

template <class T>
void Ref<T>::MoveToFirstById(uint32_t Id) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->FindIndexById(Id);
    if (Index >= 0) Get()->MoveToFirst(Index);
}

template <class T>
void Ref<T>::MoveToLast(const Ref<BaseItemImpl>& Item) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->IndexOf(Item.Get());
    if (Index >= 0) Get()->MoveToLast(Index);
}

template <class T>
void Ref<T>::MoveToLastById(uint32_t Id) const
{
    if (!m_pObject) return;
    const int32_t Index = Get()->FindIndexById(Id);
    if (Index >= 0) Get()->MoveToLast(Index);
}

template <class T>
void Ref<T>::RemoveAll() const
{
    if (m_pObject) Get()->RemoveAll();
}

// An empty list handle returns before anything is created and leaves Out as it was, so a caller
// that tests Out for success should pass it in empty. After a successful call Out still refers to
// the new item, ready for further setup.
template <class T>
void Ref<T>::CreateChild(Ref<BaseItemImpl>& Out, uint32_t Id, ItemHandler Handler, uintptr_t HandlerData) const
{
    if (!m_pObject) return;
    BaseItem::Create(Handler, Out, Id, HandlerData);
    // Creation may leave Out empty; nothing is added then.
    if (Out) Get()->Add(Out.Get());
}

}  // namespace Gui

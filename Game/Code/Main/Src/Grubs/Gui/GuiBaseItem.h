#pragma once
// Item creation: a ready item from a record of the front-end GUI file. The record's type id
// picks the factory in the type library, its handler id a handler in the hook library (unless
// the caller gives one), and the factory reads the class's fields. The new item has no parent:
// the caller adds it to a list or keeps it as a root.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include <cstdint>
#include <utility>

namespace Gui::BaseItem {

// Empties Out, then builds the item of the record Id with the handler and its data word. A
// caller's handler wins over the record's handler id. Reported, leaving Out empty: an id the file
// lacks ("false && \"Invalid gui Item identifier\""), a type id with no factory ("false &&
// \"Invalid gui Factory identifier\""), and a factory whose object is no base item
// ("Temp->IsKindOf(BaseItemImpl::g_TypeId)"; the object is released). A handler id the hook
// library lacks is reported ("(Handler != 0) && \"Invalid gui Handler identified\"") and the
// item is built without a handler.
void Create(ItemHandler Handler, Ref<BaseItemImpl>& Out, uint32_t Id, uintptr_t HandlerData = 0);

// The same into a handle of an item class; an item of another class is reported by the checked
// assignment and released.
template <class T>
void Create(ItemHandler Handler, Ref<T>& Out, uint32_t Id, uintptr_t HandlerData = 0)
{
    Out.Release();
    Ref<BaseItemImpl> Item;
    Create(Handler, Item, Id, HandlerData);
    Out.Assign(std::move(Item));
}

}  // namespace Gui::BaseItem

namespace Gui {

template <class T>
void Ref<T>::Create(uint32_t Id, ItemHandler Handler, uintptr_t HandlerData)
{
    BaseItem::Create(Handler, *this, Id, HandlerData);
}

}  // namespace Gui

/*
 * Gives events their run-time types and reads them through handles. Each IsKindOf tests its own
 * class and then asks its parent, so an event matches every class above it, while GetTypeId names
 * only the most derived one. Each class has its own g_TypeId hiding its parent's, so a new event
 * class needs both overrides.
 */
#include "Grubs/Gui/GuiEvents.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"

namespace Gui {

bool BaseEventImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ObjectImpl::IsKindOf(TypeId);
}

void BaseEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool ItemEventImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseEventImpl::IsKindOf(TypeId);
}

void ItemEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool UserEventImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ItemEventImpl::IsKindOf(TypeId);
}

void UserEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool InputEventImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || UserEventImpl::IsKindOf(TypeId);
}

void InputEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool PositionalEventImpl::IsKindOf(uint32_t TypeId) const
{
    // The parent is the user event, so a positional event does not pass as an input event.
    return TypeId == g_TypeId || UserEventImpl::IsKindOf(TypeId);
}

void PositionalEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool DataEventImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ItemEventImpl::IsKindOf(TypeId);
}

void DataEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool ChatEventImpl::IsKindOf(uint32_t TypeId) const
{
    // Skips the item event: a chat event carries no item, and a handler testing for one must not
    // match it.
    return TypeId == g_TypeId || BaseEventImpl::IsKindOf(TypeId);
}

void ChatEventImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

Ref<BaseItemImpl> ItemEvent::GetItem() const
{
    return Ref<BaseItemImpl>(IsEmpty() ? nullptr : Get()->GetItem());
}

int32_t UserEvent::GetUser() const
{
    // User 0 is also a real user, so a caller that must tell the two apart asks IsEmpty first.
    return IsEmpty() ? 0 : Get()->GetUser();
}

int32_t InputEvent::GetChannel() const
{
    return IsEmpty() ? 0 : Get()->GetChannel();
}

float InputEvent::GetValue() const
{
    return IsEmpty() ? 0.0f : Get()->GetValue();
}

bool SendDataEvent(BaseItemImpl* Item, uintptr_t Data)
{
    if (!Item) return false;
    DataEventImpl Event(kEvent_Data, Item, Data);
    return Item->HandleEvent(&Event);
}

bool SendDataEvent(Ref<BaseItemImpl>&& Item, uintptr_t Data)
{
    // The handle holds its reference during the send, so the item outlives its own handler; the
    // answer is saved before the release.
    const bool bHandled = SendDataEvent(Item.Get(), Data);
    Item.Release();
    return bHandled;
}

}  // namespace Gui

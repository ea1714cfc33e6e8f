#pragma once
// GUI events: what happens to an item reaches its HandleEvent as one of these, with a kind code
// that means something only together with the class. Events are built on the sender's stack,
// handed over by address and gone when the send returns; their Destroy does nothing, so a handler
// that puts one in a handle and drops it again frees no stack memory. A handler never keeps one.
//
// Type tree (IsKindOf): BaseEventImpl; ItemEventImpl; UserEventImpl below it; InputEventImpl and
// PositionalEventImpl below that; DataEventImpl below ItemEventImpl; ChatEventImpl below
// BaseEventImpl only.

#include "Grubs/Gui/GuiObjectImpl.h"

#include <cstdint>

namespace Gui {

// The kinds the library's core sends. The form item, the text-edit item and the front end
// (from kEvent_FirstFrontEnd up) define their own.
enum EventKind : int32_t
{
    kEvent_Pump = 0,               // BaseEventImpl: the per-frame call an item asked for
    kEvent_Kill = 1,               // ItemEventImpl: true cancels the kill
    kEvent_KillFinal = 2,          // ItemEventImpl: before the kill list lets go
    kEvent_Data = 3,               // DataEventImpl: a query, answered to the sender
    kEvent_PointerMovedAway = 4,   // PositionalEventImpl, to the focus item: true keeps hover and focus
    kEvent_PointerArrived = 5,     // PositionalEventImpl, to the item under the pointer: false takes the focus
    kEvent_SelectElsewhere = 6,    // InputEventImpl, to the focus item: false moves the focus
    kEvent_FocusGained = 7,        // UserEventImpl
    kEvent_FocusLost = 8,          // UserEventImpl
    kEvent_PointerEntered = 9,     // PositionalEventImpl
    kEvent_PointerMoved = 10,      // PositionalEventImpl: 2 GUI pixels or more over the same item
    kEvent_PointerLeft = 11,       // PositionalEventImpl
    kEvent_InputValue = 12,        // InputEventImpl: the value changed, the state did not
    kEvent_InputPressed = 13,      // InputEventImpl: state became +1
    kEvent_InputReleased = 14,     // InputEventImpl: state became 0 (value 0 when input ends)
    kEvent_InputNegative = 15,     // InputEventImpl: state became -1
    kEvent_InputPressReleased = 16,     // InputEventImpl: released after +1
    kEvent_InputNegativeReleased = 17,  // InputEventImpl: released after -1
    kEvent_Chat = 24,              // ChatEventImpl, to every subscriber of the topic
    kEvent_FirstFrontEnd = 30,
};

class BaseEventImpl : public ObjectImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("BaseEventImpl");

    explicit BaseEventImpl(int32_t Kind) : m_Kind(Kind) {}

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Destroy() override {}

    int32_t GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};

class ItemEventImpl : public BaseEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("ItemEventImpl");

    // The item is not counted.
    ItemEventImpl(int32_t Kind, BaseItemImpl* Item) : BaseEventImpl(Kind), m_pItem(Item) {}

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    BaseItemImpl* GetItem() const { return m_pItem; }

private:
    BaseItemImpl* m_pItem;
};

class UserEventImpl : public ItemEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("UserEventImpl");

    // User: the GUI user index, 0 to 4.
    UserEventImpl(int32_t Kind, BaseItemImpl* Item, int32_t User) : ItemEventImpl(Kind, Item), m_User(User) {}

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    int32_t GetUser() const { return m_User; }

private:
    int32_t m_User;
};

class InputEventImpl : public UserEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("InputEventImpl");

    // Channel 0 to 85; State the digital state -1, 0 or +1; Value the channel's analog value.
    InputEventImpl(int32_t Kind, BaseItemImpl* Item, int32_t User, int32_t Channel, int32_t State, float Value)
        : UserEventImpl(Kind, Item, User), m_Channel(Channel), m_State(State), m_Value(Value)
    {
    }

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    int32_t GetChannel() const { return m_Channel; }
    int32_t GetState() const { return m_State; }
    float GetValue() const { return m_Value; }

private:
    int32_t m_Channel;
    int32_t m_State;
    float m_Value;
};

class PositionalEventImpl : public UserEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("PositionalEventImpl");

    // The user's cursor in GUI coordinates.
    PositionalEventImpl(int32_t Kind, BaseItemImpl* Item, int32_t User, float X, float Y)
        : UserEventImpl(Kind, Item, User), m_X(X), m_Y(Y)
    {
    }

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }

private:
    float m_X;
    float m_Y;
};

class DataEventImpl : public ItemEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("DataEventImpl");

    // One word of the sender's, wide enough for an address.
    DataEventImpl(int32_t Kind, BaseItemImpl* Item, uintptr_t Data) : ItemEventImpl(Kind, Item), m_Data(Data) {}

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    uintptr_t GetData() const { return m_Data; }

private:
    uintptr_t m_Data;
};

class ChatEventImpl : public BaseEventImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("ChatEventImpl");

    // The data is the sender's pointer, passed through unread.
    ChatEventImpl(int32_t Kind, uint32_t Topic, void* Data)
        : BaseEventImpl(Kind), m_Topic(Topic), m_Data(reinterpret_cast<uintptr_t>(Data))
    {
    }

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    uint32_t GetTopic() const { return m_Topic; }
    void* GetData() const { return reinterpret_cast<void*>(m_Data); }

private:
    uint32_t m_Topic;
    uintptr_t m_Data;
};

// Handles with the accessors other subsystems read events through. Each is checked like every
// typed handle; an empty handle answers 0 (and an empty item).
class ItemEvent : public Ref<ItemEventImpl>
{
public:
    using Ref<ItemEventImpl>::Ref;
    // A counted handle on the item of the event.
    Ref<BaseItemImpl> GetItem() const;
};

class UserEvent : public Ref<UserEventImpl>
{
public:
    using Ref<UserEventImpl>::Ref;
    int32_t GetUser() const;
};

class InputEvent : public Ref<InputEventImpl>
{
public:
    using Ref<InputEventImpl>::Ref;
    int32_t GetChannel() const;
    float GetValue() const;
};

// Sends the item a data event (kind 3) carrying the word and answers its HandleEvent; false for
// no item. The handle form releases the handle's reference after the send.
bool SendDataEvent(BaseItemImpl* Item, uintptr_t Data);
bool SendDataEvent(Ref<BaseItemImpl>&& Item, uintptr_t Data);

}  // namespace Gui

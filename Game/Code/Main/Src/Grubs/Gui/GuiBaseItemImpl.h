#pragma once
// The base of every visible GUI item: the handler the screens choose, the flags word, the users
// that may use the item, the pointer cursor shown over it, its size (a rectangle centred on its
// origin) and its prompt text. Every item class derives from it and overrides its virtual
// operations (HandleEvent, SetFlags, GetSize, Load, Draw, Unload, SetSize).
//
// Type tree: BaseItemImpl, ObjectImpl (not TreeItemImpl, although it is built on its fields).
//
// Flag bits 0 to 23 describe the item and its layout: a change of any of them through SetFlags
// makes the next pump lay the tree out again (the screen's layout-valid flag). Bits 24 to 31 are
// the library's states and leave the layout alone. Only SetFlags with a changed low bit,
// SetUserMask with a new value and Ref::SetSize clear the layout-valid flag.
//
// An item dies when its last reference goes: it leaves every chat topic, releases its prompt and
// must be out of its list by then. Items that events may still reach are ended with Ref::Kill,
// which defers the end to the next pump.

#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTreeItemImpl.h"

#include <cstdint>

namespace Gui {

enum BaseFlag : uint32_t
{
    kBaseFlag_Shown = 0x1,       // drawn; when clear, drawing unloads the item's render resources
    kBaseFlag_Active = 0x2,      // takes part in input; shown and active, it registers a hit region
    kBaseFlag_Focusable = 0x4,   // can itself take a user's focus (with shown and active)
                                 // 0x8: set on the library's root items, read by nothing
    kBaseFlag_Prompt = 0x10,     // the prompt text shows while the item has the focus
    kBaseFlag_FitParent = 0x20,  // GetSize takes the parent's size first
                                 // 0x40, 0x80: each item kind's own
    kBaseFlag_StackVertical = 0x200,
    kBaseFlag_StackHorizontal = 0x400,
    kBaseFlag_StackFromEnd = 0x800,
    kBaseFlag_FormShowAll = 0x8000,
    kBaseFlag_LayoutMask = 0x00FFFFFF,  // the bits whose change redoes the layout
    kBaseFlag_Changed = 0x1000000,      // the content changed: Load rebuilds the render resources
    kBaseFlag_HoldFocus = 0x20000000,   // the focus stays while the item holds it
    kBaseFlag_PumpPending = 0x40000000, // exactly while the item is on the pump list
    kBaseFlag_KillPending = 0x80000000, // exactly while the item is on the kill list
};

// Pointer cursor kinds 0 to 15; 255 stored (-1 read) is none.
inline constexpr int32_t kMaxCursors = 16;

class BaseItemImpl : public TreeItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("BaseItemImpl");

    // Built in code: Id 0, flags 0, all users, no cursor, size 0 x 0, no prompt.
    BaseItemImpl() = default;
    // Reads the record after its type and handler ids (22 bytes): id (u32), flags (u32), user
    // mask (u8), cursor index (u8), width and height (float32), prompt text id (u32). Derived
    // classes read on from there. The list flags of a record are dropped: only the lists set them.
    explicit BaseItemImpl(DataCursor& Cursor);
    ~BaseItemImpl() override;

    // The type library's factory: a new item from its record, no reference yet.
    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The handler first; when it has none or answers false, the parent.
    bool HandleEvent(BaseEventImpl* Event) override;
    // A bit both set and cleared is reported ("(FlagsToSet & FlagsToClear) == 0") and ends up set.
    virtual void SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear);
    // With kBaseFlag_FitParent and a parent, first takes the parent's stored size (SetSize). Layout
    // items do their layout here.
    virtual void GetSize(Vector2& Size);
    // Acquire and release render resources; nothing in the base.
    virtual void Load() {}
    virtual void Unload() {}
    // Registers the item's hit region when it is shown and active; answers the order after the
    // draw slots the item used (none in the base).
    virtual int32_t Draw(int32_t Order, const ChildLayout& Transform);
    // Stores the size; nothing else.
    virtual void SetSize(float Width, float Height);

    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    uint32_t GetFlags() const { return m_Flags; }
    bool AreAnyFlags(uint32_t Mask) const { return (m_Flags & Mask) != 0; }
    bool AreAllFlags(uint32_t Mask) const { return (m_Flags & Mask) == Mask; }

    uint8_t GetUserMask() const { return m_UserMask; }
    // Stores the low byte (a wider value is reported, "UserMask < 256"); a new value redoes the
    // layout.
    void SetUserMask(uint32_t UserMask);
    // -1 for none.
    int32_t GetCursorIndex() const { return m_CursorIndex == 255 ? -1 : m_CursorIndex; }
    // -1 to 15; another value is reported and its low byte stored.
    void SetCursorIndex(int32_t CursorIndex);

    // Sets or clears kBaseFlag_Prompt, then takes the text as the prompt.
    void SetFlag16Text(bool bShow, const Text& PromptText);
    bool HasPromptText() const { return AreAnyFlags(kBaseFlag_Prompt) && !m_PromptText.IsEmpty(); }
    Text GetPromptText() const { return m_PromptText; }

    // The handler and its owner's word, which the library never reads.
    ItemHandler GetHandler() const { return m_pfnHandler; }
    void SetHandler(ItemHandler pfnHandler) { m_pfnHandler = pfnHandler; }
    uintptr_t GetHandlerData() const { return m_HandlerData; }
    void SetHandlerData(uintptr_t Data) { m_HandlerData = Data; }

    // Once each until the pump takes the item off: set the flag, count a reference for the list
    // and append the item.
    void QueueKill();
    void QueuePump();

private:
    ItemHandler m_pfnHandler = nullptr;
    uintptr_t m_HandlerData = 0;
    uint32_t m_Flags = 0;
    uint8_t m_UserMask = 255;
    uint8_t m_CursorIndex = 255;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    Text m_PromptText;
};

// The item operations of Gui::Ref (GuiObjectImpl.h).

template <class T>
uint32_t Ref<T>::GetId() const
{
    return m_pObject ? Get()->GetId() : 0;
}

template <class T>
void Ref<T>::QueueKill() const
{
    if (T* pItem = Get()) pItem->QueueKill();
}

template <class T>
void Ref<T>::QueuePump() const
{
    if (T* pItem = Get()) pItem->QueuePump();
}

template <class T>
void Ref<T>::Kill()
{
    // The handler goes first, so the item's own handler never hears of its kill.
    if (T* pItem = Get()) {
        pItem->SetHandler(nullptr);
        pItem->QueueKill();
        Release();
    }
}

template <class T>
void Ref<T>::SetEnabled(bool bEnabled) const
{
    if (T* pItem = Get()) {
        if (bEnabled) pItem->SetFlags(kBaseFlag_Active, 0);
        else pItem->SetFlags(0, kBaseFlag_Active);
    }
}

template <class T>
bool Ref<T>::IsShown() const
{
    return AreAnyFlags(kBaseFlag_Shown);
}

template <class T>
bool Ref<T>::AreAnyFlags(uint32_t Mask) const
{
    return m_pObject && Get()->AreAnyFlags(Mask);
}

template <class T>
bool Ref<T>::AreAllFlags(uint32_t Mask) const
{
    return m_pObject && Get()->AreAllFlags(Mask);
}

template <class T>
void Ref<T>::SetSize(float Width, float Height) const
{
    if (T* pItem = Get()) {
        pItem->SetSize(Width, Height);
        ScreenImpl::InvalidateLayout();
    }
}

template <class T>
uint8_t Ref<T>::GetUserMask() const
{
    return m_pObject ? Get()->GetUserMask() : 0;
}

template <class T>
void Ref<T>::SetUserMask(uint32_t UserMask) const
{
    if (T* pItem = Get()) pItem->SetUserMask(UserMask);
}

template <class T>
int32_t Ref<T>::GetCursorIndex() const
{
    return m_pObject ? Get()->GetCursorIndex() : -1;
}

template <class T>
void Ref<T>::SetCursorIndex(int32_t CursorIndex) const
{
    if (T* pItem = Get()) pItem->SetCursorIndex(CursorIndex);
}

template <class T>
uintptr_t Ref<T>::GetUserData() const
{
    return m_pObject ? Get()->GetHandlerData() : 0;
}

template <class T>
void Ref<T>::SetUserData(uintptr_t Data) const
{
    if (T* pItem = Get()) pItem->SetHandlerData(Data);
}

template <class T>
ItemHandler Ref<T>::GetHandler() const
{
    return m_pObject ? Get()->GetHandler() : nullptr;
}

template <class T>
void Ref<T>::SetHandler(ItemHandler pfnHandler) const
{
    if (T* pItem = Get()) pItem->SetHandler(pfnHandler);
}

template <class T>
Ref<BaseItemImpl> Ref<T>::GetParent() const
{
    return Ref<BaseItemImpl>(m_pObject ? Get()->GetParent() : nullptr);
}

template <class T>
Text Ref<T>::GetPromptText() const
{
    return m_pObject ? Get()->GetPromptText() : Text();
}

template <class T>
bool Ref<T>::HasPromptText() const
{
    return m_pObject && Get()->HasPromptText();
}

template <class T>
void Ref<T>::SetPromptText(const Text& PromptText) const
{
    if (T* pItem = Get()) pItem->SetFlag16Text(true, PromptText);
}

}  // namespace Gui

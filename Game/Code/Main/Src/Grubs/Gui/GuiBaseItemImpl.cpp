#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

namespace Gui {

BaseItemImpl::BaseItemImpl(DataCursor& Cursor) : TreeItemImpl(Cursor)
{
    Cursor.Read(m_Flags);
    // An item read from a file is on no list yet; a pending bit from the file would make a list
    // later drop a reference it never held.
    m_Flags &= ~(kBaseFlag_PumpPending | kBaseFlag_KillPending);
    Cursor.ReadBytes(1, &m_UserMask);
    Cursor.ReadBytes(1, &m_CursorIndex);
    Cursor.Read(m_Width);
    Cursor.Read(m_Height);
    Cursor.Read(m_PromptText);
}

BaseItemImpl::~BaseItemImpl()
{
    ChatImpl::UnsubscribeAll(this);
    m_PromptText.Release();
}

ObjectImpl* BaseItemImpl::Factory(DataCursor& Cursor)
{
    return new BaseItemImpl(Cursor);
}

bool BaseItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ObjectImpl::IsKindOf(TypeId);
}

void BaseItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool BaseItemImpl::HandleEvent(BaseEventImpl* Event)
{
    if (m_pfnHandler && m_pfnHandler(this, Event)) return true;
    return TreeItemImpl::HandleEvent(Event);
}

void BaseItemImpl::SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear)
{
    QELASSERT((FlagsToSet & FlagsToClear) == 0);
    const uint32_t Old = m_Flags;
    m_Flags = (Old & ~FlagsToClear) | FlagsToSet;
    if (((Old ^ m_Flags) & kBaseFlag_LayoutMask) != 0) ScreenImpl::InvalidateLayout();
}

void BaseItemImpl::GetSize(Vector2& Size)
{
    if (AreAnyFlags(kBaseFlag_FitParent) && GetParent()) {
        if (const BaseItemImpl* Parent = Ref<BaseItemImpl>::CheckType(GetParent()))
            SetSize(Parent->m_Width, Parent->m_Height);
    }
    Size = {m_Width, m_Height};
}

int32_t BaseItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    if (AreAllFlags(kBaseFlag_Shown | kBaseFlag_Active)) ScreenImpl::AddHitRegion(this, Transform, {m_Width, m_Height});
    return Order;
}

void BaseItemImpl::SetSize(float Width, float Height)
{
    m_Width = Width;
    m_Height = Height;
}

void BaseItemImpl::SetUserMask(uint32_t UserMask)
{
    QELASSERT(UserMask < 256);
    const auto Mask = static_cast<uint8_t>(UserMask);
    if (Mask == m_UserMask) return;
    m_UserMask = Mask;
    ScreenImpl::InvalidateLayout();
}

void BaseItemImpl::SetCursorIndex(int32_t CursorIndex)
{
    QELASSERT((-1 <= CursorIndex) && (CursorIndex < kMaxCursors));
    m_CursorIndex = static_cast<uint8_t>(CursorIndex);
}

void BaseItemImpl::SetFlag16Text(bool bShow, const Text& PromptText)
{
    if (bShow) SetFlags(kBaseFlag_Prompt, 0);
    else SetFlags(0, kBaseFlag_Prompt);
    m_PromptText = PromptText;
}

void BaseItemImpl::QueueKill()
{
    if (AreAnyFlags(kBaseFlag_KillPending)) return;
    SetFlags(kBaseFlag_KillPending, 0);
    AddRef(this);
    KillImpl::Add(this);
}

void BaseItemImpl::QueuePump()
{
    if (AreAnyFlags(kBaseFlag_PumpPending)) return;
    SetFlags(kBaseFlag_PumpPending, 0);
    AddRef(this);
    PumpImpl::Add(this);
}

}  // namespace Gui

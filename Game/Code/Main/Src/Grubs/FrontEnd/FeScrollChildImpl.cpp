/*
 * Gives the entries of a scroll list their shared behaviour, and adds the entry that captions
 * itself with a speech bank's name. The list writes cell, scale and view distance into an entry;
 * the entry reports back through events that it raises again with itself as their item, whichever
 * child had them first. No unscaled size is kept, so each rescale runs from the stored scale to
 * the new one and both must be usable divisors. The speech bank entry fills its caption from its
 * code until the owner's custom-text flag freezes it.
 */
#include "Grubs/FrontEnd/FeScrollChildImpl.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "XBase/QelAssert.h"

#include <cmath>

namespace {

bool IsUsableScale(float x, float y)
{
    return x != 0.0f && y != 0.0f && std::isfinite(x) && std::isfinite(y);
}

// Both reports name the scale of their condition; either failing leaves the tree alone.
bool CheckScales(float OldX, float OldY, float NewX, float NewY)
{
    // Both scales are tested before either result is used, so one call can report both; a
    // short-circuit would hide the second.
    const bool bOld = IsUsableScale(OldX, OldY);
    const bool bNew = IsUsableScale(NewX, NewY);
    if (!bOld)
        QelAssertFailed(__FILE__, __LINE__,
                        "OldScale.m_X!=0 && OldScale.m_Y!=0 && \"Never scale to zero, should just be made invisible\"");
    if (!bNew)
        QelAssertFailed(__FILE__, __LINE__,
                        "m_CurrentScale.m_X!=0 && m_CurrentScale.m_Y!=0 && \"Never scale to zero, should just be made invisible\"");
    return bOld && bNew;
}

}  // namespace

bool FeScrollChildImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::GridItemImpl::IsKindOf(TypeId);
}

void FeScrollChildImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

int32_t FeScrollChildImpl::UserOf(const Gui::BaseEventImpl* Event)
{
    return Event->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(Event)->GetUser() : -1;
}

bool FeScrollChildImpl::HandleEvent(Gui::BaseEventImpl* Event)
{
    // A pump ends here and does not reach the parent. The focus notice goes out first and its
    // result is dropped, because the original event must still take its usual way below.
    // Navigation is replaced rather than repeated: the original stops here and the copy's result
    // is returned.
    const int32_t nKind = Event->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        Pump();
        return true;
    }
    if (nKind == Gui::kEvent_FocusGained) {
        Gui::UserEventImpl Focused(kGuiEvent_ScrollChildFocused, this, UserOf(Event));
        BaseItemImpl::HandleEvent(&Focused);
    } else if (nKind >= Gui::kEvent_NavigateUp && nKind <= Gui::kEvent_NavigateFifth &&
               Event->IsKindOf(Gui::UserEventImpl::g_TypeId)) {
        Gui::UserEventImpl Navigate(nKind, this, UserOf(Event));
        return BaseItemImpl::HandleEvent(&Navigate);
    }
    return BaseItemImpl::HandleEvent(Event);
}

void FeScrollChildImpl::SetCurrentScale(float x, float y)
{
    if (x == m_CurrentScaleX && y == m_CurrentScaleY) return;
    const float OldX = m_CurrentScaleX;
    const float OldY = m_CurrentScaleY;
    if (!CheckScales(OldX, OldY, x, y)) return;
    // The new scale is stored before OnScaleChanged, which reads it as its target. Dividing by the
    // old scale recovers the full size: an entry 200 wide goes to 50 at 0.25, and back at 1 it is
    // 50 / 0.25 x 1 = 200.
    m_CurrentScaleX = x;
    m_CurrentScaleY = y;
    SetSize(GetWidth() / OldX * x, GetHeight() / OldY * y);
    OnScaleChanged(OldX, OldY);
    Gui::ScreenImpl::InvalidateLayout();
}

void FeScrollChildImpl::OnScaleChanged(float OldX, float OldY)
{
    if (!CheckScales(OldX, OldY, m_CurrentScaleX, m_CurrentScaleY)) return;
    RescaleTree(this, OldX, OldY, m_CurrentScaleX, m_CurrentScaleY);
}

void FeScrollChildImpl::RescaleTree(Gui::ListItemImpl* Target, float OldX, float OldY, float NewX, float NewY)
{
    // These factors are relative to the present state, so running this twice for one change would
    // scale the subtree twice. From 0.5 to 0.75 the factor is 1.5.
    const float fx = NewX / OldX;
    const float fy = NewY / OldY;
    const auto scaleSize = [fx, fy](Gui::BaseItemImpl* Item) {
        if (Item->GetId() != kFixedSizeId) Item->SetSize(Item->GetWidth() * fx, Item->GetHeight() * fy);
    };
    // The entry itself was resized by SetCurrentScale; only the subtree follows here.
    if (Target != this) scaleSize(Target);
    for (int32_t i = 0; i < Target->GetCount(); ++i) {
        Gui::BaseItemImpl* Child = Target->GetChild(i);
        const Gui::Vector2 Position = Target->GetChildPosition(i);
        Target->SetChildPosition(i, {Position.x * fx, Position.y * fy});
        if (Child->IsKindOf(Gui::GridItemImpl::g_TypeId)) {
            RescaleTree(static_cast<Gui::ListItemImpl*>(Child), OldX, OldY, NewX, NewY);
        } else if (Child->IsKindOf(Gui::TextItemImpl::g_TypeId)) {
            auto* Text = static_cast<Gui::TextItemImpl*>(Child);
            Text->SetFontSize(Text->GetFontSize() * (NewY / OldY));
        } else {
            scaleSize(Child);
        }
    }
}

void FeScrollChildImpl::SetGridPosition(int32_t x, int32_t y)
{
    if (x == m_GridX && y == m_GridY) return;
    const int32_t OldX = m_GridX;
    const int32_t OldY = m_GridY;
    // Both coordinates are stored before the call, so an override reads the new cell from the
    // getters and the old one from its arguments.
    m_GridX = x;
    m_GridY = y;
    OnGridPositionChanged(OldX, OldY);
}

void FeScrollChildImpl::SetSelectedWithTick(bool bSelected)
{
    if (bSelected == m_bSelected) return;
    // The flag is kept even when the entry has no tick child, so IsSelected stays right for
    // templates without one.
    m_bSelected = bSelected;
    if (Gui::BaseItemImpl* Tick = FindPath(kTickPath)) {
        if (bSelected) Tick->SetFlags(Gui::kBaseFlag_Shown, 0);
        else Tick->SetFlags(0, Gui::kBaseFlag_Shown);
    }
}

Gui::ObjectImpl* FeScrollSpeechbankItem::Factory(Gui::DataCursor& Cursor)
{
    return new FeScrollSpeechbankItem(Cursor);
}

bool FeScrollSpeechbankItem::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeScrollChildImpl::IsKindOf(TypeId);
}

void FeScrollSpeechbankItem::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeScrollSpeechbankItem::SetViewDistance(uint32_t Distance)
{
    // Without a bank the list's distance is dropped and the entry keeps 100, so IsNearView stays
    // false even while it is drawn in the window.
    if (m_SpeechBank != Dictionary::kNoText) FeScrollChildImpl::SetViewDistance(Distance);
}

void FeScrollSpeechbankItem::SetSpeechBank(int32_t Code)
{
    if (Code == m_SpeechBank) return;
    m_SpeechBank = Code;
    Refresh();
}

void FeScrollSpeechbankItem::Refresh()
{
    // The code leads to the dictionary text, that text names the bank, and the bank's info gives
    // the string whose hash becomes the text id. A failure at one of these steps leaves the old
    // caption standing.
    if (m_bCustomText) return;
    const Gui::Ref<Gui::TextItemImpl> Caption(FindPath(kCaptionPath));
    if (!Caption) return;
    XString Name;
    Dictionary::GetString(m_SpeechBank, Name);
    SpeechBankInfo Info;
    if (XFAILED(ResourceGroupMan::ReadSpeechBankByName(Name.CStr(), Info)) || !Info.SpeechBankName) return;
    Caption.SetTextId(Gui::Hash::Of(Info.SpeechBankName));
}

void FeScrollSpeechbankItem::SetText(const char* pszText)
{
    if (!pszText) {
        QelAssertFailed(__FILE__, __LINE__, "pszText!=0 && \"No Text supplied\"");
        return;
    }
    // An owner's caption must be set before SetCustomText(true), since the flag blocks this method
    // as well as Refresh.
    if (m_bCustomText) return;
    Gui::Ref<Gui::TextItemImpl>(FindPath(kCaptionPath)).SetTextString(pszText);
}

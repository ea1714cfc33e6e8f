/*
 * Turns focus, pointer and input events into per-user mask bits, a focused look, a pressed look
 * and activations. HandleEvent is the entry: it gives the item's handler the first word, passes
 * the mask kinds to HandleUserEvent, and sends what stays untaken to the handler again and then to
 * the parent. RefreshState compares the masks with the mask last stored as shown and calls the
 * Show operations on a change. A completed press runs through Activate, which sends its event back
 * into HandleEvent and then starts a pulse that Pump counts down.
 */
#include "Grubs/FrontEnd/FeBaseButtonImpl.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/QelAssert.h"

#include <string>

namespace {

// The kinds whose user bit the button keeps.
bool IsMaskKind(int32_t nKind)
{
    switch (nKind) {
    case Gui::kEvent_FocusGained:
    case Gui::kEvent_FocusLost:
    case Gui::kEvent_PointerEntered:
    case Gui::kEvent_PointerLeft:
    case Gui::kEvent_InputPressed:
    case Gui::kEvent_InputReleased:
    case Gui::kEvent_InputPressReleased:
        return true;
    default:
        return false;
    }
}

// An event of a user outside the five is reported once per kind.
void ReportStrangeUser(int32_t nKind, int32_t nUser)
{
    // The bits are static, so one report of a kind covers all buttons for the whole run of the
    // program.
    static uint32_t s_uReported = 0;
    const uint32_t uBit = 1u << static_cast<uint32_t>(nKind);
    if (s_uReported & uBit) return;
    s_uReported |= uBit;
    const std::string text = "FeBaseButtonImpl: an event of kind " + std::to_string(nKind) + " came for the GUI user " +
                             std::to_string(nUser) + ", who is none of the five; no mask changes";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

int32_t ChannelOf(const Gui::BaseEventImpl* pEvent)
{
    // The cast is unchecked: the caller must have tested for InputEventImpl first, as
    // HandleUserEvent does with bInput.
    return static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
}

bool IsChannel(int32_t nChannel, FeNavigationChannel eChannel)
{
    // -1 is refused as a wanted channel; without the test an event whose own channel is -1 would
    // match it.
    const int32_t nWanted = FeGetNavigationChannel(eChannel);
    return nWanted != -1 && nChannel == nWanted;
}

// The navigate kind of a navigation channel, 0 for another channel.
int32_t NavigateKindOf(int32_t nChannel)
{
    if (IsChannel(nChannel, kFeChannel_NavigateUp)) return Gui::kEvent_NavigateUp;
    if (IsChannel(nChannel, kFeChannel_NavigateDown)) return Gui::kEvent_NavigateDown;
    if (IsChannel(nChannel, kFeChannel_NavigateLeft)) return Gui::kEvent_NavigateLeft;
    if (IsChannel(nChannel, kFeChannel_NavigateRight)) return Gui::kEvent_NavigateRight;
    return 0;
}

// The press source the channel completes.
int32_t SourceOf(int32_t nChannel)
{
    if (IsChannel(nChannel, kFeChannel_Select)) return FeBaseButtonImpl::kPress_Select;
    if (IsChannel(nChannel, kFeChannel_Fire)) return FeBaseButtonImpl::kPress_Fire;
    return FeBaseButtonImpl::kPress_None;
}

}  // namespace

FeBaseButtonImpl::FeBaseButtonImpl(Gui::DataCursor& Cursor) : Gui::GridItemImpl(Cursor)
{
    // A virtual call in a constructor stops at this class, so a derived button's override does not
    // run here; a later Refresh reaches it.
    RefreshState();
}

bool FeBaseButtonImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::GridItemImpl::IsKindOf(TypeId);
}

void FeBaseButtonImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool FeBaseButtonImpl::IsShownUpToRoot() const
{
    for (const Gui::TreeItemImpl* pItem = this; pItem; pItem = pItem->GetParent()) {
        // An ancestor that is no BaseItemImpl has no shown flag to read, so it counts as hidden.
        if (!pItem->IsKindOf(Gui::BaseItemImpl::g_TypeId)) return false;
        if (!static_cast<const Gui::BaseItemImpl*>(pItem)->AreAnyFlags(Gui::kBaseFlag_Shown)) return false;
    }
    return true;
}

uint8_t FeBaseButtonImpl::UserBit(int32_t User)
{
    // The range is tested before the shift, which is undefined for a negative count. User 3 gives
    // 8; users 5 and -1 give 0.
    return User >= 0 && User < Gui::kMaxUsers ? static_cast<uint8_t>(1u << User) : 0;
}

bool FeBaseButtonImpl::SendOwnEvent(int32_t Kind, int32_t User)
{
    // The event lives on the stack for this one call, so a handler must not keep the pointer.
    Gui::UserEventImpl event(Kind, this, User);
    return HandleEvent(&event);
}

bool FeBaseButtonImpl::HandleEvent(Gui::BaseEventImpl* Event)
{
    const Gui::ItemHandler pfnHandler = GetHandler();
    // A handler that answers true stops the masks as well: if it takes a FocusLost, the user's
    // focus bit stays set.
    if (pfnHandler && pfnHandler(this, Event)) return true;

    const int32_t nKind = Event->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        Pump();
        // A pump event ends here and does not climb to the parent.
        return true;
    }
    if (IsMaskKind(nKind)) {
        // An event that names no user is counted as user 0's.
        const int32_t nUser =
            Event->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<Gui::UserEventImpl*>(Event)->GetUser() : 0;
        if (UserBit(nUser) == 0) ReportStrangeUser(nKind, nUser);
        else if (HandleUserEvent(nKind, Event, nUser)) return true;
    }

    // The handler may have gone with the button's own processing.
    const Gui::ItemHandler pfnAfter = GetHandler();
    if (pfnAfter && pfnAfter(this, Event)) return true;
    Gui::TreeItemImpl* pParent = GetParent();
    return pParent ? pParent->HandleEvent(Event) : false;
}

bool FeBaseButtonImpl::HandleUserEvent(int32_t Kind, Gui::BaseEventImpl* Event, int32_t User)
{
    const uint8_t uBit = UserBit(User);
    const bool bInput = Event->IsKindOf(Gui::InputEventImpl::g_TypeId);
    switch (Kind) {
    case Gui::kEvent_FocusGained:
        // A change of focus or pointer drops a press under way: with no source set, the click that
        // follows matches nothing and does not activate.
        m_PressSource = kPress_None;
        m_FocusMask |= uBit;
        RefreshState();
        OnFocusGained(User);
        return false;
    case Gui::kEvent_FocusLost:
        m_PressSource = kPress_None;
        m_FocusMask &= static_cast<uint8_t>(~uBit);
        RefreshState();
        OnFocusLost(User);
        return false;
    case Gui::kEvent_PointerEntered:
        m_PressSource = kPress_None;
        m_PointerMask |= uBit;
        RefreshState();
        return false;
    case Gui::kEvent_PointerLeft:
        m_PressSource = kPress_None;
        m_PointerMask &= static_cast<uint8_t>(~uBit);
        RefreshState();
        return false;
    case Gui::kEvent_InputPressed: {
        if (!bInput) return false;
        const int32_t nChannel = ChannelOf(Event);
        const int32_t nSource = SourceOf(nChannel);
        // The first source wins. With Select held, a press of Fire changes neither the source nor
        // the pressed mask, but can still be read as navigation below.
        if (nSource != kPress_None && m_PressSource == kPress_None) {
            m_PressSource = nSource;
            m_PressedMask |= uBit;
            RefreshState();
            if (m_ShownMask & m_PressedMask) ShowPressed();
        }
        if (m_bNoNavigate) return false;
        const int32_t nNavigate = NavigateKindOf(nChannel);
        if (nNavigate == 0) return false;
        SendOwnEvent(nNavigate, User);
        // The raw press is taken whatever the navigate event's result was, so the parents see the
        // navigation and not the press behind it.
        return true;
    }
    case Gui::kEvent_InputReleased:
        // The source is left set here, because a kEvent_InputPressReleased that follows still has
        // to match it before it activates.
        if (bInput && m_PressSource != kPress_None && SourceOf(ChannelOf(Event)) == m_PressSource) {
            m_PressedMask &= static_cast<uint8_t>(~uBit);
            RefreshState();
            if ((m_ShownMask & m_PressedMask) == 0) ShowReleased();
        }
        return false;
    case Gui::kEvent_InputPressReleased: {
        // A click counts for a user whose bit is in the shown mask. It must also end on the source
        // that began it: begun with Select, a click of Fire activates nothing.
        if (!bInput || (m_ShownMask & uBit) == 0) return false;
        const int32_t nChannel = ChannelOf(Event);
        if (m_PressSource != kPress_None && SourceOf(nChannel) == m_PressSource) {
            m_PressSource = kPress_None;
            Activate(User);
        } else if (static_cast<uint32_t>(nChannel) == InputSystem::FindChannel("IncreaseDelay")) {
            m_PressSource = kPress_None;
            ActivateAlternate(User);
        }
        return false;
    }
    default:
        return false;
    }
}

int32_t FeBaseButtonImpl::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    const int32_t nNext = Gui::GridItemImpl::Draw(Order, Transform);
    if (AreAnyFlags(Gui::kBaseFlag_Shown)) {
        Animate();
        // The wanted mask depends on the program-wide pointer mode, so it can change without an
        // event touching this button's masks.
        RefreshState();
    }
    return nNext;
}

void FeBaseButtonImpl::Close()
{
    QueueKill();
    m_bClosed = 1;
}

void FeBaseButtonImpl::RefreshState()
{
    const bool bPointerMode = FeIsPointerMode();
    const uint8_t uWanted = bPointerMode ? static_cast<uint8_t>(m_FocusMask & m_PointerMask) : m_FocusMask;
    if (uWanted == m_ShownMask) return;
    if (uWanted != 0 && AreAnyFlags(Gui::kBaseFlag_Active)) {
        // The look belongs to the button, not to a user. When user 2 takes the focus, the mask
        // goes from 0 to 4 and ShowFocused runs; when user 0 joins, it goes to 5 and no call is
        // made.
        if (m_ShownMask == 0) ShowFocused(FeFirstUserOfMask(uWanted));
    } else if (m_ShownMask != 0) {
        ShowUnfocused(FeFirstUserOfMask(m_ShownMask));
    }
    m_ShownMask = bPointerMode ? m_PointerMask : m_FocusMask;
}

void FeBaseButtonImpl::Activate(int32_t User)
{
    if (m_bClosed) return;
    m_PressedMask |= UserBit(User);
    SendOwnEvent(kGuiEvent_Activated, User);
    // The count starts after the event has been handled; another activation during the pulse sets
    // it back to the full length.
    m_PulseFrames = kPulseFrames;
    QueuePump();
}

void FeBaseButtonImpl::Pump()
{
    // A pump event of another cause (a derived button's, a caller's) counts no pulse.
    if (m_PulseFrames > 0) {
        // From 4, three pump events leave 3, 2 and 1 and queue the next one; the fourth reaches 0
        // and clears the pressed bits of all users, not just the one who activated.
        if (--m_PulseFrames == 0) {
            m_PressedMask = 0;
            ShowReleased();
        } else {
            Gui::ScreenImpl::InvalidateLayout();
            QueuePump();
        }
    }
    RefreshState();
}

// The base versions of the look operations, from here to the end, just ask for a new layout; a
// derived button overrides them with its own feedback.
void FeBaseButtonImpl::OnFocusGained(int32_t)
{
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseButtonImpl::OnFocusLost(int32_t)
{
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseButtonImpl::ShowFocused(int32_t)
{
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseButtonImpl::ShowUnfocused(int32_t)
{
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseButtonImpl::ShowPressed()
{
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseButtonImpl::ShowReleased()
{
    Gui::ScreenImpl::InvalidateLayout();
}

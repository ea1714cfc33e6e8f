/*
 * Runs the credits as a loop that feeds itself: the end of the change onto the screen queues the
 * first pump, and a scroll step that has not reached the end of the text queues the next. Input
 * events do not scroll; they set the flag that the next step reads to choose its speed. The end of
 * the text is turned into a Back event sent to the screen itself, so the automatic exit and the
 * player's own share one path, which resets the presence area and stops the music.
 */
#include "Grubs/Menus/ScreenCreditsHandler.h"

#include "Grubs/FrontEnd/FeCredits.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

namespace {

// PresenceHelper's front-end areas.
constexpr uint32_t kCreditsAreaGeneral = 0;
constexpr uint32_t kCreditsAreaCredits = 8;

bool InFrontEnd()
{
    const GameState* pState = GameState::Get();
    return pState && pState->IsState(GameState::kGameState_FrontEnd);
}

}  // namespace

ScreenCreditsHandler::ScreenCreditsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    m_TargetUpDownChannel = InputSystem::FindChannel("TargetUpDown");
}

ScreenCreditsHandler::~ScreenCreditsHandler()
{
    // Covers a handler destroyed while the music still plays, for example when no Back came
    // through OnGuiEvent.
    if (m_Music && m_Music->IsPlaying()) m_Music->StopNow();
}

FeBaseScreenHandler* ScreenCreditsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&)
{
    return new ScreenCreditsHandler(Parent, uName);
}

void ScreenCreditsHandler::ReportArea(uint32_t uArea) const
{
    if (!InFrontEnd()) return;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    if (!gamer) return;
    PresenceHelper::SetFrontEndArea(uArea);
    PresenceHelper::SetPresence(gamer);
}

void ScreenCreditsHandler::Initialise()
{
    ReportArea(kCreditsAreaCredits);
    // Outside the front end m_Music stays null; the null checks at InStart, at Back and in the
    // destructor rely on that to leave the sound alone.
    if (InFrontEnd()) {
        // Found now, started with the change onto the screen.
        if (const SoundMan* pSounds = SoundMan::GetInstance()) m_Music = pSounds->FindEvent(kMusic);
    }
    if (Gui::BaseItemImpl* pCredits = m_Screen ? m_Screen->FindById(Gui::Hash::Of(kCreditsItem)) : nullptr)
        pCredits->SetFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
}

void ScreenCreditsHandler::Scroll()
{
    Gui::BaseItemImpl* pItem = m_Screen ? m_Screen->FindById(Gui::Hash::Of(kCreditsItem)) : nullptr;
    // An item with the right name but another type counts as missing, which keeps the downcast
    // valid.
    auto* pCredits = pItem && pItem->IsKindOf(FeCredits::g_TypeId) ? static_cast<FeCredits*>(pItem) : nullptr;
    // Without the item there is nothing to read: the screen waits for Back.
    if (!pCredits) return;
    const bool bEnded = m_FastScroll ? pCredits->ScrollFast() : pCredits->ScrollSlow();
    if (!bEnded) {
        // Without this request the scroll would halt after one step. The path past the end queues
        // nothing, so Back is sent once.
        m_Screen.QueuePump();
        return;
    }
    // The end of the text acts as the player's Back.
    Gui::UserEventImpl back(kGuiEvent_BackActivated, m_Screen.Get(), static_cast<int32_t>(m_GuiUser));
    m_Screen->HandleEvent(&back);
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenCreditsHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenCreditsHandler>(pItem, pEvent);
}

bool ScreenCreditsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    switch (const int32_t nKind = pEvent->GetKind()) {
    case Gui::kEvent_Pump:
        Scroll();
        return true;
    case kGuiEvent_InEnd:
        m_Screen.QueuePump();
        return true;
    case kGuiEvent_InStart:
        // A second InStart while the music plays does not start it again.
        if (m_Music && !m_Music->IsPlaying()) m_Music->Play();
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    case Gui::kEvent_InputPressed:
    case Gui::kEvent_InputReleased:
    case Gui::kEvent_InputNegative:
        // A press to either side sets the flag and a release clears it; other channels leave it
        // alone. The event is only observed, so false is returned even for the matching channel.
        if (pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
            static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel()) == m_TargetUpDownChannel)
            m_FastScroll = nKind != Gui::kEvent_InputReleased;
        return false;
    case kGuiEvent_BackActivated:
        ReportArea(kCreditsAreaGeneral);
        if (m_Music && m_Music->IsPlaying()) m_Music->Stop();
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    default:
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
}

/*
 * Lets the player choose one of kLevels mouse sensitivities on a bar, applying each change at once
 * and saving only on the way out. Initialise reads the stored value into m_Level and
 * m_InitialLevel; input steps, the bar's minus and plus parts and dragging all end in SetLevel.
 * Back goes through SaveAndExit, which leaves directly when the level is as it was, and otherwise
 * starts the save and sets m_ExitPending. From then on pump events wait for the save and further
 * input is swallowed.
 */
#include "Grubs/Menus/ScreenMouseHandler.h"

#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Menus/SettingsScreens.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include <cmath>

namespace MouseScreen {

constexpr uint32_t kBarId = Gui::Hash::Of("FXBar");
constexpr const char* kDragCue = "Fracas/Frontend/FE_Settings_SFX";
// Stored sensitivities are floats, so they are matched to a level within this distance and not by
// equality.
constexpr float kTolerance = 0.00001f;

void ApplySensitivity(float fSensitivity)
{
    if (RawInputTranslator* pTranslator = RawInputTranslator::GetInstance()) pTranslator->SetMouseSensitivity(fSensitivity);
}

}  // namespace MouseScreen

ScreenMouseHandler::ScreenMouseHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenMouseHandler>);
}

FeBaseScreenHandler* ScreenMouseHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&)
{
    return new ScreenMouseHandler(Parent, uName);
}

// A value that matches no level gives kDefaultLevel. Initialise takes that as the initial level
// too, so the stored value is overwritten only if the player leaves on another level.
int32_t ScreenMouseHandler::LevelFromSensitivity(float fSensitivity)
{
    for (int32_t i = 0; i < kLevels; ++i)
        if (std::fabs(kSensitivities[i] - fSensitivity) < MouseScreen::kTolerance) return i;
    return kDefaultLevel;
}

void ScreenMouseHandler::Initialise()
{
    float fSensitivity = 1.0f;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    // Set again on failure, so nothing the failed call may have left in the variable is used.
    if (XFAILED(SaveGameHelper::GetMouseSensitivity(gamer, fSensitivity))) fSensitivity = 1.0f;
    m_Level = LevelFromSensitivity(fSensitivity);
    m_InitialLevel = m_Level;
    ShowLevel();
    m_Dragging = false;
}

FeAudioButton* ScreenMouseHandler::Bar() const
{
    return Gui::Ref<FeAudioButton>(m_Screen.FindPath("FXBar")).Get();
}

void ScreenMouseHandler::ShowLevel()
{
    if (FeAudioButton* pBar = Bar()) pBar->SetLevel(static_cast<uint32_t>(m_Level));
}

// nLevel indexes kSensitivities directly, so callers must pass 0 to kLevels - 1; Decrease and
// Increase stop at the ends for that reason.
void ScreenMouseHandler::SetLevel(int32_t nLevel)
{
    m_Level = nLevel;
    MouseScreen::ApplySensitivity(kSensitivities[m_Level]);
    ShowLevel();
}

void ScreenMouseHandler::Decrease()
{
    if (m_Level > 0) SetLevel(m_Level - 1);
}

void ScreenMouseHandler::Increase()
{
    if (m_Level < kLevels - 1) SetLevel(m_Level + 1);
}

void ScreenMouseHandler::SetLevelFromBar(int32_t nUser)
{
    if (!m_Dragging) return;
    const FeAudioButton* pBar = Bar();
    const int32_t nLevel = SettingsScreens::LevelOfPart(pBar ? pBar->GetHoverPart(nUser) : FeAudioButton::kPart_None);
    // An unchanged level ends here, so the cue sounds once per level crossed and not on every
    // pointer move.
    if (nLevel == SettingsScreens::kNoLevel || nLevel == m_Level) return;
    SetLevel(nLevel);
    SoundMan::PlayAtTurnPosition(MouseScreen::kDragCue);
}

void ScreenMouseHandler::SaveAndExit()
{
    // While another save is running Back does nothing, and the player has to press it again.
    if (!SettingsScreens::IsSaveIdle()) return;
    // Compares where the level ended, not whether it moved: going from 4 to 6 and back to 4 saves
    // nothing.
    if (m_Level == m_InitialLevel) {
        FeGoBack(0.3f, m_GuiUser);
        return;
    }
    // Set before the pump is queued, because the pump branch of OnGuiEvent waits for the save only
    // when it finds this flag.
    m_ExitPending = true;
    SaveGameHelper::SetMouseSensitivity(UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser)), kSensitivities[m_Level]);
    SettingsScreens::SaveGamerList();
    m_Screen.QueuePump();
}

bool ScreenMouseHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    using namespace SettingsScreens;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        if (!m_ExitPending) {
            m_Screen.QueuePump();
            return true;
        }
        PumpUntilSaved(m_ExitPending, m_Screen, m_GuiUser);
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    // The item's own life events still reach the base, which deletes the handler with its item.
    if (m_ExitPending && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    const bool bOnBar = ItemIdOf(pEvent) == MouseScreen::kBarId;
    const int32_t nUser = FeUserOf(pEvent, -1);
    switch (nKind) {
    case Gui::kEvent_InputPressReleased:
        // Only the two steps are the bar's: "Cancel" and the rest go on (taking every input on the
        // bar would leave the player no Back while the bar has the focus).
        if (!bOnBar) break;
        if (IsChannel(pEvent, "Prior")) {
            Decrease();
            return true;
        }
        if (IsChannel(pEvent, "Next")) {
            Increase();
            return true;
        }
        break;
    case Gui::kEvent_InputPressed:
        if (!bOnBar || !IsChannel(pEvent, "Select")) break;
        m_Dragging = true;
        // The level under the pointer is taken on the press itself, so a click without any
        // movement works too.
        SetLevelFromBar(nUser);
        return false;
    case Gui::kEvent_InputReleased:
        if (!IsChannel(pEvent, "Select")) break;
        // The release ends the drag wherever the pointer is; only the press has to be on the bar.
        m_Dragging = false;
        return false;
    case kGuiEvent_Activated: {
        if (!bOnBar) break;
        const FeAudioButton* pBar = Bar();
        // The bar's two end parts step by one level; over any other part the event goes on to the
        // base.
        const int32_t nPart = pBar ? pBar->GetHoverPart(nUser) : FeAudioButton::kPart_None;
        if (nPart == FeAudioButton::kPart_Minus) {
            Decrease();
            return true;
        }
        if (nPart == FeAudioButton::kPart_Plus) {
            Increase();
            return true;
        }
        break;
    }
    case Gui::kEvent_PointerMoved: SetLevelFromBar(nUser); return true;
    case kGuiEvent_BackActivated: SaveAndExit(); return true;
    default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

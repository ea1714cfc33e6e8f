/*
 * Checks for a connected pad and takes the pad entry out of the controls menu when there is none.
 * The answer is not stored: the input sources are searched afresh when the screen opens and again
 * when the entry is pressed, since a pad can go in between. A press that finds no pad is consumed
 * here, so the base handler never sees it.
 */
#include "Grubs/Menus/ScreenPCControlsHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Menus/SettingsScreens.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/StandardWrappers.h"

#include <cstdio>

namespace PCControlsScreen {

constexpr uint32_t kControlsId = Gui::Hash::Of("Controls");
constexpr uint32_t kPadId = Gui::Hash::Of("ControlsPad");
constexpr uint32_t kMouseId = Gui::Hash::Of("MouseSensitivity");

// The first registered source of the name, compared ignoring case.
const InputSource* FindSourceAnyCase(const char* pszName)
{
    for (uint32_t i = 0; i < InputSystem::GetSourceCount(); ++i) {
        const InputSource* pSource = InputSystem::GetSource(i);
        // A null source is skipped and the search goes on; it does not end the list.
        if (pSource && QelStricmp(pSource->GetNameText(), pszName) == 0) return pSource;
    }
    return nullptr;
}

}  // namespace PCControlsScreen

ScreenPCControlsHandler::ScreenPCControlsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenPCControlsHandler>);
}

FeBaseScreenHandler* ScreenPCControlsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                     const FeScreenArgs&)
{
    return new ScreenPCControlsHandler(Parent, uName);
}

bool ScreenPCControlsHandler::IsGamePadPresent()
{
    for (uint32_t n = 0; n < kMaxPads; ++n) {
        char szName[16];
        // The longest name, "GamePad7", takes eight characters and a terminator, so it fits in the
        // 16 bytes.
        std::snprintf(szName, sizeof(szName), "GamePad%u", n);
        const InputSource* pSource = PCControlsScreen::FindSourceAnyCase(szName);
        if (pSource && pSource->GetStatus() == InputSource::kStatusConnected) return true;
    }
    return false;
}

void ScreenPCControlsHandler::HidePadButton()
{
    const Gui::Ref<Gui::FormItemImpl> form(m_Screen);
    // Up from "MouseSensitivity" and down from "Controls" now lead to each other. Both directions
    // must change together, or focus could still be sent to the entry that is hidden below.
    form.SetLink(Gui::kNavLink_Up, PCControlsScreen::kMouseId, PCControlsScreen::kControlsId);
    form.SetLink(Gui::kNavLink_Down, PCControlsScreen::kControlsId, PCControlsScreen::kMouseId);
    if (const Gui::Ref<Gui::BaseItemImpl> pad = m_Screen.FindPath("ControlsPad")) pad->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
}

void ScreenPCControlsHandler::Initialise()
{
    if (!IsGamePadPresent()) HidePadButton();
}

bool ScreenPCControlsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // A pad that went between the screen's opening and the press: nothing opens.
    if (pEvent->GetKind() == kGuiEvent_Activated && SettingsScreens::ItemIdOf(pEvent) == PCControlsScreen::kPadId &&
        !IsGamePadPresent()) {
        HidePadButton();
        FePlaySoundCue(kFeCue_Reject);
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

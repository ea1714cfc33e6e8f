/*
 * Keeps the player's presence in step with the landscape editor screen: Initialise reports the
 * editor area, and the back event reports the general area again. Both go through ReportArea, and
 * other event handling is left to the base class.
 */
#include "Grubs/Menus/ScreenLandscapeEditorHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/UserMan.h"

namespace {

// PresenceHelper's front-end areas.
constexpr uint32_t kEditorAreaGeneral = 0;
constexpr uint32_t kEditorAreaLandscapeEditor = 3;

}  // namespace

ScreenLandscapeEditorHandler::ScreenLandscapeEditorHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

FeBaseScreenHandler* ScreenLandscapeEditorHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                          const FeScreenArgs&)
{
    return new ScreenLandscapeEditorHandler(Parent, uName);
}

void ScreenLandscapeEditorHandler::ReportArea(uint32_t uArea) const
{
    // Without a gamer behind the screen's GUI user neither call below is made, so the front-end
    // area stays as it was too.
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    if (!gamer) return;
    PresenceHelper::SetFrontEndArea(uArea);
    PresenceHelper::SetPresence(gamer);
}

void ScreenLandscapeEditorHandler::Initialise()
{
    ReportArea(kEditorAreaLandscapeEditor);
}

bool ScreenLandscapeEditorHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenLandscapeEditorHandler>(pItem, pEvent);
}

bool ScreenLandscapeEditorHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Reported before the base handler sees the event, which is still passed on, so going back
    // works as usual.
    if (pEvent->GetKind() == kGuiEvent_BackActivated) ReportArea(kEditorAreaGeneral);
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

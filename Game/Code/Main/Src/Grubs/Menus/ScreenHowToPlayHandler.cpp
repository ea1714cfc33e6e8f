/*
 * Lists the how to play topics and passes the chosen one to the template screen through the
 * globals g_HowToPlayTopicText and g_HowToPlayTopicId, which are written before FeGoToScreen is
 * called. The constructor adds one row for each topic but the first, and a chosen row comes back
 * through OnTopicChosen to OpenTopic. The first topic has a button of its own and goes through
 * OpenWhatsNew. The weapons topic opens a separate screen and leaves the globals alone.
 */
#include "Grubs/Menus/ScreenHowToPlayHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <string>

// Holds a text key from kTopics, not the translated text.
char g_HowToPlayTopicText[256] = {};
int32_t g_HowToPlayTopicId = 0;

// A topic's position and its TopicId are different numbers: from "LocalPlay" on, the id is one
// less than the index (index 5, id 4), because the weapons entry before it has the special id
// kWeaponsTopic. Rows carry the index; the global carries the id.
const ScreenHowToPlayHandler::Topic ScreenHowToPlayHandler::kTopics[kTopicCount] = {
    {"Gui.HowToPlay.WhatsNew", "Gui.HowToPlay.WhatsNew.Header", 0},
    {"Gui.HowToPlay.TheBasics", "Gui.HowToPlay.TheBasics.Header", 1},
    {"Gui.HowToPlay.TheEnvironment", "Gui.HowToPlay.TheEnvironment.Header", 2},
    {"Gui.HowToPlay.TheGrubs", "Gui.HowToPlay.TheGrubs.Header", 3},
    {"Gui.HowToPlay.TheWeapons", "Gui.HowToPlay.TheWeapons.Header", kWeaponsTopic},
    {"Gui.HowToPlay.LocalPlay", "Gui.HowToPlay.LocalPlay.Header", 4},
    {"Gui.HowToPlay.Salvo", "Gui.HowToPlay.Salvo.Header", 5},
    {"Gui.HowToPlay.Network", "Gui.HowToPlay.Network.Header", 6},
    {"Gui.Customisation", "Gui.Customisation.Header", 7},
};

ScreenHowToPlayHandler::ScreenHowToPlayHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName),
      FeListControl(Gui::Ref<Gui::ListItemImpl>(m_Screen), kVisibleRows, Gui::Hash::Of("ArrowUp"), Gui::Hash::Of("ArrowDown"),
                    Gui::Hash::Of("WhatsNewButton"), Gui::Hash::kSeed)
{
    uint32_t aButtons[kVisibleRows + 1] = {};
    // The bound is inclusive: there is one button more than there are visible rows, "Button0" up
    // to the one numbered kVisibleRows.
    for (int32_t i = 0; i <= kVisibleRows; ++i) {
        const std::string name = "Button" + std::to_string(i);
        aButtons[i] = Gui::Hash::Of(name.c_str());
        m_Buttons[i] = m_Screen.FindPath(name.c_str());
        if (m_Screen && !m_Buttons[i]) QelAssertFailed(__FILE__, __LINE__, "button.IsValid()");
    }
    BuildButtons(aButtons);
    Clear();
    for (uint32_t uTopic = 1; uTopic < kTopicCount; ++uTopic) {
        Gui::Text text;
        text.SetFromId(Gui::Hash::Of(kTopics[uTopic].TextId));
        // The list hands both numbers back to OnTopicChosen, which turns the first into this
        // handler again and takes the second as the index into kTopics.
        AddItem(text, &OnTopicChosen, reinterpret_cast<uintptr_t>(this), uTopic);
    }
    Lock();
    m_ChangeUser = -1;
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    m_SceneRender.Suspend(true);
}

FeBaseScreenHandler* ScreenHowToPlayHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                    const FeScreenArgs&)
{
    return new ScreenHowToPlayHandler(Parent, uName);
}

bool ScreenHowToPlayHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenHowToPlayHandler>(pItem, pEvent);
}

bool ScreenHowToPlayHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The list control sees each event first, and what it consumes goes no further.
    if (HandleEvent(pEvent)) return true;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pPressed = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        if (pPressed && pPressed->GetId() == Gui::Hash::Of(kWhatsNewButton)) {
            OpenWhatsNew(m_ChangeUser);
            return true;
        }
    }
    // The user who opened the screen is kept for the later screen changes, since the row callback
    // brings no user with it.
    if (nKind == kGuiEvent_ScreenOpened) m_ChangeUser = FeUserOf(pEvent, m_ChangeUser);
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenHowToPlayHandler::OpenWhatsNew(int32_t nUser)
{
    g_HowToPlayTopicId = kTopics[0].TopicId;
    std::strncpy(g_HowToPlayTopicText, kTopics[0].TextId, sizeof(g_HowToPlayTopicText) - 1);
    // strncpy writes no terminator when the key fills all 255 characters it may copy, so the last
    // byte is set by hand.
    g_HowToPlayTopicText[sizeof(g_HowToPlayTopicText) - 1] = '\0';
    FeGoToScreen(Gui::Hash::Of(kTemplateScreen), kChangeSeconds, static_cast<uint32_t>(nUser));
}

void ScreenHowToPlayHandler::OnTopicChosen(uintptr_t pHandler, uintptr_t uTopic)
{
    auto* pScreen = reinterpret_cast<ScreenHowToPlayHandler*>(pHandler);
    if (!pScreen) {
        QelAssertFailed(__FILE__, __LINE__, "Context");
        return;
    }
    pScreen->OpenTopic(static_cast<uint32_t>(uTopic), pScreen->m_ChangeUser);
}

void ScreenHowToPlayHandler::OpenTopic(uint32_t uTopic, int32_t nUser)
{
    // Index 0 is refused along with those past the end, because that topic belongs to OpenWhatsNew
    // and has no row.
    if (uTopic == 0 || uTopic >= kTopicCount) {
        QelAssertFailed(__FILE__, __LINE__, "ScreenHowToPlay: no such topic");
        return;
    }
    const Topic& topic = kTopics[uTopic];
    const uint32_t uUser = static_cast<uint32_t>(nUser);
    // Decided before the globals are written, so they keep the previous topic when the weapons
    // screen opens.
    if (topic.TopicId == kWeaponsTopic) {
        FeGoToScreen(Gui::Hash::Of(kWeaponPanelScreen), kChangeSeconds, uUser);
        return;
    }
    std::strncpy(g_HowToPlayTopicText, topic.HeaderTextId, sizeof(g_HowToPlayTopicText) - 1);
    g_HowToPlayTopicText[sizeof(g_HowToPlayTopicText) - 1] = '\0';
    g_HowToPlayTopicId = topic.TopicId;
    FeGoToScreen(Gui::Hash::Of(kTemplateScreen), kChangeSeconds, uUser);
}

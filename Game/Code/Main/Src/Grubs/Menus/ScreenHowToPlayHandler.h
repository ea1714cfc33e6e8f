#pragma once
// The how-to-play screen ("ScreenHowToPlay"): the index of the help topics, a list of eight topic
// buttons ("Button0" to "Button5", five shown at a time) under "ArrowUp" and "ArrowDown", and the
// what's-new button "WhatsNewButton". A topic opens "ScreenHowToPlayTemplate" with its header,
// handed over in g_HowToPlayTopicText and g_HowToPlayTopicId; the weapons topic (id 666) opens
// "ScreenHTPWeaponPanel" instead. Opened during a match the screen switches the match scene's
// render passes off while it exists.
//
// Events go to the list control first (the arrows scroll, a row press opens its topic); the
// what's-new button opens the template screen on the what's-new page. Screen changes are made for
// the GUI user that opened the screen. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeSceneRenderSwitch.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

// The topic the template screen shows: its header's text id and its topic id.
extern char g_HowToPlayTopicText[256];
extern int32_t g_HowToPlayTopicId;

class ScreenHowToPlayHandler : public FeBaseScreenHandler, public FeListControl
{
public:
    static constexpr int32_t kVisibleRows = 5;
    static constexpr int32_t kWeaponsTopic = 666;
    static constexpr uint32_t kTopicCount = 9;
    static constexpr float kChangeSeconds = 0.3f;
    static constexpr const char* kTemplateScreen = "ScreenHowToPlayTemplate";
    static constexpr const char* kWeaponPanelScreen = "ScreenHTPWeaponPanel";
    static constexpr const char* kWhatsNewButton = "WhatsNewButton";

    struct Topic
    {
        char TextId[256];
        char HeaderTextId[256];
        int32_t TopicId;
    };
    // Record 0 is the what's-new topic; 1 to 8 the list's, in list order.
    static const Topic kTopics[kTopicCount];

    ScreenHowToPlayHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenHowToPlayHandler() override = default;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // Opens topic 1 to 8 of the table for the user; another index is reported and opens nothing.
    void OpenTopic(uint32_t uTopic, int32_t nUser);
    uint32_t GetSwitchedOffPasses() const { return m_SceneRender.GetSwitchedOff(); }
    int32_t GetChangeUser() const { return m_ChangeUser; }

    // The what's-new page: topic 0 with the text "Gui.HowToPlay.WhatsNew".
    void OpenWhatsNew(int32_t nUser);

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static void OnTopicChosen(uintptr_t pHandler, uintptr_t uTopic);

    Gui::Ref<Gui::BaseItemImpl> m_Buttons[kVisibleRows + 1];
    // The GUI user screen changes are made for; -1 until the screen has opened.
    int32_t m_ChangeUser = -1;
    // Off in a match while the screen exists; on again when it goes.
    FeSceneRenderSwitch m_SceneRender;
};

#pragma once
// The credits ("ScreenCredits"): one credits item, "Credits", whose text scrolls up a unit each
// pump once the change onto the screen has ended, five while the player holds "TargetUpDown" to
// either side. Past the end of the text the screen goes back as if the player had pressed Back.
// In the front end the credits play their music (from the start of the change onto the screen
// until Back) and tell the platform that the player is in the credits area; elsewhere (opened
// during a match) they do neither. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class ScreenCreditsHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kMusic = "Fracas/Music/Credits";
    static constexpr const char* kCreditsItem = "Credits";
    static constexpr float kSlowStep = 1.0f;
    static constexpr float kFastStep = 5.0f;

    ScreenCreditsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenCreditsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    bool IsFastScroll() const { return m_FastScroll; }
    const IXSoundInstance* GetMusic() const { return m_Music; }

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent
    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // One step of the scroll; past the end of the text, Back.
    void Scroll();
    // The front-end area and the presence of the screen's gamer; nothing outside the front end or
    // without a gamer.
    void ReportArea(uint32_t uArea) const;

    bool m_FastScroll = false;
    QelPtr<IXSoundInstance> m_Music;
    uint32_t m_TargetUpDownChannel = ~0u;
};

#pragma once
// The extras' films ("ScreenVideoSelectOptions"): "VideoSelect1" to "VideoSelect3" each play one film
// over the menu in the overlay "ScreenVideoSelect" (made under the GUI root grid and pushed on the
// stack), with the game's volume faded out over a second and the match scene's render passes off;
// Back on the overlay returns, and once the overlay's item is gone the volume fades back to what
// the master category had when the film started. The other buttons change screens as the GUI data
// says. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeSceneRenderSwitch.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

class ScreenVideoSelectHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kVideoCount = 3;
    static constexpr uint32_t kFadeMs = 1000;
    static constexpr float kChangeSeconds = 0.3f;
    static constexpr const char* kOverlay = "ScreenVideoSelect";
    // The films of the three buttons; the first is the long one.
    static const char* const kMovies[kVideoCount];

    ScreenVideoSelectHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenVideoSelectHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The overlay with film s; another number shows the overlay without a film (reported).
    void PlayVideo(uint32_t uSelection);

    const Gui::Ref<Gui::GridItemImpl>& GetOverlay() const { return m_Overlay; }
    float GetSavedVolume() const { return m_fSavedVolume; }

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool OnOverlayEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void OnOverlayKilled();

    Gui::Ref<Gui::GridItemImpl> m_Overlay;
    float m_fSavedVolume = 0.0f;
    FeSceneRenderSwitch m_SceneRender;
};

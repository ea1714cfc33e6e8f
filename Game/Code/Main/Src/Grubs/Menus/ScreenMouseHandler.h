#pragma once
// The mouse settings screen ("ScreenMouse"): one setting, the mouse sensitivity, shown as an
// eleven-step bar ("FXBar", an FeAudioButton). The bar's minus and plus parts, "Prior" and "Next"
// on the bar, or "Select" held on the bar and dragged change the level; each change applies at once
// to the raw input translator. Back stores a changed value as the gamer's "+MouseSensitivity" and
// goes back once the save manager is idle; an unchanged level writes nothing. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

class FeAudioButton;

class ScreenMouseHandler : public FeBaseScreenHandler
{
public:
    static constexpr int32_t kLevels = 11;
    static constexpr int32_t kDefaultLevel = 5;
    static constexpr float kSensitivities[kLevels] = {0.35f, 0.5f, 0.7f, 0.8f, 0.9f, 1.0f,
                                                      1.15f, 1.45f, 1.7f, 2.0f, 2.35f};

    ScreenMouseHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The saved sensitivity (1.0 without one) as a level, shown on the bar.
    void Initialise() override;

    // The first level whose value lies within 0.00001 of the sensitivity; the default level when
    // none does.
    static int32_t LevelFromSensitivity(float fSensitivity);

    void Decrease();
    void Increase();
    // While dragging: the level of the bar part under the GUI user's pointer (none: unchanged).
    void SetLevelFromBar(int32_t nUser);
    void ShowLevel();
    void SaveAndExit();

    int32_t GetLevel() const { return m_Level; }
    bool IsDragging() const { return m_Dragging; }
    bool IsExitPending() const { return m_ExitPending; }

private:
    friend class FeBaseScreenHandler;
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    FeAudioButton* Bar() const;
    void SetLevel(int32_t nLevel);

    bool m_Dragging = false;
    bool m_ExitPending = false;
    int32_t m_Level = kDefaultLevel;
    int32_t m_InitialLevel = kDefaultLevel;
};

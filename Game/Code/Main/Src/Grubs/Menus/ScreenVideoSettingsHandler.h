#pragma once
// The video settings screen ("ScreenVideoSettings"): one player chooses the display mode (an
// aspect-ratio group, "AspectRatio", and a resolution of it in the scrolling list "Button0" to
// "Button5"), full screen or a window, vertical sync, anti-aliasing, shadow quality, ambient
// occlusion, water complexity and the landscape shader on seven multi-state buttons. The controls
// change a pending copy; "Accept" applies it at once and asks whether to keep it, reverting by
// itself 20 seconds after the question without an answer; kept settings go into the start-up
// options ("/W", "/H", "/REFRESH", "/VSYNC", "/AA", "/ShadowQuality", "/AmbientOcclusion",
// "/WaterComplexity", "/FastLandscapeShader", "/FS" or "/WIN"), written once. "PCReset" applies the
// renderer's recommended defaults the same way.
//
// Display records are the engine's XDisplayMode, compared by their fields (the second refresh
// rate and the second bit count are the ones shown, saved and requested). The display, the
// anti-aliasing and the recommendation come from VideoSystem; the display request, the option
// store and the shader defines are the game application's. The keep question's clock is the
// front end's (FeBaseScreenHandler::Now), compared wrap-safe. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Game/ValueMap.h"

#include "app/IXRenderManager.h"

#include <array>
#include <cstdint>
#include <vector>

class ScreenVideoSettingsHandler : public FeBaseScreenHandler, public FeListControl
{
public:
    static constexpr const char* kScreen = "ScreenVideoSettings";
    static constexpr int32_t kVisibleRows = 5;
    static constexpr int32_t kGroupCount = 4;
    static constexpr uint32_t kKeepMilliseconds = 20000;
    static constexpr uint32_t kMinBitsPerPixel = 17;
    static constexpr uint32_t kMinWidth = 640;
    // The labels of the aspect-ratio groups (shown as they are, not text ids).
    static constexpr const char* kGroupLabels[kGroupCount] = {"16/10", "16/9", "4/3", "Other"};
    // The multi-state buttons, in the order of their value tables.
    enum Control : int32_t
    {
        kControl_WindowMode,
        kControl_VSync,
        kControl_AAMode,
        kControl_ShadowQuality,
        kControl_AmbientOcclusion,
        kControl_WaterComplexity,
        kControl_ShaderMode,
        kControlCount,
    };
    static constexpr const char* kControlNames[kControlCount] = {"WindowMode",       "VSync",           "AAMode",
                                                                 "ShadowQuality",    "AmbientOcclusion", "WaterComplexity",
                                                                 "ShaderMode"};

    struct VideoSettings
    {
        XDisplayMode Display{};
        int32_t ShadowQuality = 0;
        int32_t AAMode = 0;
        uint8_t AmbientOcclusion = 0;
        int32_t WaterComplexity = 0;
        uint8_t FastLandscapeShader = 0;

        bool operator==(const VideoSettings& other) const;
    };

    ScreenVideoSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenVideoSettingsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;
    // The list's own update, then the screen's navigation again.
    void Update() override;

    // Width, height, both refresh rates and bit counts, vertical sync and full screen; the
    // renderer's option bytes and the padding take no part.
    static bool SameDisplay(const XDisplayMode& a, const XDisplayMode& b);
    // 0 (16:10), 1 (16:9), 2 (4:3) or 3 by the width over the height.
    static int32_t AspectGroupOf(uint32_t uWidth, uint32_t uHeight);
    // The number after the prefix and its "=" in the first define that starts with the prefix, or
    // the fallback without one.
    static int32_t ReadDefine(const std::vector<XString>& defines, const char* pszPrefix, int32_t nFallback);

    const std::vector<XDisplayMode>& GetGroup(int32_t nGroup) const { return m_ResolutionLists[nGroup]; }
    int32_t GetAspectGroup() const { return m_AspectGroup; }
    int32_t GetSelectedResolution() const { return m_nSelectedResolution; }
    const VideoSettings& GetApplied() const { return m_Applied; }
    const VideoSettings& GetPending() const { return m_Pending; }
    bool IsConfirming() const { return m_Pump != nullptr; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }

private:
    using Step = void (ScreenVideoSettingsHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static void OnRowChosen(uintptr_t pHandler, uintptr_t uIndex);

    void BuildNavigation();
    void ApplyNavigation();
    void AddDisplayMode(int32_t nGroup, const XDisplayMode& mode);
    void FindClosestResolution();
    void Populate();
    void UpdateCaption(int32_t nWidth, int32_t nHeight, int32_t nRefresh);
    void SelectResolution(int32_t nIndex);
    void ReadControls();
    void PrevAspect();
    void NextAspect();
    void StepAspect(int32_t nStep);
    void Apply(uint32_t uUserMask, bool bConfirm);
    void Revert();
    void Persist();
    void ConfirmPump();
    void ResetToRecommended(uint32_t uUserMask);

    void UpdateAccept();
    void FocusBack();
    // The multi-state button of the control, or null when the screen has none.
    class FeMultiStateButton* FindControl(int32_t nControl) const;
    // The value the control shows for the settings.
    static int32_t ControlValue(const VideoSettings& settings, int32_t nControl);
    static void SetControlValue(VideoSettings& settings, int32_t nControl, int32_t nValue);
    // A define "<prefix>=<n>" in the application's list, replacing the first that starts so.
    static void WriteDefine(const char* pszPrefix, int32_t nValue);
    // Stores the option; a key that did not fit or was not written is reported once.
    bool Stored(const char* pszKey, HRESULT hr);

    std::array<std::vector<XDisplayMode>, kGroupCount> m_ResolutionLists;
    int32_t m_AspectGroup = 0;
    int32_t m_nSelectedResolution = 0;
    std::vector<ValueMap<int32_t>> m_ValueMaps;
    VideoSettings m_Applied;
    VideoSettings m_Pending;
    VideoSettings m_Backup;
    Step m_Pump = nullptr;
    FeStandardDialog m_Dialog;
    uint32_t m_ConfirmDeadline = 0;
    FeNavigationTable m_NavTable;
};

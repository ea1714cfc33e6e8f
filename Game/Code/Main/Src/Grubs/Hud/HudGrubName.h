#pragma once
// The name plates over the creatures (component kHudComponent_GrubName): per creature a plate
// with its name (a dark under-layer and a face in the team's colours), a small health panel with
// its health number, and a class panel with the creature's class icon in its team's colours.
//
// The names fade out while the camera is above 600 and the health panels above 1000 (15 frames
// each); a creature that dies or reaches the exit fades out by 10 a frame; the health number
// counts towards the creature's health by (difference / 100 + 1) a frame. Three display
// behaviours (0 everything, 1 class and health panels, 2 nothing) are cycled by the player.
//
// Every frame the element also works out the height over the current creature at which the
// creature arrow hovers (over the name plate, the health panel or the creature itself, by the
// behaviour). It is drawing state, kept here and read through GetArrowBaseHeight: never in a
// live run, where a value written each rendered frame would tie the snapshots to the frame rate.
//
// In an application that draws no frames (a headless match) the per-frame update does nothing.
//
// Creature indices of 16 or more (32 or more for the exit marks) are reported and change nothing.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudPulser.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XColor.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudGrubName : public HudBase
{
public:
    static constexpr uint32_t kMaxGrubs = 16;
    static constexpr uint32_t kLayers = 2;
    static constexpr uint8_t kFadeFrames = 15;
    // A displayed health of this value draws no number.
    static constexpr int32_t kNoHealthNumber = 1023;

    enum eBehaviour : uint32_t
    {
        kBehaviour_All = 0,
        kBehaviour_Panels = 1,
        kBehaviour_None = 2,
    };

    explicit HudGrubName(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void OnRestore() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void HideItem(int32_t nIndex) override;
    void UnhideItem(int32_t nIndex) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // 0 -> 1 -> 2 -> 0; the per-frame update shows what the new behaviour allows.
    void CycleDisplayBehaviour();
    // The player's switch: twice when the names have faded out in behaviour 0 (straight to
    // nothing), else once.
    void ToggleDisplay();
    void MarkReachedExitPoint(int32_t nGrubIndex);
    // The plates' names and widths, the health panels and the class panels again (after the
    // creatures' names changed).
    void Rebuild();
    // The creature's instances into their render pass again, at their draw places.
    void ReattachNamePlate(int32_t nGrubIndex);
    void StartNamePulse(int32_t nGrubIndex, float fSeconds);

    bool HasReachedExitPoint(uint32_t uGrub) const { return uGrub < 32 && (m_HasReachedExitPoint >> uGrub & 1u) != 0; }
    uint32_t GetBehaviour() const { return m_uBehaviour; }
    float GetArrowBaseHeight() const { return m_fArrowBaseHeight; }
    const HudSlide& GetNameFade() const { return m_NameFade; }
    const HudSlide& GetHealthFade() const { return m_HealthFade; }
    uint8_t GetGrubAlpha(uint32_t uGrub) const { return uGrub < kMaxGrubs ? m_auGrubAlpha[uGrub] : 0; }
    int32_t GetDisplayedHealth(uint32_t uGrub) const { return uGrub < kMaxGrubs ? m_Health[uGrub].nDisplayed : 0; }
    IXMeshInstance* GetPlate(uint32_t uGrub) const { return m_apPlates[uGrub]; }
    IXMeshInstance* GetHealthPanel(uint32_t uGrub) const { return m_apHealthPanels[uGrub]; }
    IXMeshInstance* GetClassPanel(uint32_t uGrub) const { return m_apClassPanels[uGrub]; }
    IXTextInstance* GetNameText(uint32_t uLayer, uint32_t uGrub) const { return m_apNames[uLayer][uGrub]; }
    IXTextInstance* GetHealthText(uint32_t uLayer, uint32_t uGrub) const { return m_apHealthTexts[uLayer][uGrub]; }

private:
    struct HealthRecord
    {
        int32_t nDisplayed = 0;
        int32_t nActual = 0;
        uint8_t uAlpha = 0;
        HudSlide slide;
    };
    struct TextColours
    {
        XColor4ub top;
        XColor4ub bottom;
    };
    // What a health text was last laid out with. A layout rewrites every glyph's sprite and the
    // renderer takes the colours with the glyphs, so a text is laid out again only when its
    // number or its colours change, not in every pass.
    struct HealthTextLook
    {
        bool bKnown = false;
        char szText[16] = {};
        TextColours colours = {};
    };

    static bool CheckGrubIndex(int32_t nGrubIndex, uint32_t uLimit, const char* pszCondition);
    void MakeInstances();
    void BuildPlate();
    void ResetHealthPanels();
    void ForgetHealthLooks();
    void BuildClassPanel();
    void UpdateNamePlates(const XVector2f& elementOffset);
    void UpdateHealthPanels(const XVector2f& elementOffset);
    void UpdateArrowBaseHeight();
    void Restack();
    void PlaceGroup(uint32_t uGrub);
    void HideNames();
    void HideHealthPanels();
    uint32_t GrubCount() const;

    HudSlide m_Slide;
    XVector2f m_ShownOffset = {0.0f, 0.0f};
    XVector2f m_HiddenOffset = {0.0f, 272.0f};
    HudSlide m_NameFade = {kFadeFrames, kFadeFrames, kFadeFrames};
    HudSlide m_HealthFade = {kFadeFrames, kFadeFrames, kFadeFrames};
    HudGrubPositions& m_Positions;
    XVector2f m_NameShowPos = {0.0f, 0.0f};
    XVector2f m_NameHidePos = {0.0f, 0.0f};
    QelPtr<IXMeshInstance> m_apPlates[kMaxGrubs];
    QelPtr<IXMeshInstance> m_apHealthPanels[kMaxGrubs];
    // "AlphaNum" of the plates, then of the health panels.
    QelPtr<IXUniformFloat> m_apPlateAlpha[kMaxGrubs];
    QelPtr<IXUniformFloat> m_apPanelAlpha[kMaxGrubs];
    QelPtr<IXTextInstance> m_apNames[kLayers][kMaxGrubs];
    QelPtr<IXTextInstance> m_apHealthTexts[kLayers][kMaxGrubs];
    QelPtr<IXMeshInstance> m_apClassPanels[kMaxGrubs];
    TextColours m_Colours[kLayers][kMaxGrubs] = {};
    HudPulser m_Pulsers[kMaxGrubs];
    XVector2f m_HealthTextSize = {0.0f, 0.0f};
    XVector2f m_HealthShowPos = {0.0f, 0.0f};
    XVector2f m_HealthHidePos = {0.0f, 0.0f};
    uint32_t m_uBehaviour = kBehaviour_All;
    HudSlide m_GrubSlides[kMaxGrubs];
    uint8_t m_auGrubAlpha[kMaxGrubs] = {};
    HealthRecord m_Health[kMaxGrubs];
    HealthTextLook m_HealthLooks[kLayers][kMaxGrubs];
    uint32_t m_HasReachedExitPoint = 0;
    int32_t m_nLastCurrentGrub = -1;
    // Where each plate and health panel stands this frame (HUD y).
    float m_afPlateY[kMaxGrubs] = {};
    float m_afPanelY[kMaxGrubs] = {};
    float m_fArrowBaseHeight = 0.0f;

    float m_fNameWidthScale = 4.0f;
    float m_fNameWidthBase = 4.0f;
    float m_fNameHeight = 0.0f;
    float m_fHealthWidth = 0.0f;
    float m_fHealthHeight = 0.0f;
    float m_fHealthTextOffsetX = 0.0f;
    float m_fPanelAlpha = 1.0f;
    float m_fClassOffsetX = -11.0f;
    float m_fClassOffsetY = -10.0f;
};

#pragma once
// The number by which a creature's health has just changed, over the creature (component
// kHudComponent_GrubHealth): "-25" when it lost 25 points, "+10" when it gained 10, a dark layer
// under a face in the team's vivid colour, tilted a little, one number per creature at a time.
// A number grows in over "GrubDamageShowFrames" frames, then drifts to "GrubDamageHidePos" and
// fades over "GrubDamageHideFrames"; the element's own slide caps every number's alpha, so the
// numbers fade with the element and still end on time while it is hidden.
//
// A creature that has reached the exit shows no number. Creature indices of 16 or more are
// reported and change nothing.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudGrubHealth : public HudBase
{
public:
    static constexpr uint32_t kMaxGrubs = 16;
    static constexpr uint32_t kLayers = 2;

    explicit HudGrubHealth(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void OnRestore() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // Starts the creature's number unless the amount is 0 or its last number is still up (a
    // positive amount is a loss). The extra value is kept with the number and not shown.
    void ShowDamage(int32_t nGrubIndex, int32_t nAmount, int32_t nExtra);
    void MarkReachedExitPoint(int32_t nGrubIndex);

    // The amount on show for the creature (0: none).
    int32_t GetAmount(uint32_t uGrub) const { return uGrub < kMaxGrubs ? m_Records[uGrub].nAmount : 0; }
    bool HasReachedExitPoint(uint32_t uGrub) const { return uGrub < 32 && (m_HasReachedExitPoint >> uGrub & 1u) != 0; }
    IXTextInstance* GetText(uint32_t uLayer, uint32_t uGrub) const { return m_apTexts[uLayer][uGrub]; }

    // The number's text: "-%d" for a loss, "+%d" for a gain.
    static void FormatAmount(int32_t nAmount, char (&szText)[16]);

private:
    struct Record
    {
        int32_t nAmount = 0;
        int32_t nExtra = 0;
        HudSlide show;
        HudSlide hide;
    };

    static bool CheckGrubIndex(int32_t nGrubIndex, uint32_t uLimit, const char* pszCondition);
    void ResetTexts();
    void DrawRecord(uint32_t uGrub);
    void HideTexts(uint32_t uGrub);

    HudSlide m_Slide;
    HudGrubPositions& m_Positions;
    QelPtr<IXTextInstance> m_apTexts[kLayers][kMaxGrubs];
    uint32_t m_auColours[kLayers][kMaxGrubs] = {};
    XVector2f m_InitSize = {0.0f, 0.0f};
    XVector2f m_ShowSize = {0.0f, 0.0f};
    XVector2f m_ShowPos = {0.0f, 0.0f};
    XVector2f m_HidePos = {0.0f, 0.0f};
    Record m_Records[kMaxGrubs];
    float m_afAngles[kMaxGrubs] = {};
    uint32_t m_HasReachedExitPoint = 0;
};

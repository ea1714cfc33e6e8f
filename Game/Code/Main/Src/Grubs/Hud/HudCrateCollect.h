#pragma once
// What a collected crate held (component kHudComponent_CrateCollect): a short label in a
// name-plate box at the crate's place, kept for a number of frames (HudMan::ShowCrateCollect:
// count x 100). Up to 16 labels live at once; a 17th is dropped. A new label is lifted until it
// overlaps no other: the test and the lift are in HUD units, both labels taken where they stand on
// screen now (their world point through the view, plus the lift each was given), so two labels
// at one spot stand "CrateContentsSize" x 1.1 apart on any screen and at any zoom. Without a view
// the world points stand for HUD points. Counters run down while the component is off; its
// labels are hidden then.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudCrateCollect : public HudBase
{
public:
    static constexpr uint32_t kMaxLabels = 16;
    static constexpr uint32_t kMaxPasses = 16;
    static constexpr float kLiftFactor = 1.1f;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t /*nPerFrame*/) override { m_bShown = true; }
    void Hide(int32_t /*nPerFrame*/) override { m_bShown = false; }
    // "CrateContentsOffset" and "CrateContentsSize".
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The label at the world point (plus the offset) for the frames; false when all 16 are busy or
    // it still overlaps after 16 lifts (the label is not shown).
    bool AddLabel(const XVector2f& position, const char* pszText, uint32_t uFrames);

    uint32_t GetFrames(uint32_t uSlot) const { return m_auFrames[uSlot % kMaxLabels]; }
    XVector2f GetLabelPosition(uint32_t uSlot) const { return m_aPositions[uSlot % kMaxLabels]; }
    float GetLift(uint32_t uSlot) const { return m_afLifts[uSlot % kMaxLabels]; }
    // Where the label stands now in HUD units (its point through the view, plus its lift).
    XVector2f GetHudPoint(uint32_t uSlot) const;
    float GetSize() const { return m_fSize; }
    IXTextInstance* GetText(uint32_t uSlot) const { return m_apTexts[uSlot % kMaxLabels]; }
    IXMeshInstance* GetBox(uint32_t uSlot) const { return m_apBoxes[uSlot % kMaxLabels]; }

private:
    float TextWidth(uint32_t uSlot) const;
    bool OverlapsAny(uint32_t uSlot) const;
    void SetSlotVisible(uint32_t uSlot, bool bVisible);

    bool m_bShown = false;
    uint32_t m_auFrames[kMaxLabels] = {};
    float m_fSize = 10.0f;
    XVector2f m_Offset = {0.0f, 0.0f};
    QelPtr<IXTextInstance> m_apTexts[kMaxLabels];
    XVector2f m_aPositions[kMaxLabels] = {};
    float m_afLifts[kMaxLabels] = {};
    float m_afWidths[kMaxLabels] = {};
    QelPtr<IXMeshInstance> m_apBoxes[kMaxLabels];
};

#pragma once
// The rotating arrow over the creature the player is about to choose, or that a creature-targeting
// gadget points at (component kHudComponent_GrubSelect), in the colour of the team whose turn it
// is. The selection helper and those gadgets set the creature and whether it may be chosen
// through HudMan::ShowGrubSelect. The arrow slides between "GrubSelectHide" and "GrubSelectShow"
// offsets from the creature; while it is not active it keeps its last place and visibility.
//
// A creature index of 16 or more is reported and leaves the arrow as it was; any negative index
// is "none" and hides it.

#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudSlide.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

class HudGrubPositions;

class HudGrubSelect : public HudBase
{
public:
    explicit HudGrubSelect(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    void SetSelectedGrub(int32_t nGrubIndex);
    void SetActive(bool bActive) { m_bActive = bActive; }

    int32_t GetSelectedGrub() const { return m_nSelectedGrub; }
    bool IsActive() const { return m_bActive; }
    int32_t GetAppliedTeam() const { return m_nAppliedTeam; }
    const HudSlide& GetSlide() const { return m_Slide; }
    IXMeshInstance* GetArrow() const { return m_pArrow; }

private:
    HudGrubPositions& m_Positions;
    HudSlide m_Slide;
    XVector2f m_ShownOffset = {0.0f, 0.0f};
    XVector2f m_HiddenOffset = {0.0f, 0.0f};
    QelPtr<IXMeshInstance> m_pArrow;
    QelPtr<IXUniformFloat> m_pColour;
    XVector2f m_Size = {1.0f, 1.0f};
    int32_t m_nAppliedTeam = -1;
    int32_t m_nYOffset = 0;
    int32_t m_nSelectedGrub = -1;
    bool m_bActive = false;
};

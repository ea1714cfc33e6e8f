#pragma once
// The icon of the equipment the current creature holds, on a small plate beside its name plate
// (component kHudComponent_GadgetIcon). The icon is a cell of the equipment icon sheet
// "WeaponsPanelIcons", chosen through its material's "IconnumberNum"; a second cell number
// ("SecondaryiconnumberNum") can be laid over it by a gadget. The held equipment comes through
// HudMan::SetCurrentEquip. The icon stands on the creature's other side from the general arrow.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudGrubPositions;

class HudGadgetIcon : public HudBase
{
public:
    static constexpr float kPlateSize = 0.009f;
    static constexpr float kIconScale = 10.0f;

    explicit HudGadgetIcon(HudGrubPositions& positions) : m_Positions(positions) {}

    void Initialise() override;
    void Shutdown() override {}
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    // "WeaponIconShow" and "WeaponIconSize"; the icon and the plate are sized from the size.
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // The icon of the equipment id; the secondary icon goes back to 0.
    void SetEquip(int32_t EquipID);
    void SetSecondaryIcon(uint8_t uIcon);

    // The sheet's cell of the equipment id; -1 for no cell and for an id outside 0..70.
    static float IconNumberOf(int32_t EquipID);
    // Where the icon stands for a creature at p (HUD units) with the unit size u and the HUD's
    // facing (HudFuseTime: 1 left).
    static XVector2f PlaceBeside(const XVector2f& p, const XVector2f& u, const XVector2f& show, const XVector2f& size,
                                 int32_t nFacing);

    float GetIconNumber() const { return m_fIcon; }
    float GetSecondaryIconNumber() const { return m_fSecondary; }
    XVector2f GetSize() const { return m_Size; }
    IXMeshInstance* GetIcon() const { return m_pIcon; }
    IXMeshInstance* GetPlate() const { return m_pPlate; }

private:
    void SetVisible(bool bVisible);

    XVector2f m_Show = {0.0f, 0.0f};
    XVector2f m_Size = {1.0f, 1.0f};
    HudGrubPositions& m_Positions;
    QelPtr<IXMeshInstance> m_pIcon;
    QelPtr<IXUniformFloat> m_pIconNumber;
    QelPtr<IXMeshInstance> m_pPlate;
    QelPtr<IXUniformFloat> m_pSecondaryNumber;
    float m_fIcon = -1.0f;
    float m_fSecondary = 0.0f;
};

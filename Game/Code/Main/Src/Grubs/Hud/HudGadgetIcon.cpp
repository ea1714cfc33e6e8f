/*
 * Shows the held equipment by writing cell numbers into the icon mesh's material, and moves the
 * icon and its plate along with the current creature. SetEquip and SetSecondaryIcon change the
 * material at once, while GraphicalUpdate deals only with position. Show and Hide switch both
 * meshes directly, with no slide. LoadSettings replaces the sizes given by Initialise, so it has
 * to come after it to take effect on the meshes.
 */
#include "Grubs/Hud/HudGadgetIcon.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGrubPositions.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/EquipTable.h"

#include "XBase/QelAssert.h"

namespace {

constexpr const char* kIconMaterial = "FE_IconList";

}  // namespace

// The equipment buttons' table: the HUD's icon and the panel's buttons show the same cells.
float HudGadgetIcon::IconNumberOf(int32_t EquipID)
{
    // Negative ids are caught before the cast, which would turn -1 into 4294967295.
    return EquipID >= 0 ? GadgetButton::GetIconNumber(static_cast<uint32_t>(EquipID)) : GadgetButton::kfNullIcon;
}

void HudGadgetIcon::Initialise()
{
    m_pSecondaryNumber = nullptr;
    m_pIconNumber = nullptr;
    m_pPlate = nullptr;
    m_pIcon = nullptr;
    if (HudRender::MakeMesh("HUD_GrubNamePlate", HudRender::kHudPass, m_pPlate, "XSUCCEEDED(hRes)")) {
        m_pPlate->SetVisible(false);
        HudRender::PoseClip(m_pPlate, "Width", kPlateSize);
        HudRender::PoseClip(m_pPlate, "Height", kPlateSize);
    }
    if (HudRender::MakeMesh("WeaponsPanelIcons", HudRender::kHudPass, m_pIcon, "XSUCCEEDED(hRes)")) {
        m_pIcon->SetScale(kIconScale, kIconScale, kIconScale);
        m_pIcon->SetPosition(0.0f, 0.0f, 0.0f);
        m_pIcon->SetVisible(false);
        m_pIconNumber = HudRender::FindParameter(m_pIcon, kIconMaterial, "IconnumberNum");
        m_pSecondaryNumber = HudRender::FindParameter(m_pIcon, kIconMaterial, "SecondaryiconnumberNum");
        const QelPtr<IXUniformFloat> pGreyscale = HudRender::FindParameter(m_pIcon, kIconMaterial, "GreyscaleNum");
        if (!m_pIconNumber || !m_pSecondaryNumber || !pGreyscale) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        // Greyscale is written once here and its parameter is not kept; the two cell numbers are
        // kept because they change later.
        HudRender::SetParameter(pGreyscale, 0.0f);
    }
    // Comes last, so that the parameters found above receive the starting numbers.
    SetEquip(static_cast<int32_t>(kEquip_Nothing));
}

void HudGadgetIcon::LoadSettings(const QelScript::Datum& settings)
{
    HudRender::ReadSetting(settings, "WeaponIconShow", m_Show);
    HudRender::ReadSetting(settings, "WeaponIconSize", m_Size);
    // The size has two components, so x serves for depth too.
    if (m_pIcon) m_pIcon->SetScale(m_Size.x, m_Size.y, m_Size.x);
    // A width setting of 10 gives 10 * 0.009 * 0.75 = 0.0675.
    HudRender::PoseClip(m_pPlate, "Width", m_Size.x * kPlateSize * 0.75f);
    HudRender::PoseClip(m_pPlate, "Height", m_Size.y * kPlateSize * 0.75f);
}

void HudGadgetIcon::SetVisible(bool bVisible)
{
    if (m_pIcon) m_pIcon->SetVisible(bVisible);
    if (m_pPlate) m_pPlate->SetVisible(bVisible);
}

void HudGadgetIcon::Show(int32_t /*nPerFrame*/)
{
    SetVisible(true);
}

void HudGadgetIcon::Hide(int32_t /*nPerFrame*/)
{
    SetVisible(false);
}

void HudGadgetIcon::SetEquip(int32_t EquipID)
{
    m_fIcon = IconNumberOf(EquipID);
    // Clears the overlay of the previous equipment, so SetSecondaryIcon must be called after
    // SetEquip, not before.
    m_fSecondary = 0.0f;
    HudRender::SetParameter(m_pIconNumber, m_fIcon);
    HudRender::SetParameter(m_pSecondaryNumber, m_fSecondary);
}

void HudGadgetIcon::SetSecondaryIcon(uint8_t uIcon)
{
    m_fSecondary = static_cast<float>(uIcon);
    HudRender::SetParameter(m_pSecondaryNumber, m_fSecondary);
}

// The icon goes to -x for left and to +x for right or no facing. With p (100, 50), u (2, 2),
// show.x 10 and size.y 4, x is 80 or 120 and y is 50 + 30 + 4 + 2 = 86. The y of show is not used.
XVector2f HudGadgetIcon::PlaceBeside(const XVector2f& p, const XVector2f& u, const XVector2f& show, const XVector2f& size,
                                     int32_t nFacing)
{
    const float dx = show.x * u.x;
    return {nFacing == HudFuseTime::kFacing_Left ? p.x - dx : p.x + dx, p.y + 15.0f * u.y + size.y + 2.0f};
}

void HudGadgetIcon::GraphicalUpdate(uint32_t /*uClock*/)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uGrub = pTurn ? pTurn->GetCurrentGrub() : ~0u;
    // Without turn data the index is ~0u, which fails this test too; the meshes then stay where
    // they were.
    if (uGrub >= HudGrubPositions::kMaxGrubs) return;
    const XVector2f at = PlaceBeside(m_Positions.GetPosition(uGrub), m_Positions.GetUnitSize(), m_Show, m_Size,
                                     HudFuseTime::CurrentFacing());
    if (!QelFinite(at)) return;
    if (m_pIcon) m_pIcon->SetPosition(at.x, at.y, 0.0f);
    if (m_pPlate) m_pPlate->SetPosition(at.x, at.y, 0.0f);
}

#include "Match/MatchEquipPanel.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/TeamLogic.h"

#include "XBase/QelmoImpl.h"

#include <string>

bool MatchEquipPanel::Install()
{
    // A HUD in the game answers the seam itself.
    if (m_bInstalled || Qelmo::Get()->FindClass(CLSID_HudMan)) return m_bInstalled;
    m_bInstalled = XSUCCEEDED(Qelmo::Get()->RegisterInstance(CLSID_HudMan, static_cast<IGameHud*>(this)));
    return m_bInstalled;
}

void MatchEquipPanel::Revoke()
{
    if (!m_bInstalled) return;
    Qelmo::Get()->RevokeInstance(CLSID_HudMan, static_cast<IGameHud*>(this));
    m_bInstalled = false;
}

int32_t MatchEquipPanel::GetCanHold(int32_t nEquip) const
{
    return nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max) ? m_CanHold[nEquip] : 1;
}

void MatchEquipPanel::SetCanHoldTable(const int32_t* pValues, uint32_t uCount)
{
    m_CanHold.fill(2);
    for (uint32_t i = 0; pValues && i < uCount && i < kEquip_Max; ++i) m_CanHold[i] = pValues[i];
}

// What the panel would show for the equipment of the creature's team: no ammunition, delayed,
// or not to be held now; then the choice goes to the filters.
MatchEquipAnswer MatchEquipPanel::Choose(int32_t nEquip)
{
    m_bOpen = false;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pGrub = pGrubs && m_nShownGrub >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(m_nShownGrub)) : nullptr;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pGrub || !pTeams) return {false, "the panel shows no creature"};
    const auto uEquip = static_cast<uint32_t>(nEquip);
    if (pTeams->GetAmmo(pGrub->GetTeam(), uEquip) == 0) return {false, "the team has no ammunition for it"};
    if (const uint8_t uDelay = pTeams->GetDelay(pGrub->GetTeam(), uEquip); uDelay != 0)
        return {false, "delayed " + std::to_string(uDelay) + (uDelay == 1 ? " turn" : " turns")};
    if (GetCanHold(nEquip) == 1) return {false, "the creature may not hold it now"};
    return {false, "no equipment filter on the panel takes the choice"};
}

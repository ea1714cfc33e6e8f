#include "Match/MatchEquipPanel.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/TeamLogic.h"

#include "XBase/QelmoImpl.h"

#include <string>

bool MatchEquipPanel::Install()
{
    // A panel in the game answers the seam itself.
    if (m_bInstalled || Qelmo::Get()->FindClass(CLSID_GameEquipPanel)) return m_bInstalled;
    m_bInstalled = XSUCCEEDED(Qelmo::Get()->RegisterInstance(CLSID_GameEquipPanel, static_cast<IGameHud*>(this)));
    return m_bInstalled;
}

void MatchEquipPanel::Revoke()
{
    if (!m_bInstalled) return;
    Qelmo::Get()->RevokeInstance(CLSID_GameEquipPanel, static_cast<IGameHud*>(this));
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

void MatchEquipPanel::OpenEquipPanel(EquipFilter& filter)
{
    m_pFilter = &filter;
    m_bOpen = true;
}

void MatchEquipPanel::CloseEquipPanel()
{
    m_bOpen = false;
    m_pFilter = nullptr;
}

// Only a usable equipment can be chosen (the panel's view mode 4): the team has ammunition for
// it, no delay on it, the filter does not block it and the creature may hold it now. The filter
// takes the choice as pending; the panel closes.
MatchEquipAnswer MatchEquipPanel::Choose(int32_t nEquip)
{
    EquipFilter* pFilter = m_pFilter;
    CloseEquipPanel();
    GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pGrub || !pTeams || !pFilter || pFilter != &pGrub->GetEquipFilter())
        return {false, "the panel was not opened by the creature of the turn"};
    const auto uEquip = static_cast<uint32_t>(nEquip);
    if (const uint8_t uDelay = pTeams->GetDelay(pGrub->GetTeam(), uEquip); uDelay != 0)
        return {false, "delayed " + std::to_string(uDelay) + (uDelay == 1 ? " turn" : " turns")};
    if (pTeams->GetAmmo(pGrub->GetTeam(), uEquip) == 0) return {false, "the team has no ammunition for it"};
    if (pFilter->Get(nEquip) == EquipFilter::kState_Refused || GetCanHold(nEquip) == 1)
        return {false, "the creature may not hold it now"};
    pFilter->SetPending(nEquip);
    return {true, {}};
}

#include "Grubs/Hud/HudEquipPanel.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <iterator>

HudEquipPanel::HudEquipPanel()
{
    // Every entry delayed until the team logic writes the team's values.
    for (EquipPanelCell::Entry& entry : m_DefaultList.m_Entries) entry = {1, 0, 1, -1, 0};
}

bool HudEquipPanel::CheckEquipId(int32_t EquipID)
{
    if (EquipID >= 0 && EquipID < static_cast<int32_t>(kEquip_Max)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
    return false;
}

void HudEquipPanel::Initialise()
{
    m_nHeldEquip = 1;
    m_nTop = -1;
    std::fill(std::begin(m_apFilters), std::end(m_apFilters), nullptr);
    m_nPendingSelection = kNoSelection;
    m_bControllable = true;
    m_bOpen = false;
    m_bShopAvailable = false;
    m_bCloseRequested = false;
    m_nGridLayout = 2;
    Listen();
}

// The team logic writes the current team's entries into the panel's list while it is registered.
void HudEquipPanel::Listen()
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (pTeams == m_pListenedTeams) return;
    m_pListenedTeams = pTeams;
    if (pTeams) pTeams->SetEquipListener(&m_DefaultList);
}

void HudEquipPanel::Shutdown()
{
    if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && pTeams == m_pListenedTeams) pTeams->SetEquipListener(nullptr);
    m_pListenedTeams = nullptr;
    Hide(0);
}

void HudEquipPanel::LoadSettings(const QelScript::Datum& settings)
{
    m_Mapping.LoadCosts(settings);
    float fSeconds = 0.0f;
    if (XSUCCEEDED(QelScript::ToNumber("EquipToolTipShowDelay", &settings, fSeconds)))
        m_uToolTipShowDelay = fSeconds > 0.0f && fSeconds < 4.0e6f ? static_cast<uint32_t>(fSeconds * 1000.0f) : 0;
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result) && \"ToolTipShowDelay missing in HUD.txt\"");
    if (XSUCCEEDED(QelScript::ToNumber("EquipToolTipHideDelay", &settings, fSeconds)))
        m_uToolTipHideDelay = fSeconds > 0.0f && fSeconds < 4.0e6f ? static_cast<uint32_t>(fSeconds * 1000.0f) : 0;
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result) && \"ToolTipHideDelay missing in HUD.txt\"");
}

void HudEquipPanel::Show(int32_t /*nPerFrame*/)
{
    m_bOpen = true;
}

void HudEquipPanel::Hide(int32_t /*nPerFrame*/)
{
    if (!m_bOpen) return;
    m_bOpen = false;
    m_bShopAvailable = false;
    m_bControllable = true;
}

// ---- Filters ------------------------------------------------------------------------------------

void HudEquipPanel::PushFilter(EquipFilter& filter)
{
    RemoveFilter(filter);
    if (m_nTop + 1 == static_cast<int32_t>(kFilter_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Stack + 1 != kFilter_Max");
        return;
    }
    m_apFilters[++m_nTop] = &filter;
}

void HudEquipPanel::RemoveFilter(EquipFilter& filter)
{
    for (int32_t i = 0; i <= m_nTop; ++i) {
        if (m_apFilters[i] != &filter) continue;
        std::copy(m_apFilters + i + 1, m_apFilters + m_nTop + 1, m_apFilters + i);
        m_apFilters[m_nTop--] = nullptr;
        return;
    }
}

void HudEquipPanel::SetFilter(EquipFilter& filter)
{
    std::fill(std::begin(m_apFilters), std::end(m_apFilters), nullptr);
    m_apFilters[0] = &filter;
    m_nTop = 0;
}

void HudEquipPanel::SetHeldEquip(int32_t EquipID)
{
    if (CheckEquipId(EquipID)) m_nHeldEquip = EquipID;
}

// ---- Looks --------------------------------------------------------------------------------------

int32_t HudEquipPanel::GetEquipState(int32_t EquipID) const
{
    if (!CheckEquipId(EquipID)) return kView_Empty;
    const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[EquipID];
    if (entry.m_Ammo == 0) return kView_Empty;
    if (entry.m_Allowed == 0) return kView_NotAllowed;
    if (entry.m_Locked != 0) return kView_Blocked;
    for (int32_t i = m_nTop; i >= 0; --i) {
        const int32_t nState = m_apFilters[i]->Get(EquipID);
        if (nState == EquipFilter::kState_NoOpinion) continue;
        if (nState == EquipFilter::kState_Refused) return kView_Blocked;
        break;
    }
    return entry.m_Delay != 0 ? kView_Delayed : kView_Usable;
}

int32_t HudEquipPanel::GetLayout() const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!pTeams || nTeam < 0) return 2;
    const int32_t nLayout = pTeams->GetEquipPanelType(nTeam);
    if (nLayout >= 0 && nLayout <= 2) return nLayout;
    QelAssertFailed(__FILE__, __LINE__, "0");
    return 0;
}

// ---- Choices ------------------------------------------------------------------------------------

void HudEquipPanel::BuildToggleGrid(int32_t nLayout)
{
    for (auto& row : m_GadgetToggleArray) std::fill(std::begin(row), std::end(row), 0);
    m_nGridLayout = nLayout;
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        const int32_t s = m_Mapping.GetEntry(nLayout, e).Slot;
        if (s < 0) continue;
        int32_t y, x;
        if (nLayout == 0) {
            y = s < 56 ? s % 8 : 8;
            x = s < 56 ? s / 8 : s - 56;
        } else {
            y = s / 5 - 1;
            x = s % 5;
            if (y < 0) continue;
        }
        if (y >= static_cast<int32_t>(kMaxEquipToggleRows) || x >= static_cast<int32_t>(kMaxEquipToggleColumns)) {
            QelAssertFailed(__FILE__, __LINE__, "y >= 0 && y < kMaxEquipToggleRows");
            continue;
        }
        if (m_GadgetToggleArray[y][x] != kEquip_Nothing) {
            QelAssertFailed(__FILE__, __LINE__, "m_GadgetToggleArray[y][x] == kEquip_Nothing");
            continue;
        }
        m_GadgetToggleArray[y][x] = e;
    }
}

void HudEquipPanel::FollowLayout()
{
    const int32_t nLayout = GetLayout();
    if (nLayout != m_nGridLayout) BuildToggleGrid(nLayout);
}

int32_t HudEquipPanel::FindToggleRow(int32_t EquipID)
{
    FollowLayout();
    if (EquipID == kEquip_Nothing) return -1;
    for (uint32_t uRow = 0; uRow < kMaxEquipToggleRows; ++uRow) {
        const int32_t* pRow = m_GadgetToggleArray[uRow];
        if (std::find(pRow, pRow + kMaxEquipToggleColumns, EquipID) != pRow + kMaxEquipToggleColumns)
            return static_cast<int32_t>(uRow);
    }
    return -1;
}

int32_t HudEquipPanel::SelectFromRow(int32_t nRow)
{
    FollowLayout();
    if (nRow < 0 || nRow >= static_cast<int32_t>(kMaxEquipToggleRows)) {
        QelAssertFailed(__FILE__, __LINE__, "uGadgetRow >= 0 && uGadgetRow < kMaxEquipToggleRows");
        return -1;
    }
    const int32_t* pRow = m_GadgetToggleArray[nRow];
    const int32_t* pHeld = std::find(pRow, pRow + kMaxEquipToggleColumns, m_nHeldEquip);
    const int32_t nStart = pHeld != pRow + kMaxEquipToggleColumns ? static_cast<int32_t>(pHeld - pRow) + 1 : 0;
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t e = pRow[(nStart + k) % static_cast<int32_t>(kMaxEquipToggleColumns)];
        if (e == kEquip_Nothing || GetEquipState(e) != kView_Usable) continue;
        if (m_nPendingSelection == kNoSelection) {
            m_nPendingSelection = e;
            if (GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(static_cast<uint32_t>(e), false);
        }
        return e;
    }
    return -1;
}

bool HudEquipPanel::Choose(int32_t EquipID)
{
    if (!m_bControllable || !CheckEquipId(EquipID) || GetEquipState(EquipID) != kView_Usable) return false;
    if (m_nPendingSelection != kNoSelection) return false;
    m_nPendingSelection = EquipID;
    if (GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(static_cast<uint32_t>(EquipID), true);
    return true;
}

bool HudEquipPanel::RequestClose()
{
    if (!m_bControllable) return false;
    if (m_nTop >= 0 && !m_apFilters[m_nTop]->IsEnabled()) return false;
    if (!m_bCloseRequested && GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(kNoSelection, true);
    m_bCloseRequested = true;
    SoundMan::PlayAtTurnPosition(kCloseSound);
    return true;
}

// The lowest filter that takes the choice, else the top one; with no filter at all the choice has
// nowhere to go and is dropped.
void HudEquipPanel::HandOver(int32_t EquipID)
{
    if (m_nTop < 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_Stack >= 0 && \"a choice with no filter to take it\"");
        return;
    }
    EquipFilter* pTaker = m_apFilters[m_nTop];
    for (int32_t i = 0; i <= m_nTop; ++i)
        if (m_apFilters[i]->Get(EquipID) == kState_TakesChoice) {
            pTaker = m_apFilters[i];
            break;
        }
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance(); pGroup && !IsSimulating()) pGroup->OnWeaponSwap();
    pTaker->SetPending(EquipID);
}

bool HudEquipPanel::IsFromCurrentTeam(uint64_t uSender)
{
    const int32_t nTeam = HudRender::CurrentTeam();
    return nTeam >= 0 && UserMan::GetTeamIndexOfGamer(uSender) == nTeam;
}

void HudEquipPanel::LogicalUpdate(uint32_t /*uGameTime*/)
{
    Listen();
    if (m_nPendingSelection != kNoSelection) {
        const int32_t e = m_nPendingSelection;
        m_nPendingSelection = kNoSelection;
        HandOver(e);
        m_bCloseRequested = true;
    }
    const GameHooks& hooks = GetGameHooks();
    uint32_t uEquip = 0;
    uint64_t uSender = 0;
    if (hooks.pfnRecvEquip && hooks.pfnRecvEquip(&uEquip, &uSender) && IsFromCurrentTeam(uSender)) {
        if (uEquip == static_cast<uint32_t>(kNoSelection)) m_bCloseRequested = true;
        else if (uEquip < kEquip_Max) HandOver(static_cast<int32_t>(uEquip));
    }
    if (hooks.pfnRecvShopPurchase && hooks.pfnRecvShopPurchase(&uEquip, &uSender) && IsFromCurrentTeam(uSender) &&
        uEquip >= 1 && uEquip < kEquip_Max)
        Purchase(static_cast<int32_t>(uEquip));
    if (!m_bCloseRequested) return;
    m_bCloseRequested = false;
    if (IsSimulating()) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(kHudComponent_EquipPanel, false, true);
    else Hide(0);
}

// ---- The shop -----------------------------------------------------------------------------------

bool HudEquipPanel::IsForSale(int32_t EquipID) const
{
    if (EquipID < 1 || EquipID >= static_cast<int32_t>(kEquip_Max)) return false;
    const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[EquipID];
    const int32_t nAmmo = entry.m_Ammo;
    return GetMapping(EquipID).Cost > 0 && entry.m_Allowed != 0 && nAmmo != static_cast<int32_t>(kAmmoUnlimited) &&
           nAmmo != static_cast<int32_t>(kMaxAmmo) && EquipIdFromName(EquipTable::GetName(EquipID)) == EquipID;
}

bool HudEquipPanel::Buy(int32_t EquipID)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!m_bControllable || !pTeams || nTeam < 0 || !IsForSale(EquipID)) return false;
    if (pTeams->GetCoins(nTeam) < GetMapping(EquipID).Cost) return false;
    if (GetGameHooks().pfnSendShopPurchase) {
        GetGameHooks().pfnSendShopPurchase(static_cast<uint32_t>(EquipID));
        return true;
    }
    return Purchase(EquipID);
}

bool HudEquipPanel::Purchase(int32_t EquipID)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!CheckEquipId(EquipID) || !pTeams || nTeam < 0) return false;
    const int32_t nCost = GetMapping(EquipID).Cost;
    if (nCost <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "GetEquipMapping(EquipID).Cost > 0");
        return false;
    }
    const int32_t nCoins = pTeams->GetCoins(nTeam);
    if (nCost > nCoins) {
        QelAssertFailed(__FILE__, __LINE__, "GetEquipMapping(EquipID).Cost <= Coins");
        return false;
    }
    if (!IsForSale(EquipID)) return false;
    pTeams->AddAmmo(nTeam, static_cast<uint32_t>(EquipID), 1);
    pTeams->SetCoins(nTeam, nCoins - nCost);
    SoundMan::PlayAtTurnPosition(kPurchaseSound);
    return true;
}

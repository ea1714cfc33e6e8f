// The equipment panel takes its filter stack and states from game code, its layout from a saved
// profile and its choices and purchases from peers. The input is a list of operations, each a code
// byte and two argument words: pushing, removing and setting any of five filters, any state for
// any equipment id in them, the held equipment, looks, row hot-keys, choices, closes, purchases
// and sales of any id, any layout, received "Select" and "Purchase" records of any id from a
// sender of any code (through the network game's hook entries), logical updates, the current
// team (one of two, or none), coins, ammunition and the panel shown or hidden. Whatever the bytes,
// the stack holds at most four distinct filters, coins never go below 0, ammunition stays at most
// 9 or unlimited, and a pending choice is an equipment id or none.

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/Datum.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "app/TaskManager.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

namespace {

constexpr uint8_t kPanelFuzzOperations = 20;
constexpr uint32_t kFuzzFilters = 5;

class PanelFuzzInput
{
public:
    PanelFuzzInput(const uint8_t* pData, size_t size) : m_pData(pData), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_pData[m_at++] : 0; }
    int32_t Word()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(u);
    }

private:
    const uint8_t* m_pData;
    size_t m_size;
    size_t m_at = 0;
};

// What the network game would hand the panel: records as they arrive, the sender with each.
std::deque<std::pair<uint32_t, uint64_t>>& ReceivedSelects()
{
    static std::deque<std::pair<uint32_t, uint64_t>> s_records;
    return s_records;
}

std::deque<std::pair<uint32_t, uint64_t>>& ReceivedPurchases()
{
    static std::deque<std::pair<uint32_t, uint64_t>> s_records;
    return s_records;
}

bool Take(std::deque<std::pair<uint32_t, uint64_t>>& records, uint32_t* puEquip, uint64_t* puSender)
{
    if (records.empty()) return false;
    *puEquip = records.front().first;
    *puSender = records.front().second;
    records.pop_front();
    return true;
}

bool RecvSelect(uint32_t* puEquip, uint64_t* puSender)
{
    return Take(ReceivedSelects(), puEquip, puSender);
}

bool RecvPurchase(uint32_t* puEquip, uint64_t* puSender)
{
    return Take(ReceivedPurchases(), puEquip, puSender);
}

// The round's world the panel reads: two teams, the turn statistics and the team logic.
struct PanelFuzzWorld
{
    PanelFuzzWorld()
    {
        MatchSpec::SetNumTeams(2);
        MatchSpec::SetNumRounds(1);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumGrubs(t, 1);
            MatchSpec::SetNumRoundTeamGrubs(0, t, 1);
        }
        teams->Start();
        turn->SetCurrentTeam(0);
        GetGameHooks().pfnRecvEquip = &RecvSelect;
        GetGameHooks().pfnRecvShopPurchase = &RecvPurchase;
    }

    QelPtr<TaskMan> taskMan = new TaskMan();
    QelPtr<TaskManager> taskManager = new TaskManager();
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<TeamLogic> teams = new TeamLogic();
};

PanelFuzzWorld* g_pWorld = nullptr;

void RunPanelOperation(HudEquipPanel& panel, EquipFilter (&filters)[kFuzzFilters], uint8_t uCode, PanelFuzzInput& input)
{
    const int32_t a = input.Word();
    const int32_t b = input.Word();
    EquipFilter& filter = filters[static_cast<uint32_t>(a) % kFuzzFilters];
    TeamLogic& teams = *g_pWorld->teams;
    const auto uTeam = static_cast<uint32_t>(b) % 2;
    switch (uCode % kPanelFuzzOperations) {
    case 0: panel.PushFilter(filter); break;
    case 1: panel.RemoveFilter(filter); break;
    case 2: panel.SetFilter(filter); break;
    case 3: filter.Set(b % 80, a >> 8); break;
    case 4: filter.SetAll(b); break;
    case 5: filter.SetEnabled((b & 1) != 0); break;
    case 6: panel.SetHeldEquip(a); break;
    case 7: panel.GetEquipState(a); break;
    case 8: panel.SelectFromRow(a); break;
    case 9: panel.Choose(a); break;
    case 10: panel.RequestClose(); break;
    case 11: panel.Buy(a); break;
    case 12: panel.Purchase(a); break;
    case 13: teams.SetEquipPanelType(static_cast<int32_t>(uTeam), a); break;
    case 14: ReceivedSelects().emplace_back(static_cast<uint32_t>(a) & 0xFF, static_cast<uint64_t>(b)); break;
    case 15: ReceivedPurchases().emplace_back(static_cast<uint32_t>(a) & 0xFF, static_cast<uint64_t>(b)); break;
    case 16: panel.LogicalUpdate(static_cast<uint32_t>(a)); break;
    case 17: g_pWorld->turn->SetCurrentTeam(uTeam == 0 && (a & 1) ? ~0u : uTeam); break;
    case 18:
        teams.SetCoins(static_cast<int32_t>(uTeam), a & 0x3FF);
        teams.SetAmmo(static_cast<int32_t>(uTeam), static_cast<uint32_t>(b) % kEquip_Max, static_cast<uint32_t>(a) & 0xFF);
        break;
    default:
        if (a & 1) panel.Show(b & 1);
        else panel.Hide(b & 1);
        break;
    }
}

void RequirePanelState(const HudEquipPanel& panel)
{
    QelFuzzRequire(panel.GetFilterCount() <= HudEquipPanel::kFilter_Max, "at most four filters");
    for (uint32_t i = 0; i < panel.GetFilterCount(); ++i)
        for (uint32_t k = i + 1; k < panel.GetFilterCount(); ++k)
            QelFuzzRequire(panel.GetFilter(i) != panel.GetFilter(k), "a filter is on the stack once");
    QelFuzzRequire(panel.GetPendingSelection() >= 0 && panel.GetPendingSelection() <= HudEquipPanel::kNoSelection,
                   "a pending choice is an equipment or none");
    for (int32_t t = 0; t < 2; ++t) {
        QelFuzzRequire(g_pWorld->teams->GetCoins(t) >= 0, "coins never go below 0");
        for (uint32_t e = 0; e < kEquip_Max; ++e) {
            const uint8_t uAmmo = g_pWorld->teams->GetAmmo(t, e);
            QelFuzzRequire(uAmmo <= kMaxAmmo || uAmmo == kAmmoUnlimited, "ammunition at most 9 or unlimited");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    static PanelFuzzWorld s_world;
    g_pWorld = &s_world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    ReceivedSelects().clear();
    ReceivedPurchases().clear();
    g_pWorld->turn->SetCurrentTeam(0);
    for (int32_t t = 0; t < 2; ++t) {
        g_pWorld->teams->SetCoins(t, 100);
        g_pWorld->teams->SetEquipPanelType(t, 0);
    }
    EquipFilter filters[kFuzzFilters];
    auto pPanel = std::make_unique<HudEquipPanel>();
    pPanel->Initialise();
    PanelFuzzInput input(pData, size);
    while (!input.AtEnd()) {
        RunPanelOperation(*pPanel, filters, input.Byte(), input);
        RequirePanelState(*pPanel);
    }
    pPanel->Shutdown();
    return 0;
}

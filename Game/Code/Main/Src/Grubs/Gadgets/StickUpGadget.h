#pragma once
// The stick-up: robs the nearest enemy creature in front of the holder. After "LaunchDelay" the
// sensor's contacts give the victim; half a second later the HUD's equipment panel opens on the
// victim team's stock, and the item the player picks moves one unit from the victim's team to the
// holder's, with a commentary line naming both creatures. Closing the panel without a choice
// steals nothing and counts no deployment; the deployment is counted when the use ends.
//
// Live state: the 12-byte run below, then the melee block (365 bytes). The stock list and the
// panel's filter stay outside. A restored phase outside 0..3, team outside -1..3 or creature
// outside -1..15 is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Gadgets/MeleeGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct StickUpLive
{
    int32_t m_Phase;
    // The victim's team and its index in the team; -1 for none.
    int32_t m_TargetTeam;
    int32_t m_TargetUnit;
};

static_assert(sizeof(StickUpLive) == 12, "the stick-up's run is 12 bytes");

class StickUpGadget : public QelLiveLevel<MeleeGadget, StickUpLive, 12>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, StickUpLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum ePhase : int32_t
    {
        kPhase_Look,
        kPhase_Wait,
        kPhase_Choose,
        kPhase_Done,
        kPhase_Max
    };

    // The panel's filter shows the stock list in place of the creature's equipment.
    static constexpr uint32_t kFilterMode_StockList = 1;
    // From the victim's choice to the panel.
    static constexpr uint32_t kPanelDelayMs = 500;
    // The random commentary of a theft.
    static constexpr uint32_t kComment_Thief = 22;

    void Start() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The panel's filter pushed again while the player chooses.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;
    // The melee reset; the filter leaves the panel.
    void Reset() override;

    // The phases: look, wait, choose, done.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The victim search, and what follows from it.
    void Strike(GadgetUpdateRecord& record) override;
    // The nearest enemy creature in front; the contacts after an object go to the melee
    // processing, which pushes nothing without a story.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    // No deployment is counted here.
    void BeginSwing(GadgetUpdateRecord& record) override;
    // As the prod's; the stick-up's own blow never asks for it.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    // Never meant to run.
    void MakeHitStory(uint32_t& uStory) override;

    // Moves one unit of the item from the victim's team to the holder's. An item outside 1..70,
    // a placeholder row, one the stock list does not offer or the victim team has none of moves
    // nothing (reported); false then.
    bool Steal(int32_t nEquip);

    const StickUpLive& GetStickUpLive() const { return m_live; }
    const EquipList& GetStockList() const { return m_StockList; }
    EquipFilter& GetPanelFilter() { return m_PanelFilter; }

private:
    void BuildStockList();
    void OpenPanel();
    void ClosePanel();
    // The use ends with its deployment and the use-complete mark.
    void CountUse();
    void QueueTheftCommentary() const;
    bool IsSoundStickUpRun() const;

    EquipList m_StockList;
    EquipFilter m_PanelFilter;
};

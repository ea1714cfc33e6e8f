#pragma once
// The crate strike: a bomb drop whose bombs are weapon crates, each filled with a different
// equipment drawn from the ones its tuning allows ("CanUse<Name>"). It always strikes to the left.
//
// Live state: the 92-byte run below (71 allowed flags and a zero byte, the five contents chosen in
// the current drop), then the bomb drop's block (341 bytes). A restored run with a flag other than
// 0 or 1 or a content outside 0..70 is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct CrateStrikeLive
{
    static constexpr uint32_t kMaxCratesPerDrop = 5;
    static constexpr uint32_t kEquipIds = 71;

    PropertyArray<uint8_t, kEquipIds> m_Allowed;
    uint8_t m_Pad;
    PropertyArray<int32_t, kMaxCratesPerDrop> m_Chosen;
};

static_assert(sizeof(CrateStrikeLive) == 92, "the crate strike's run is 92 bytes");
static_assert(offsetof(CrateStrikeLive, m_Chosen) == 72, "the crate strike's run keeps its field order");

class CrateStrikeGadget : public QelLiveLevel<BombDropGadget, CrateStrikeLive, 92>
{
    using LiveLevel = QelLiveLevel<BombDropGadget, CrateStrikeLive, 92>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxCratesPerDrop = CrateStrikeLive::kMaxCratesPerDrop;
    // Draws of the logical stream a crate's contents may take before the allowed kinds are walked
    // in id order.
    static constexpr uint32_t kMaxContentDraws = 64;

    // The bomb drop's start, nothing allowed and nothing chosen.
    void Start() override;
    // Nothing allowed and nothing chosen, then the bomb drop's reset.
    void Reset() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;

    // Strikes to the left; the bomb drop's drop; then the allowed equipment read from the tweaks.
    void BeginDrop(uint32_t uTime) override;
    // One crate of the contents picked for it.
    void FillPayloadParams(PayloadParams& params, GadgetUpdateRecord& record) override;

    // The next crate's contents: a kind allowed and not yet in this drop (repeats once every
    // allowed kind is in it; 0 when none is allowed, and for a crate past the fifth).
    int32_t PickCrateContents();

    bool IsAllowed(int32_t nEquip) const { return nEquip >= 0 && nEquip < 71 && m_live.m_Allowed[static_cast<uint32_t>(nEquip)] != 0; }
    int32_t GetChosen(uint32_t uCrate) const { return uCrate < kMaxCratesPerDrop ? m_live.m_Chosen[uCrate] : 0; }

private:
    void ClearContents();
    // Whether the kind may fill crate k: allowed, and (while an allowed kind is still unused in
    // this drop) not chosen for an earlier crate.
    bool MayFill(int32_t nEquip, uint32_t uCrate, bool bUnusedLeft) const;
    bool IsSoundCrateRun() const;
};

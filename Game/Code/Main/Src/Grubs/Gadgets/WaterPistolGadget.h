#pragma once
// The water pistol: while Fire is held the gadget squirts for "SquirtDuration" seconds, handing
// the dynamic water a drop at the muzzle every 1 / "FlowRate" seconds, with the aim direction
// times "WaterPresure" as its velocity ("NozelSize" and "WaterSpread" shape the drop). Each
// squirt is one deployment. While it squirts and finishes the holder's own water is ignored (its
// body's minimum water dislodge flow is -1) and afterwards the creature's statistic again.
//
// Live state: the squirt's end and the next drop's time (8 bytes), then the direct-fire block
// (249 bytes). The tweak copies stay outside it.

#include "Grubs/Gadgets/DirectFireGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct WaterPistolLive
{
    // Record times (ms): the end of the squirt (0 none) and the next drop (0 at once).
    uint32_t m_SquirtEndTime;
    uint32_t m_NextDropTime;
};

static_assert(sizeof(WaterPistolLive) == 8, "the water pistol's run is 8 bytes");

class WaterPistolGadget : public QelLiveLevel<DirectFireGadget, WaterPistolLive, 8>
{
    using LiveLevel = QelLiveLevel<DirectFireGadget, WaterPistolLive, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The holder's water value while the squirt lasts.
    static constexpr float kNoWaterFlow = -1.0f;
    // The finishing state's wait after the look is put away (ms).
    static constexpr uint32_t kFinishDelayMs = 100;

    // A use cut short while squirting or finishing gives the holder its water back.
    void Reset() override;
    void OnTurnEnding() override;
    // The direct-fire controls and the squirt's tweaks.
    void ReleaseControls() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // 1, 7, then 9 and back to 1 while deployments are left, else 10 and 0.
    void Advance() override;
    // The targeting marks, and a held Fire that starts a squirt.
    void UpdateSelected(GadgetUpdateRecord& record) override;
    // The squirt.
    void UpdateLaunching(GadgetUpdateRecord& record) override;
    // The look put away, and the use complete 100 ms later.
    void UpdateFinishing(GadgetUpdateRecord& record) override;

    uint32_t GetSquirtEndTime() const { return m_live.m_SquirtEndTime; }
    uint32_t GetNextDropTime() const { return m_live.m_NextDropTime; }
    // Seconds between drops; infinite (one drop a squirt) for a "FlowRate" that is no positive
    // number.
    float GetDropInterval() const { return m_fDropInterval; }

private:
    void ReadSquirtTweaks();
    void SetHolderWaterFlow(float fFlow);
    void RestoreHolderWaterFlow();

    int32_t m_nNozzleSize = 0;
    float m_fDropInterval = 0.0f;
    float m_fWaterSpread = 0.0f;
    float m_fWaterPressure = 0.0f;
};

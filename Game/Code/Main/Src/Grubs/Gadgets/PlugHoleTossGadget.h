#pragma once
// The plug hole: before the toss the holder plays a placing animation with a plug mesh and a
// placing sound; the payload goes when the placing delay ends (at once when the holder jumps,
// walks or is busy), and the holder then stays put until the plug's clip has run out.
//
// Live state: the plug's end time (game ms), then the toss block (245 bytes). The plug mesh and
// the placing sound stay outside the run.

#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstdint>

struct PlugHoleTossLive
{
    uint32_t m_PlugEndTime;
};

class PlugHoleTossGadget : public QelLiveLevel<TossGadget, PlugHoleTossLive, 4>
{
    using LiveLevel = QelLiveLevel<TossGadget, PlugHoleTossLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kPlugMesh = "3DPlug";
    static constexpr const char* kPlaceSound = "Fracas/Utilities/PlugHolePlace";

    ~PlugHoleTossGadget() override;

    // The toss's start, then the plug mesh and the placing sound; a refused plug toss plays no
    // second fire pose.
    void Start() override;
    // The plug hidden, then the toss's reset.
    void Reset() override;
    // The toss's, then the plug parked at the holder.
    void ReleaseControls() override;
    void RegisterLiveData() override;

    // The placing starts when the plug fits: its clip and sound, and its end time.
    void BeginToss() override;
    // Waits for the placing delay unless the holder is disturbed, then tosses.
    void UpdateTossing(GadgetUpdateRecord& record) override;
    // Holds the holder until the record's time is past the plug's end.
    void UpdateTossed(GadgetUpdateRecord& record) override;

    uint32_t GetPlugEndTime() const { return m_live.m_PlugEndTime; }
    BaseMesh* GetPlugMesh() const { return m_pPlugMesh; }
    BaseSound* GetPlaceSound() const { return m_pPlaceSound; }

private:
    void ParkPlugAtHolder();
    void HidePlug();

    QelPtr<BaseMesh> m_pPlugMesh;
    QelPtr<BaseSound> m_pPlaceSound;
};

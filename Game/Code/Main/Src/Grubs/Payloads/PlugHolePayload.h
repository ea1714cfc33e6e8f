#pragma once
// The plug hole: thrown, it lands and drains the dynamic water around it, "DrainSpeed" droplets
// within "DrainRadius" a request, until it has swallowed its "MaxDroplets"; the droplets left
// show over it in the world; then it pops out of play. It has health ("InitialHealth") and pops
// when it is gone.
//
// States: 1 idle, 2 flying, 3 draining, 4 full.
//
// Live state: the 16-byte run below, then the projectile's 157 bytes (173). The pending removal
// request is the water manager's slot handle (-1 none), which comes back with that manager's run.
// The swirl and sparkle effects, the number over it and the drain sound stay outside.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct PlugHolePayloadLive
{
    int32_t m_State;
    int32_t m_DropletsLeft;
    int32_t m_DrainRequest;
    uint8_t m_SwirlShown;
    uint8_t m_Zero[3];
};

static_assert(sizeof(PlugHolePayloadLive) == 16 && offsetof(PlugHolePayloadLive, m_DrainRequest) == 8 &&
                  offsetof(PlugHolePayloadLive, m_SwirlShown) == 12,
              "the plug hole's run keeps its layout");

class PlugHolePayload : public QelLiveLevel<ProjectilePayload, PlugHolePayloadLive, 16>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, PlugHolePayloadLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Idle = 1,
        kState_Flying = 2,
        kState_Draining = 3,
        kState_Full = 4,
    };

    PlugHolePayload() = default;
    ~PlugHolePayload() override;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The projectile's rebind (its effects go), then the number over it: the HUD's items are not
    // the plug hole's to keep across a restore. The tuning is found again by the base.
    void OnPostRestore() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    HRESULT CompleteDropParams(PayloadParams& /*record*/) override { return S_OK; }
    // The landing: draining starts, with no time-out.
    void PreEmptSpeech() override;
    void EndGrace() override;
    void UpdateCollisionInfo() override;
    void OnTimeOut() override;
    void OnEnterWater() override;
    void End() override;

    int32_t GetState() const { return m_live.m_State; }
    const PlugHolePayloadLive& GetPlugLive() const { return m_live; }
    int32_t GetNumberItem() const { return m_nNumberItem; }

protected:
    void AdjustStoryPush(StoryReader& reader, XVector2f& vPush) override { TiltPushUpwards(reader, vPush); }

private:
    // Leaves the state: the drain sound and a shown swirl stop, the number goes (unless the new
    // state drains), a pending request is collected and dropped.
    void SetState(int32_t nState);
    void StepDraining();
    void Pop();
    void RefreshNumber();
    void RemoveNumber();
    void StopSwirl();

    int32_t m_nSwirlEffect = -1;
    int32_t m_nSparkleEffect = -1;
    // The HUD's world-text item showing the droplets left; -1 none.
    int32_t m_nNumberItem = -1;
    QelPtr<BaseSound> m_pDrain;
};

#pragma once
// The pick-up crate: dropped into the world, it teleports in (hangs invisible until its
// "PreTeleportDelay", then falls visible and settles after "PostTeleportDelay"), or, dropped by
// an aircraft, falls and rests at once. A creature collects it (the crate collection bot hands
// out its contents), one hit of damage or the crate destruction bot's delayed destruction makes
// it explode, and a crate that sinks below the water ends without an explosion. It is the base
// of the four crate kinds and of the vital crate (CrateKinds.h).
//
// States: 0 resting, 1 collected, 3 appearing, 4 settling, 5 destroyed (no 2).
//
// Live state: the 52-byte run below, then the base payload's 157 bytes (209). The crate answers
// ICratePayload: its team restriction is the team-specific byte, its team the owner team.

#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/ICratePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct CratePayloadLive
{
    int32_t m_State;
    int32_t m_Zero[3];
    uint32_t m_LaunchTime;
    // From this game time on the body keeps 0.99 of its speed a step; 0 nothing pending.
    uint32_t m_RetentionRestoreTime;
    int32_t m_Zero2;
    // An equipment id (kEquip), and how many.
    int32_t m_Contents;
    int32_t m_Quantity;
    // A collected booby-trapped crate explodes and gives nothing.
    uint8_t m_BoobyTrapped;
    uint8_t m_Invincible;
    uint8_t m_TeamSpecific;
    uint8_t m_Collected;
    int32_t m_OwnerTeam;
    // When a destroyed crate explodes; 0 when none is pending.
    uint32_t m_DestructionTime;
    // The dictionary entry of a vital crate's contents text; -1 none.
    int32_t m_ContentsName;
};

static_assert(sizeof(CratePayloadLive) == 52 && offsetof(CratePayloadLive, m_LaunchTime) == 16 &&
                  offsetof(CratePayloadLive, m_Contents) == 28 && offsetof(CratePayloadLive, m_BoobyTrapped) == 36 &&
                  offsetof(CratePayloadLive, m_Collected) == 39 && offsetof(CratePayloadLive, m_OwnerTeam) == 40 &&
                  offsetof(CratePayloadLive, m_ContentsName) == 48,
              "the crate's run keeps its layout");

class CratePayload : public QelLiveLevel<BasePayload, CratePayloadLive, 52>, public ICratePayload
{
    using LiveLevel = QelLiveLevel<BasePayload, CratePayloadLive, 52>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    QEL_BEGIN_INTERFACE_MAP(CratePayload)
        QEL_INTERFACE_ENTRY(ICratePayload)
        QEL_INTERFACE_ENTRY_CHAIN(BasePayload)
    QEL_END_INTERFACE_MAP()

    enum : int32_t
    {
        kState_Resting = 0,
        kState_Collected = 1,
        kState_Appearing = 3,
        kState_Settling = 4,
        kState_Destroyed = 5,
    };
    static constexpr uint32_t kDestructionFuse = 2500;
    static constexpr uint32_t kRetentionDelay = 4000;
    static constexpr float kRestingRetention = 0.99f;
    static constexpr float kDropLift = 3.0f;

    uint32_t AddRef() override { return BasePayload::AddRef(); }
    uint32_t Release() override { return BasePayload::Release(); }

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // "Source Crate" and "Target Crate".
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // Random and standalone drops complete through the kind's crate completion.
    HRESULT CompleteDropParams(PayloadParams& record) override { return CompleteCrateDropParams(record); }
    // 3 units up.
    HRESULT CompleteCrateDropParams(PayloadParams& record) override;
    // Outside the AI's simulation a crate blown up out of water counts as destroyed by the turn's
    // creature; then the base explosion (none in water).
    void Detonate() override;
    // The base's mark; a crate that no longer appears leaves the activities.
    void PreEmptSpeech() override;

    // ---- ICratePayload.
    uint8_t GetTeamRestriction() override { return m_live.m_TeamSpecific; }
    int32_t GetOwningTeam() override { return m_live.m_OwnerTeam; }

    // Taken by a creature: nothing touches it any more, the body stops, and (seen) it plays
    // "Collect" and "CrateFX"; then it ends when the clip has run out.
    virtual void Collect();
    // A destroyed crate explodes 2500 ms from now; a second call keeps the first time.
    void BeginDestruction();

    int32_t GetState() const { return m_live.m_State; }
    const CratePayloadLive& GetCrateLive() const { return m_live; }
    bool IsCollected() const { return m_live.m_Collected != 0; }
    bool IsBoobyTrapped() const { return m_live.m_BoobyTrapped != 0; }
    int32_t GetContents() const { return m_live.m_Contents; }
    int32_t GetQuantity() const { return m_live.m_Quantity; }
    int32_t GetContentsName() const { return m_live.m_ContentsName; }

protected:
    virtual void UpdateCollected();
    virtual void EnterCollected();

private:
    void StepAppearing(uint32_t uGameClock);
    void StepSettling(uint32_t uGameClock);
    // A crate dropped from a plane rests from its launch, but keeps the world busy while it falls,
    // as long as a teleported crate takes to settle.
    void StepResting(uint32_t uGameClock);
    // The tweak's seconds as milliseconds after the launch.
    uint32_t DelayAfterLaunch(const char* pszTweak) const;
    void ShowMesh(bool bShow);
};

#pragma once
// The kamikaze: the player aims with the aim helper, and on "Fire" the holder flies in a straight
// line that way at a fixed speed, carving a tunnel through the soft land, shoving once every body
// it meets ahead of it, until its time is up or it meets a blocking body ahead, hard land or the
// water; then it explodes where it is ("Payload KamikazeRound") and dies without a gravestone.
//
// The flight's angle counts from straight up, positive towards +x, so the flight goes along
// (sin a, cos a); the aim helper's angle, from straight down, is turned round for it. A body of
// the gadget's own, the tunnel body, flies with the holder: its contacts decide whom it shoves.
//
// Live state: the 160-byte run below, then the base block (373 bytes). The tunnel body is made
// when the gadget starts and gets its radius on its first use; the flight sound and the two
// effects stay outside. A restored state outside 0..3, a handle that is not the gadget's own body,
// a hit that is no copy from the avatar table, a number that is not finite or a deadline more
// than a day away is reported and the gadget is Reset.

#include "Grubs/Gadgets/BaseGadget.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct KamikazeLive
{
    static constexpr uint32_t kMaxHits = 15;

    AvatarHandle m_Body;
    // Bodies met in this flight; an invalid ident marks a free entry.
    AvatarHandle m_Hits[kMaxHits];
    uint32_t m_State;
    // Degrees from straight up, positive towards +x.
    float m_fLaunchAngle;
    // Units a frame.
    float m_fStep;
    // Game time, ms: the flight's end, then the blast's.
    uint32_t m_Deadline;
    XVector2f m_Position;
    XVector2f m_Start;
};

static_assert(sizeof(KamikazeLive) == 160, "the kamikaze's run is 160 bytes");
static_assert(offsetof(KamikazeLive, m_Hits) == 8 && offsetof(KamikazeLive, m_State) == 128 &&
                  offsetof(KamikazeLive, m_fLaunchAngle) == 132 && offsetof(KamikazeLive, m_Deadline) == 140 &&
                  offsetof(KamikazeLive, m_Position) == 144 && offsetof(KamikazeLive, m_Start) == 152,
              "the kamikaze's run keeps its field order");

class KamikazeGadget : public QelLiveLevel<BaseGadget, KamikazeLive, 160>
{
    using LiveLevel = QelLiveLevel<BaseGadget, KamikazeLive, 160>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kKamikaze_Ready,
        kKamikaze_Flying,
        kKamikaze_Blasting,
        kKamikaze_Done,
        kKamikaze_Max
    };

    static constexpr uint32_t kMaxHits = KamikazeLive::kMaxHits;
    static constexpr const char* kFlightSound = "Fracas/SoundBankMisc_KAMIKAZERELEASE";
    static constexpr const char* kStory = "Payload KamikazeRound";
    static constexpr const char* kSpeech = "Kamikaze";
    static constexpr const char* kSensor = "KamikazeSensor";
    // The tunnel body meets the bodies to shove and the ones that block.
    static constexpr int32_t kResponse_Shove = 1;
    static constexpr int32_t kResponse_Block = 2;
    static constexpr uint32_t kSensorResponses = (1u << kResponse_Shove) | (1u << kResponse_Block);
    // The cosine of the widest angle off the flight line at which a body is ahead.
    static constexpr float kLeadAhead = 0.9f;
    static constexpr float kFrameSeconds = 0.033f;

    KamikazeGadget();
    ~KamikazeGadget() override;

    // The base's start, the tunnel body, the flight sound; no hits, no effects.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The flight sound and the effects stop, the tunnel body is let go and forgets its hits, the
    // holder's angle back to 0, the aim display off; then the base's reset.
    void Reset() override;
    // The tunnel body's radius on its first use, Ready, the effects, the aim helper's input.
    void ReleaseControls() override;
    // The state's handler, then the base tail.
    void Update(GadgetUpdateRecord& record) override;
    // Ready gives up.
    void OnTurnEnding() override;

    uint32_t GetState() const { return m_live.m_State; }
    const KamikazeLive& GetKamikazeLive() const { return m_live; }
    AvatarHandle GetBodyHandle() const;
    BaseSound* GetFlightSound() const { return m_pFlightSound; }
    // The flight's angle (from straight up) of an aim helper's angle (from straight down).
    static float LaunchAngleOf(float fAimAngle);
    // The tunnel's radius at the flight's angle: the holder's scaled box diagonal times the item's
    // factor for a vertical, a level or any other angle.
    float TunnelRadius(float fLaunchAngle) const;

private:
    void UpdateReady(GadgetUpdateRecord& record);
    void Deploy(GadgetUpdateRecord& record);
    void UpdateFlying(GadgetUpdateRecord& record);
    void Advance(GadgetUpdateRecord& record);
    void Collide();
    // A shoving contact: once a flight, and only ahead.
    void ShoveOnce(uint32_t uStory, const AvatarHandle& other, float fLead, const XVector2f& push);
    bool RecordHit(const AvatarHandle& other);
    void EndCheck(GadgetUpdateRecord& record);
    void Explode();
    void UpdateBlasting(const GadgetUpdateRecord& record);
    void Finish();
    bool IsFirePressed() const;
    void ShowAim(GadgetUpdateRecord& record);
    void ShowReticle(bool bOn) const;
    void SetHolderAngle(float fDegrees) const;
    void ForgetHits();
    void RemoveEffects();
    float ReadFloat(const char* pszKey) const;
    float HolderStat(uint32_t uStat) const;
    bool IsSoundKamikazeRun() const;

    AvatarHandle m_OwnBody;
    QelPtr<BaseSound> m_pFlightSound;
    int32_t m_nBlastEffect = -1;
    int32_t m_nTrailEffect = -1;
    // A tweak that is no number is reported once per gadget.
    mutable bool m_bReportedBadTweak = false;
};

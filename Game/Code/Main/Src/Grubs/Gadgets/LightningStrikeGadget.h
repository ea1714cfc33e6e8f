#pragma once
// The lightning strike: the player picks a point with the target helper; two seconds later a bolt
// strikes there (on the land's surface above the point, or on an object in its way). An invisible
// sensor body of the physics world ("StrikeSensor") waits at the strike point, and at the strike
// everything it touches is struck by its kind: payloads are set off, physics objects lose health,
// creatures within "StrikeRadius" are shocked and pushed by the rule "Payload LightningStrikeRound",
// and a gravestone of the striking side may come back to life. Five seconds after the strike the
// turn ends. It launches no payload.
//
// Live state: the 32-byte run below, then the base gadget's block (245 bytes). The sensor is the
// gadget's own body (key 0); the two effects, the sound and the target callback stay outside the
// run. A restored run whose state, flags, body, activity or timer do not hold is reported and the
// gadget returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct LightningStrikeLive
{
    AvatarHandle m_StrikeAvatar;
    uint32_t m_State;
    // Game ms at which the current state's wait ends.
    uint32_t m_Timer;
    // -1 when none.
    int32_t m_ActivityHandle;
    XVector2f m_StrikePoint;
    uint8_t m_FirePending;
    // The bolt ends on an object rather than the ground.
    uint8_t m_ObjectHit;
    uint8_t m_Pad[2];
};

static_assert(sizeof(LightningStrikeLive) == 32, "the lightning strike's run is 32 bytes");
static_assert(offsetof(LightningStrikeLive, m_State) == 8 && offsetof(LightningStrikeLive, m_Timer) == 12 &&
                  offsetof(LightningStrikeLive, m_ActivityHandle) == 16 && offsetof(LightningStrikeLive, m_StrikePoint) == 20 &&
                  offsetof(LightningStrikeLive, m_FirePending) == 28,
              "the lightning strike's run keeps its field order");

class LightningStrikeGadget : public QelLiveLevel<BaseGadget, LightningStrikeLive, 32>
{
    using LiveLevel = QelLiveLevel<BaseGadget, LightningStrikeLive, 32>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kReady,
        kTargeting,
        kBuildUp,
        kStruck,
        kAfterStrike,
        kEnding,
        kDone,
        kState_Max
    };

    static constexpr const char* kStrikeSound = "Fracas/Utilities/LightningStrike";
    static constexpr const char* kFireEffect = "LightningBoltFireFX";
    static constexpr const char* kExplosionEffect = "LightningBoltExplosionFX";
    static constexpr const char* kStrikePhrase = "Payload LightningStrikeRound";
    // The waits: the build-up before the strike, then three steps to the turn's end.
    static constexpr uint32_t kBuildUpMs = 2000;
    static constexpr uint32_t kStruckMs = 10;
    static constexpr uint32_t kAfterStrikeMs = 2000;
    static constexpr uint32_t kEndingMs = 3000;
    // The bolt comes down from this far above the landscape's top.
    static constexpr float kSkyAboveLandscape = 100.0f;
    // The landscape and the objects in the bolt's way (the location explorer's codes), and what
    // must not lie over a gravestone that comes back (creatures, magnets, charms, plug holes,
    // sentry guns, barrels, crates, objects and escaping payloads).
    static constexpr uint32_t kLandscapeMask = 0x4;
    static constexpr uint32_t kObjectMask = 0x8000;
    static constexpr uint32_t kVictimClearMask = 0x4BB83;

    LightningStrikeGadget() : m_TargetCallback(*this) {}
    // The sensor body, the effects and the sound go.
    ~LightningStrikeGadget() override;

    // State 0, no activity, the sensor body made ("StrikeSensor", radius 0, mass 1, sensing
    // through its intersect mask), the two effects and the sound.
    void Start() override;
    // Starts the bolt's fire effect the update after the strike began; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The base's reset, the activity removed, the target helper stopped, the sensor's contacts
    // cleared; state 0.
    void Reset() override;
    // The sensor's aspects ("StaticAspects") and radius ("StrikeRadius"); the aim helper's input.
    void ReleaseControls() override;
    // The state's handler, then the base's tail.
    void Update(GadgetUpdateRecord& record) override;
    // A strike still being aimed when the turn ends is done.
    void OnTurnEnding() override;

    // ---- Added operations, in slot order.

    // A computer team strikes anywhere; a person only where land lies in the 2 x 2 box around
    // the point.
    virtual bool IsTargetValid(const XVector2f& position);
    // The helper's callback, answering for its gadget.
    using TargetCallback = OwnerTargetCallback<LightningStrikeGadget, &LightningStrikeGadget::IsTargetValid>;
    virtual void AdvanceState();

    // Where the bolt ends for a target: on the land's surface above it, or on an object between
    // the sky and there (the flag set).
    XVector2f FindStrikePoint(const XVector2f& target, bool& bObjectHit) const;
    // Everything the sensor touches is struck.
    void Strike();

    uint32_t GetState() const { return m_live.m_State; }
    uint32_t GetTimer() const { return m_live.m_Timer; }
    const XVector2f& GetStrikePoint() const { return m_live.m_StrikePoint; }
    bool IsObjectHit() const { return m_live.m_ObjectHit != 0; }
    const AvatarHandle& GetStrikeAvatar() const { return m_live.m_StrikeAvatar; }
    int32_t GetFireEffect() const { return m_nFireEffect; }
    int32_t GetExplosionEffect() const { return m_nExplosionEffect; }
    TargetHelperCallback& GetTargetCallback() { return m_TargetCallback; }

private:
    void BeginStrike();
    void AimStrike();
    // The body's place (and its previous place) at the point, its contacts cleared.
    void PlaceStrikeAvatar(const XVector2f& point);
    // The sensor's contact list starts afresh from the next physics step.
    void CommitStrikeAvatar();
    // Waits for the timer, then the next state with its own wait.
    void Wait(const GadgetUpdateRecord& record, uint32_t uNext, uint32_t uNextMs);
    void EndStrike(const GadgetUpdateRecord& record);
    void ReleaseActivity();
    void MakeEffects();
    void ReleaseEffects();
    void ReleaseBody();
    bool IsSoundLightningRun() const;
    // Whether the team of the creature behind the avatar is allied with the turn's team.
    bool IsOnStrikingSide(const AvatarHandle& other) const;
    // The story with the push of a creature, handed to its body.
    void ApplyStoryTo(const AvatarHandle& body, uint32_t uStory, float fRange, const XVector2f& push) const;

    TargetCallback m_TargetCallback;
    AvatarHandle m_OwnStrike;
    int32_t m_nFireEffect = -1;
    int32_t m_nExplosionEffect = -1;
    QelPtr<BaseSound> m_pStrikeSound;
};

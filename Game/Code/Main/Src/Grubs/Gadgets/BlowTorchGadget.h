#pragma once
// The blow torch: once the swing has started the holder walks on slowly along its facing while
// the torch burns a tunnel ahead of it. Every frame a circle is carved at a dig point that runs
// ahead of the holder with its walking speed and turns toward the aim 5 degrees a frame; bodies
// in the flame (the sensor along the aim, and the first body between the holder and the sensor)
// are pushed with "Payload BlowTorchRound", each at most once every 10 updates. The burn stops at
// the item's reach, after 7 s, after 5 s standing still, at a second Fire, or when a hurt
// creature ends the turn.
//
// While the torch is in use its sieve answers the rule grammar's "BlowTorchFilter" calls, so the
// total a rule hands one victim (the key of its first two arguments) over a use stays under the
// rule's cap (its third argument).
//
// Live state: the 336-byte run below, then the melee block (689 bytes). A restored key count above
// 16, a struck body beyond the avatar table, a countdown or timer out of its range or a number
// that is not finite is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "QelScript/StorySieve.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

class StoryReader;

struct BlowTorchLive
{
    static constexpr uint32_t kMaxKeys = 16;
    static constexpr uint32_t kMaxStruck = 16;

    // The holder's path since the swing started.
    float m_fDistance;
    // Degrees; kNoDigAngle when not set.
    float m_fDigAngle;
    // (sin, cos) of the dig angle.
    XVector2f m_DigDirection;
    XVector2f m_DigPoint;
    XVector2f m_LastHolder;
    // The sieve's keys in use and the totals handed out for them.
    uint32_t m_KeyCount;
    PropertyArray<int32_t, kMaxKeys> m_Keys;
    PropertyArray<float, kMaxKeys> m_Totals;
    // The flame met land or a strikable body in this frame, and in the frame before.
    uint8_t m_bBlocked;
    uint8_t m_bWasBlocked;
    // The dig point follows the holder.
    uint8_t m_bAnchored;
    // A contact answered "Flame"; kept, nothing reads it.
    uint8_t m_bFlameTouched;
    // Where a new anchoring is measured from, and the holder's distance to it when the last was lost.
    XVector2f m_Reference;
    float m_fAnchorDistance;
    // Milliseconds; -1 while the holder moves.
    int32_t m_StallTimer;
    // Milliseconds of burning left.
    uint32_t m_BurnTimer;
    // Bodies pushed lately (copies), and the updates before each may be pushed again.
    PropertyArray<AvatarHandle, kMaxStruck> m_Struck;
    PropertyArray<uint8_t, kMaxStruck> m_StruckCountdown;
    // Out-of-reach frames before the dig point returns to the holder.
    uint32_t m_ResetCountdown;
};

static_assert(sizeof(BlowTorchLive) == 336, "the blow torch's run is 336 bytes");
static_assert(offsetof(BlowTorchLive, m_DigPoint) == 16 && offsetof(BlowTorchLive, m_KeyCount) == 32 &&
                  offsetof(BlowTorchLive, m_Keys) == 36 && offsetof(BlowTorchLive, m_Totals) == 100 &&
                  offsetof(BlowTorchLive, m_bBlocked) == 164 && offsetof(BlowTorchLive, m_Reference) == 168 &&
                  offsetof(BlowTorchLive, m_StallTimer) == 180 && offsetof(BlowTorchLive, m_Struck) == 188 &&
                  offsetof(BlowTorchLive, m_StruckCountdown) == 316 && offsetof(BlowTorchLive, m_ResetCountdown) == 332,
              "the blow torch's run keeps its field order");

class BlowTorchGadget : public QelLiveLevel<MeleeGadget, BlowTorchLive, 336>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, BlowTorchLive, 336>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The "BlowTorchFilter" sieve of one torch: it caps, per key, what the rule hands out over a
    // use, in the torch's key table.
    class Sieve : public StorySieve
    {
    public:
        explicit Sieve(BlowTorchGadget& owner) : m_Owner(owner) {}
        // Children: key high, key low (key = trunc(high x 16 + low)), cap, amount, unused.
        HRESULT Filter(StoryReader& Reader, const StoryNode* Node, float& Out) override;

    private:
        BlowTorchGadget& m_Owner;
    };

    static constexpr const char* kFilterName = "BlowTorchFilter";
    static constexpr const char* kReleaseSound = "Fracas/Utilities/BlowTorchRelease";
    static constexpr float kNoDigAngle = -999.9f;
    // The holder's walking speed while the torch burns, in place of its statistic.
    static constexpr float kBurnWalkSpeed = 2.0f;
    static constexpr uint32_t kBurnMs = 7000;
    static constexpr int32_t kStallMs = 5000;
    // A holder that moved less than this along both axes in a frame stands still.
    static constexpr float kStallStep = 0.25f;
    // The dig angle's turn a frame, degrees.
    static constexpr float kDigTurn = 5.0f;
    static constexpr uint8_t kStruckUpdates = 10;
    static constexpr uint32_t kResetFrames = 15;
    // The sensor's responses: every melee response but "InvalidTarget" (set in the second mask
    // word, cleared in the first).
    static constexpr uint32_t kTorchResponses = 0x1FB;
    // The segment test's responses: "Grub" to "Object" but "InvalidTarget".
    static constexpr uint32_t kSegmentResponses = 251;

    BlowTorchGadget() : m_Sieve(*this) {}
    ~BlowTorchGadget() override;

    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The struck bodies' countdowns.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // The melee reset; the aim marker off, the sieve unlisted, not blocked.
    void Reset() override;
    // The melee activation; the torch's values at the holder, the sieve listed, the aim on.
    void ReleaseControls() override;
    // The aim marker off; Ready becomes Finish.
    void OnTurnEnding() override;
    // The loop effect is "MeltFX" while the flame is blocked.
    void GetFXInfo(GadgetFXInfo& out) override;

    // Aims; Fire swings (the act flag is not tested).
    void UpdateReady(GadgetUpdateRecord& record) override;
    // Burns each frame while nothing stops it, then the release sound and the swing's end.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // One burn frame: the hits, the dig, the path and the stall and burn timers.
    void Strike(GadgetUpdateRecord& record) override;
    // The flame's contacts, the dig step and the segment test.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    void BeginSwing(GadgetUpdateRecord& record) override;
    // (sin a, cos a) of the aim a for the facing.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload BlowTorchRound"); }
    // The sensor "MeleeAvatarOffset" along the aim from the holder.
    void PlaceSensor(const GadgetUpdateRecord& record, const XVector2f& holder) override;

    const BlowTorchLive& GetTorchLive() const { return m_live; }
    bool IsSieveListed() const { return m_pSieveReader != nullptr; }
    const Sieve& GetSieve() const { return m_Sieve; }

private:
    // The holder's creature values the torch reads.
    struct HolderSize
    {
        float w = 0.0f;  // "CollisionBoxWidth" x "GrubScale"
        float h = 0.0f;  // "CollisionBoxHeight" x "GrubScale"
        float fWalkSpeed = 0.0f;
        float fReachFactor = 0.0f;  // "BlowtorchDurationMultiplier"
    };
    HolderSize ReadHolderSize() const;

    // One frame of the tunnel: the dig angle toward the aim, the dig point, and the circle.
    void DigStep(const GadgetUpdateRecord& record);

    // The torch's values at the holder, at activation and at a swing's start.
    void BeginAtHolder();
    // Takes the body into the struck list; false when it is there already (or the list is full
    // of living bodies, reported once a use).
    bool RememberStruck(const AvatarHandle& body);
    void ForgetStruck();
    // The sieve in the story reader's list while the torch is in use, out on every way out.
    void ListSieve();
    void UnlistSieve();
    // The key's entry in the table, taken when new; -1 when the table is full.
    int32_t FindOrAddKey(int32_t nKey);
    // The circle scale for the dig angle, compared exactly.
    float GougeScale() const;
    // The stall test after a burn frame's move, and the HUD's count-down while stalled.
    void UpdateStall(const XVector2f& holder);
    bool IsSoundTorchRun() const;

    Sieve m_Sieve;
    // The reader the sieve is listed with; null while unlisted.
    StoryReader* m_pSieveReader = nullptr;
    bool m_bStruckFullReported = false;
};

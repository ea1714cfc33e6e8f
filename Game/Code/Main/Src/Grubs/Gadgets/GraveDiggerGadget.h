#pragma once
// The grave digger: a melee tool that digs at a gravestone in reach of its sensor ("GraveDigger
// Sensor" answers 0 for a body with "<Gravestone>"). Fire counts the deployment; "LaunchDelay"
// later the dig fails without a gravestone (the failure sound, the turn's clock on), or succeeds:
// the holder's team gets one item drawn from a weighted table, and an invisible probe (a small
// trigger body "TeleportGunSensor", "AvatarRadius" wide) leaves the holder "FireOffset" to the
// side it faces at "ShotPower" units a second, first at "FireAngleMin" (degrees, 0 along the
// facing, 90 straight up). Where it first stands untouched farther than "SafeDistFromGrub" from
// the holder is the start point; once it is "SpaceReq" past that point untouched, a weapon crate
// of the item drops at the start point.
// A touch farther than both distances' root sum of squares from the holder puts the item straight
// into the team's stock; a nearer touch turns the probe to "FireAngleMax".
//
// The table: nine items of weight 1 (PodBomb, BellCharge, Albatross, Armageddon, ChargingBison,
// Monolith, Wanderer, Marshy, ControlledStrike), each enabled unless the land is a cavern and the
// item may not be held there, the round's first team has it without limit, or the round does not
// allow it; the draw is the first enabled item whose running sum exceeds r x total, else the last
// enabled one, else PodBomb. It is one table for all grave diggers, built at a gadget's start and
// again when it was built for another round.
//
// Live state: the 36-byte run below, then the melee block (389 bytes). The probe is the gadget's
// own body and the dig effect its own handle, both kept outside the run (the run holds copies,
// written, never read back); the result sound stays outside. A restored phase other than 0, 1, 2
// or 4, a probe that is not the gadget's own, a found word other than 0 or 1 or a number that is
// not finite is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct GraveDiggerLive
{
    int32_t m_Phase;
    // A copy of the gadget's own probe body.
    AvatarHandle m_Probe;
    uint8_t m_bFound;
    uint8_t m_Pad13[3];
    // A copy of the gadget's own dig effect handle; -1 none.
    int32_t m_DigEffect;
    // Units a frame.
    float m_fProbeSpeed;
    // (0, 0): not recorded.
    XVector2f m_StartPoint;
    // Radians, 0 along the facing.
    float m_fProbeAngle;
};

static_assert(sizeof(GraveDiggerLive) == 36, "the grave digger's run is 36 bytes");
static_assert(offsetof(GraveDiggerLive, m_Probe) == 4 && offsetof(GraveDiggerLive, m_bFound) == 12 &&
                  offsetof(GraveDiggerLive, m_DigEffect) == 16 && offsetof(GraveDiggerLive, m_fProbeSpeed) == 20 &&
                  offsetof(GraveDiggerLive, m_StartPoint) == 24 && offsetof(GraveDiggerLive, m_fProbeAngle) == 32,
              "the grave digger's run keeps its field order");

class GraveDiggerGadget : public QelLiveLevel<MeleeGadget, GraveDiggerLive, 36>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, GraveDiggerLive, 36>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum ePhase : int32_t
    {
        kPhase_Wait,
        kPhase_Found,
        kPhase_Probe,
        // 3 is no phase.
        kPhase_Done = 4,
    };

    static constexpr const char* kSuccessSound = "Fracas/Utilities/GraveDiggerSuccess";
    static constexpr const char* kFailSound = "Fracas/Utilities/GraveDiggerFail";
    static constexpr const char* kDigEffect = "gravediggergainweapon";
    static constexpr uint32_t kDigComment = 23;
    // The item a table without an enabled item gives.
    static constexpr int32_t kFallbackEquip = 5;

    // Releases the probe body.
    ~GraveDiggerGadget() override;

    // The melee base's start, the grave digger sensor, the table for this round, the result sound.
    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    void Reset() override;

    // The phases: the launch delay, the gravestone found, the probe's steps, the end of the swing.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The gravestone search and its sound.
    void Strike(GadgetUpdateRecord& record) override;
    // The dig effect, the deployment, the probe beside the holder.
    void BeginSwing(GadgetUpdateRecord& record) override;
    // Never asked for: the grave digger's strike tells no story (reported).
    void MakeHitStory(uint32_t& uStory) override;

    // The item the next gain or crate gives, drawn from the table with the logical generator.
    static int32_t ChooseEquipment();
    // The table for the current round, built again when it was built for another.
    static void BuildDigTable();
    static bool IsDigEnabled(int32_t nEquip);

    const GraveDiggerLive& GetDiggerLive() const { return m_live; }
    const AvatarHandle& GetProbe() const { return m_OwnProbe; }
    BaseSound* GetResultSound() const { return m_pResultSound; }

private:
    void StepProbe();
    bool ProbeTouches();
    void MoveProbe();
    // The item into the team's stock, the effect, the comment and the text over the holder.
    void GainWeapon();
    // A weapon crate of the item at the point; one that cannot drop gives the item directly.
    void DropWeaponCrate(const XVector2f& at);
    void EndDig();
    void QueueDigComment() const;
    void PlayResultSound(bool bSuccess);
    void MakeProbe();
    // The side the current creature faces: 1 right, anything else left.
    static float FacingSign();
    bool IsSoundDiggerRun() const;
    void ResetDiggerRun();

    AvatarHandle m_OwnProbe;
    int32_t m_nDigEffect = -1;
    QelPtr<BaseSound> m_pResultSound;
};

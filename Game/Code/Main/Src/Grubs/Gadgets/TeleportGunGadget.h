#pragma once
// The teleport gun: the holder aims and fires a beam, a small sensor body that flies along the aim
// one step a frame. On its way the gadget keeps the last point where the holder's own body would
// fit (it starts as the holder's place). When the beam touches anything but the holder, the holder
// is moved to that point and hovers there for "TeleportHoverSecs"; it may then fire again while
// teleports remain in this use. A beam that flies beyond "MaxDistance" (a negative one is no limit)
// or longer than "ShotTimer" ms fails, and the use ends once the shot time has passed.
//
// The beam's direction is the aim helper's angle in degrees with x along it: (cos a, sin a).
//
// Live state: the 80-byte run below, then the base block (293 bytes). The beam is the gadget's own
// body, made at the first ReleaseControls and kept outside the run: the run's copy of its handle
// is written from it and never read. The sound, the four meshes, the avatar effect and the target
// callback stay outside too. Its handler "TeleportGunGadget" is registered under key 0.
//
// A restored state outside 0..5, a holder handle outside the avatar table, a number that is not
// finite, an activity or flash effect below -1 or a deadline more than a day away is reported and
// the gadget finishes. A holder that is gone when the beam lands (a restore, a creature that died
// in the shot) is reported once and the use ends without a teleport.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct TeleportGunLive
{
    // Bit 0 the target is valid; bit 1 a stop is wanted (the helpers' reset).
    uint8_t m_Flags;
    uint8_t m_Pad1[3];
    // A copy of the gadget's own beam body; written, never read back.
    AvatarHandle m_Beam;
    // A non-owning copy of the holder's handle, taken at each shot.
    AvatarHandle m_Holder;
    uint32_t m_State;
    // Input 0 "Fire"; the other two are never mapped.
    PropertyInput<3> m_Input;
    // Degrees; the beam flies along (cos, sin).
    float m_fAngle;
    // Units a frame.
    float m_fBeamSpeed;
    // Game time, ms.
    uint32_t m_ShotEnd;
    // Game time, ms, until which the holder hovers; 0 none.
    uint32_t m_HoverEnd;
    // The last point of the beam's path where the holder fits.
    float m_fTargetX;
    float m_fTargetY;
    int32_t m_Activity;
    uint8_t m_Uses;
    uint8_t m_TeleportsLeft;
    uint8_t m_bUnlimited;
    uint8_t m_Pad2;
    // The "teleportflash" effect; -1 none.
    int32_t m_FlashEffect;
};

static_assert(sizeof(TeleportGunLive) == 80, "the teleport gun's run is 80 bytes");
static_assert(offsetof(TeleportGunLive, m_Beam) == 4 && offsetof(TeleportGunLive, m_Holder) == 12 &&
                  offsetof(TeleportGunLive, m_State) == 20 && offsetof(TeleportGunLive, m_Input) == 24 &&
                  offsetof(TeleportGunLive, m_fAngle) == 44 && offsetof(TeleportGunLive, m_ShotEnd) == 52 &&
                  offsetof(TeleportGunLive, m_HoverEnd) == 56 && offsetof(TeleportGunLive, m_fTargetX) == 60 &&
                  offsetof(TeleportGunLive, m_Activity) == 68 && offsetof(TeleportGunLive, m_Uses) == 72 &&
                  offsetof(TeleportGunLive, m_FlashEffect) == 76,
              "the teleport gun's run keeps its field order");

class TeleportGunGadget : public QelLiveLevel<BaseGadget, TeleportGunLive, 80>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TeleportGunLive, 80>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kTeleportGun_Aiming,
        kTeleportGun_Beam,
        kTeleportGun_Teleport,
        kTeleportGun_HoverStart,
        kTeleportGun_Failed,
        kTeleportGun_Completion,
        kTeleportGun_Max
    };

    static constexpr uint8_t kFlag_TargetValid = 0x01;
    static constexpr uint8_t kFlag_StopWanted = 0x02;
    static constexpr uint32_t kInput_Fire = 0;
    // Every response of the location explorer but a mine, a gravestone and the triggers.
    static constexpr uint32_t kFitMask = 0x4BBFF;
    // The beam's response of the holder itself, which never stops it.
    static constexpr int32_t kResponse_ActiveGrub = 1;
    static constexpr float kFrameSeconds = 0.033f;
    // The avatar effect outlives the landing by this much.
    static constexpr uint32_t kAvatarEffectLinger = 500;
    static constexpr const char* kInputName = "TeleportGunGadget";
    static constexpr const char* kLocatorMesh = "TelekinesisLocator";
    static constexpr const char* kMeshLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr const char* kLoopSound = "Fracas/Utilities/TelekenesisLoop";
    static constexpr const char* kFlashEffect = "teleportflash";
    static constexpr const char* kTeleportsLeftText = "Gui.Weapon.TeleportsLeft";

    TeleportGunGadget();
    ~TeleportGunGadget() override;

    // The base's start, the sound, the four meshes and the handler registered under key 0.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, then Finish.
    void Reset() override;
    // The beam made when it is gone, the use's counts from the round, aiming, the handler linked.
    void ReleaseControls() override;
    // A stop is wanted; while aiming the use fails at once.
    void ResetHelpers() override;
    // The state's handler while active, then the base's update.
    void Update(GadgetUpdateRecord& record) override;
    void OnTurnEnding() override;

    void HandleOwnInput(const HelperEvent& event);

    // Whether the holder fits at the point and lies within "MaxDistance" (when that is not
    // negative). A point that is no number is refused.
    bool ValidateTarget(const XVector2f& position);
    // Asks its gadget.
    using TargetCallback = OwnerTargetCallback<TeleportGunGadget, &TeleportGunGadget::ValidateTarget>;
    // A shot may be fired: the first of a use by the deploy conditions, a later one while
    // teleports remain.
    bool CanFire(const GadgetUpdateRecord& record) const;

    uint32_t GetState() const { return m_live.m_State; }
    const TeleportGunLive& GetTeleportGunLive() const { return m_live; }
    const AvatarHandle& GetBeam() const { return m_Beam; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }
    int32_t GetAvatarEffect() const { return m_nAvatarEffect; }

private:
    void MakeBeam();
    void UpdateAiming(GadgetUpdateRecord& record);
    void Hover(GadgetUpdateRecord& record);
    void Fire(GadgetUpdateRecord& record);
    void UpdateBeam(GadgetUpdateRecord& record);
    void MoveBeam();
    bool BeamTouched();
    void UpdateTeleport(GadgetUpdateRecord& record);
    void UpdateHoverStart(GadgetUpdateRecord& record);
    void Fail();
    void Finish();
    // Whether the holder's body fits at the point (its predicted place put back after).
    bool HolderFits(const XVector2f& at);
    bool IsBeyondReach(const XVector2f& at) const;
    void ShowTeleportsLeft() const;
    void StartAvatarEffect();
    void StopAvatarEffect();
    void StopFlashEffect();
    void StopLoop();
    void RefreshPoser();
    void ShowReticle(bool bOn) const;
    // The flight's permissions: the holder neither moves nor falls while the beam is out.
    static void HoldStill(GadgetUpdateRecord& record);
    bool IsSoundRun() const;
    float ReadFloat(const char* pszKey) const;

    AvatarHandle m_Beam;
    QelPtr<BaseSound> m_pLoopSound;
    QelPtr<BaseMesh> m_apMeshes[4];
    // Effects manager handle on the holder; -1 none.
    int32_t m_nAvatarEffect = -1;
    TargetCallback m_TargetCallback;
    // Game time, ms, at which the avatar effect stops.
    uint32_t m_AvatarEffectEnd = 0;
    bool m_bAvatarEffectRunning = false;
    // A holder gone at the landing is reported once a gadget.
    bool m_bReportedNoHolder = false;
    GadgetInputLink m_InputLink{kInputName};
};

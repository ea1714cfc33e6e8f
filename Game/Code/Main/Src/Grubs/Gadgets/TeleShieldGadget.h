#pragma once
// The tele-shield: the player picks a creature of its team in play (the holder itself included,
// "FuseNext" steps through them), "Fire" hands the turn to that creature and puts a shield on it:
// a shielded creature takes no damage and no push from blasts until it next becomes the active
// creature. A creature that is shielded already is refused with the reject sound. A marker over
// the chosen creature shows while it cannot be shielded. "EquipPanel" gives the choice up for the
// equipment panel; it is not listened to after the controls are handed over until the record is
// reset.
//
// Live state: the 52-byte run below, then the base block (265 bytes). The marker, the two effects
// and the place sound stay outside. A restored state outside 0..9, an activity below -1, a shown
// or chosen creature outside -1..15 or a target that is no finite number is reported and the
// gadget returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct TeleShieldLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "FuseNext", 2 "EquipPanel".
    PropertyInput<3> m_Input;
    uint32_t m_Deadline;
    int32_t m_ActivityId;
    // Creature ids of the creature manager; -1 none.
    int32_t m_ShownGrub;
    int32_t m_ChosenGrub;
    // The chosen creature's body position.
    float m_fTargetX;
    float m_fTargetY;
    uint8_t m_bChoiceValid;
    uint8_t m_Pad[3];
};

static_assert(sizeof(TeleShieldLive) == 52, "the tele-shield's run is 52 bytes");
static_assert(offsetof(TeleShieldLive, m_Input) == 4 && offsetof(TeleShieldLive, m_Deadline) == 24 &&
                  offsetof(TeleShieldLive, m_ShownGrub) == 32 && offsetof(TeleShieldLive, m_fTargetX) == 40 &&
                  offsetof(TeleShieldLive, m_bChoiceValid) == 48,
              "the tele-shield's run keeps its field order");

class TeleShieldGadget : public QelLiveLevel<BaseGadget, TeleShieldLive, 52>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TeleShieldLive, 52>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kTeleShield_Ready,
        kTeleShield_Choosing,
        kTeleShield_Placing,
        kTeleShield_Shielding,
        kTeleShield_Flare,
        kTeleShield_Settle,
        kTeleShield_Activate,
        kTeleShield_Hold,
        kTeleShield_Finish,
        kTeleShield_Idle,
        kTeleShield_Max
    };

    static constexpr const char* kInputName = "TeleShieldGadget";
    static constexpr const char* kStartEffect = "ShieldStartFX";
    static constexpr const char* kInactiveEffect = "ShieldInactiveFX";
    static constexpr const char* kPlaceSound = "Fracas/Utilities/TeleShieldPlace";
    static constexpr const char* kTeleportSound = "Fracas/Utilities/TeleShieldTeleport";
    static constexpr const char* kSelectSound = "Fracas/Utilities/GrubSelect";
    static constexpr const char* kHighlightSound = "Fracas/Frontend/FE_HighlightShift";
    // How long the flare of the shield and the hold after it last.
    static constexpr uint32_t kFlareMs = 500;
    static constexpr uint32_t kHoldMs = 1000;
    // The activity type of a gadget at work.
    static constexpr int32_t kActivityType = 6;

    TeleShieldGadget();
    ~TeleShieldGadget() override;

    // The base's start, the marker, the place sound and the handler "TeleShieldGadget" under the
    // node id.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The base's reset, then the choice given up (Idle).
    void Reset() override;
    // Ready with the holder chosen; "EquipPanel" not listened to; the handler linked.
    void ReleaseControls() override;
    // The choice given up, then the base's.
    void ResetHelpers() override;
    // The base tail, the marker, then the state's handler.
    void Update(GadgetUpdateRecord& record) override;
    // The choice given up, unless finishing or idle.
    void OnTurnEnding() override;

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored.
    void HandleOwnInput(const HelperEvent& event);

    uint32_t GetState() const { return m_live.m_State; }
    const TeleShieldLive& GetTeleShieldLive() const { return m_live; }
    BaseMesh* GetMarker() const { return m_pMarker; }
    int32_t GetStartEffect() const { return m_nStartEffect; }
    int32_t GetInactiveEffect() const { return m_nInactiveEffect; }
    BaseSound* GetPlaceSound() const { return m_pPlaceSound; }

private:
    void AdvanceState();
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateChoosing(GadgetUpdateRecord& record);
    void Commit(GadgetUpdateRecord& record);
    void UpdatePlacing();
    void UpdateShielding();
    void UpdateFinish();
    void BeginChoice();
    void SelectNextTeamMate();
    void CheckChoice();
    void ShowChosen();
    void OpenEquipPanel();
    void Cancel();
    void AddActivity();
    void RemoveActivity();
    void MakeEffects();
    void ReleaseEffects();
    void StopEffect(int32_t nEffect) const;
    bool IsSoundRun() const;
    bool HasReached(uint32_t uNow) const { return uNow >= m_live.m_Deadline; }

    QelPtr<BaseMesh> m_pMarker;
    QelPtr<BaseSound> m_pPlaceSound;
    // Effects manager handles; -1 none.
    int32_t m_nStartEffect = -1;
    int32_t m_nInactiveEffect = -1;
    GadgetInputLink m_InputLink{kInputName};
};

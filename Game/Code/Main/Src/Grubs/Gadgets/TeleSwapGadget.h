#pragma once
// The tele-swap: the player picks a team-mate in play ("FuseNext" steps through them; the holder
// itself, chosen first, never fits), and "Fire" swaps the two creatures' places when each fits at
// the other's: a flash at both places, both vanish 1800 ms later, exchange places after another
// 1800 ms and show again; the turn goes on with the chosen creature. A creature fits at a place
// when its body there, or nudged 5 landscape pixels up, down, right or left, touches nothing but
// mines, gravestones and triggers, and when no creature or object lies within 10 units straight
// above it. "EquipPanel" gives the choice up; it is not listened to after the controls are handed
// over until the record is reset.
//
// Live state: the 68-byte run below, then the base block (281 bytes). The marker and the two
// effects stay outside. A restored state outside 0..10, an activity below -1, a creature outside
// -1..15, a camera request outside -1..19 or a position that is no finite number is reported and
// the gadget returns to its reset state with its camera request ended.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

struct TeleSwapLive
{
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "FuseNext", 2 "EquipPanel".
    PropertyInput<3> m_Input;
    uint32_t m_Deadline;
    int32_t m_ActivityId;
    // Creature ids of the creature manager; -1 none.
    int32_t m_ShownGrub;
    int32_t m_UserGrub;
    float m_fUserX;
    float m_fUserY;
    int32_t m_ChosenGrub;
    float m_fChosenX;
    float m_fChosenY;
    uint8_t m_bChoiceValid;
    uint8_t m_Pad[3];
    int32_t m_CamReqId;
};

static_assert(sizeof(TeleSwapLive) == 68, "the tele-swap's run is 68 bytes");
static_assert(offsetof(TeleSwapLive, m_Input) == 4 && offsetof(TeleSwapLive, m_Deadline) == 24 &&
                  offsetof(TeleSwapLive, m_UserGrub) == 36 && offsetof(TeleSwapLive, m_ChosenGrub) == 48 &&
                  offsetof(TeleSwapLive, m_bChoiceValid) == 60 && offsetof(TeleSwapLive, m_CamReqId) == 64,
              "the tele-swap's run keeps its field order");

class TeleSwapGadget : public QelLiveLevel<BaseGadget, TeleSwapLive, 68>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TeleSwapLive, 68>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kTeleSwap_Ready,
        kTeleSwap_Choosing,
        kTeleSwap_Flash,
        kTeleSwap_Vanish,
        kTeleSwap_Fade,
        kTeleSwap_Reflash,
        kTeleSwap_Swap,
        kTeleSwap_Reveal,
        kTeleSwap_Release,
        kTeleSwap_Finish,
        kTeleSwap_Idle,
        kTeleSwap_Max
    };

    static constexpr const char* kInputName = "TeleSwapGadget";
    static constexpr const char* kFireEffect = "TeleSwapperFireFX";
    static constexpr const char* kSwapSound = "Fracas/Utilities/TeleSwap";
    static constexpr const char* kSelectSound = "Fracas/Utilities/GrubSelect";
    static constexpr const char* kHighlightSound = "Fracas/Frontend/FE_HighlightShift";
    // The flash before the creatures vanish, the wait before they swap, and the show after it.
    static constexpr uint32_t kFlashMs = 1800;
    static constexpr uint32_t kRevealMs = 1000;
    // Everything but mines, gravestones and triggers takes a place; creatures and objects above
    // a creature keep it where it is.
    static constexpr uint32_t kPlaceMask = 0x4BBFF;
    static constexpr uint32_t kAboveMask = 0x8001;
    static constexpr float kAboveReach = 10.0f;
    static constexpr float kNudgePixels = 5.0f;
    static constexpr int32_t kActivityType = 6;

    TeleSwapGadget();
    ~TeleSwapGadget() override;

    // The base's start, the marker, the two effects and the handler "TeleSwapGadget" under the
    // node id.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The base's reset, then the choice given up (Idle).
    void Reset() override;
    // Ready with the holder chosen (which never fits); "EquipPanel" not listened to; the handler
    // linked.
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
    const TeleSwapLive& GetTeleSwapLive() const { return m_live; }
    BaseMesh* GetMarker() const { return m_pMarker; }
    int32_t GetFireEffect(uint32_t uWhich) const { return uWhich < 2 ? m_anFireEffects[uWhich] : -1; }

private:
    void AdvanceState();
    void UpdateReady(GadgetUpdateRecord& record);
    void UpdateChoosing(GadgetUpdateRecord& record);
    void UpdateSwap();
    void UpdateFinish();
    void BeginChoice();
    void BeginSwap();
    void Commit();
    void ShowCreature(int32_t nGrubId);
    void SelectNextTeamMate();
    bool CheckChoice();
    // Whether the creature's body fits at the place or a nudge of it, its partner in the swap
    // not counted.
    bool FitsAt(int32_t nGrubId, const XVector2f& place, int32_t nPartnerId) const;
    // A creature or an object within reach straight above the creature, its partner not counted.
    bool IsBlockedAbove(int32_t nGrubId, int32_t nPartnerId) const;
    void StartFlashes();
    void StopFlashes(bool bEmittersOnly);
    void ShowCreatures(bool bShown);
    void Cancel();
    void EndCameraRequest();
    void AddActivity();
    void RemoveActivity();
    void MakeEffects();
    void ReleaseEffects();
    bool IsSoundRun() const;
    bool HasReached(uint32_t uNow) const { return uNow >= m_live.m_Deadline; }

    QelPtr<BaseMesh> m_pMarker;
    // Effects manager handles, at the user's place and at the chosen creature's; -1 none.
    int32_t m_anFireEffects[2] = {-1, -1};
    GadgetInputLink m_InputLink{kInputName};
};

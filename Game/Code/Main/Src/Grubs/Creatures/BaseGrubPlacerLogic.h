#pragma once
// Puts every creature of a round on the landscape before the first turn: at the position the
// match specification holds (kind 0), at a random free spot (kind 1), or by teleport-in (kind 2),
// where each team in turn picks the spot of one of its creatures with the placer's own target
// cursor within a time limit (computer teams, time-outs and a cancelled cursor land at random).
// Between teleport-ins it waits for the world to settle and lets creatures about to die die. The round logic drives it through the small state interface
// and waits for IsPlaced / IsTeleportInDone.
//
// An entity of our own class id; its live state is the 60-byte run below, then the task object's
// flag. The cursor (a TargetHelper made at Start) keeps its own run. Restored states beyond the tables are reported and read as "no work" (placer) and "done"
// (teleport-in) without rewriting the run. Random spots draw only from the logical generator.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyInput.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

namespace Gui {
class BaseEventImpl;
class BaseItemImpl;
}  // namespace Gui

class Grub;
class TargetHelper;

struct BaseGrubPlacerLogicLive
{
    PropertyInput<3> m_Input;      // "TargetSelect", "TargetLeftRight", "TargetUpDown"
    uint32_t m_PlacerState;
    uint32_t m_TeleportInState;
    uint8_t m_bAITeam;
    uint8_t m_Pad0[3];
    uint32_t m_uNumGrubsToPlace;
    int32_t m_DyingGrub;
    int32_t m_tCamReqId;
    XVector2f m_vCamLook;
    uint32_t m_CamDeadline;        // game ms; 0 = the look is not requested yet
    uint8_t m_bInputResetPending;
    // 0; the cursor has one kind of selection, so nothing reads it.
    uint8_t m_HelperKindOffset;
    uint8_t m_Pad1[2];
};
static_assert(sizeof(BaseGrubPlacerLogicLive) == 60, "the placer's run is 60 bytes");
static_assert(offsetof(BaseGrubPlacerLogicLive, m_PlacerState) == 20 &&
                  offsetof(BaseGrubPlacerLogicLive, m_uNumGrubsToPlace) == 32 &&
                  offsetof(BaseGrubPlacerLogicLive, m_CamDeadline) == 52,
              "the placer's run keeps its field order");

class BaseGrubPlacerLogic : public QelLiveLevel<BaseEntity, BaseGrubPlacerLogicLive, 60>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum ePlacerState : uint32_t
    {
        kPlacer_Constructed = 0,
        kPlacer_Idle = 1,
        kPlacer_PlaceAll = 2,
        kPlacer_Placed = 3,
        kPlacer_TeleportIn = 4,
        kPlacer_NoWork = 5,
    };
    enum eTeleportState : uint32_t
    {
        kTeleport_Nothing = 0,
        kTeleport_Load = 1,
        kTeleport_BeginHotSeat = 2,
        kTeleport_HotSeat = 3,
        kTeleport_Aim = 4,
        kTeleport_CameraLook = 5,
        kTeleport_WaitQuiet = 6,
        kTeleport_Deaths = 7,
        kTeleport_Next = 8,
        kTeleport_Done = 9,
    };
    static constexpr uint32_t kStepMs = 33;
    static constexpr uint32_t kCameraLookMs = 2500;
    static constexpr uint32_t kMaxTeamAdvances = 101;
    static constexpr uint32_t kMaxFallbackDraws = 1000;
    static constexpr const char* kInputName = "BaseGrubPlacerLogic";
    static constexpr const char* kHelperFile = "scripts:/scripts/TeleportInHelper.txt";

    BaseGrubPlacerLogic();
    ~BaseGrubPlacerLogic() override;

    // Makes and starts the target cursor, counts the creatures to place and registers the input
    // node.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // While a team teleports in, its input routing is set again (user masks are not restored).
    void OnPostRestore() override;

    // ---- The round logic's interface.

    void RequestPlacement() { m_live.m_PlacerState = kPlacer_PlaceAll; }
    bool IsPlaced() const { return m_live.m_PlacerState == kPlacer_Placed; }
    void SetIdle() { m_live.m_PlacerState = kPlacer_Idle; }
    void SetPlaced() { m_live.m_PlacerState = kPlacer_Placed; }
    void StartTeleportIn();
    bool IsTeleportInDone() const { return m_live.m_TeleportInState == kTeleport_Done; }
    // 9 also clears the channel states.
    void SetTeleportInState(uint32_t uState);

    // The cursor's test of a candidate spot for the current turn's creature: inside the team's
    // columns and clear of everything the location explorer meets with mask 0x4BBFF. It reads
    // nothing of the placer.
    class TargetCallback final : public TargetHelperCallback
    {
    public:
        bool IsValidTarget(const XVector2f& vTarget) override;
    };

    // The input node's handler.
    static bool InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);

    // Places a creature at a random spot and puts it into play; answers the spot.
    XVector2f PlaceAtRandom(Grub* pGrub);

    const BaseGrubPlacerLogicLive& GetLive() const { return m_live; }
    const QelScript::Datum* GetHelperDatum() const { return m_pHelperDatum; }
    TargetHelper* GetTargetHelper() const { return m_pTargetHelper; }

private:
    void PlaceAll();
    void PlaceAtSpecPosition(Grub& grub);
    XVector2f FallbackSpot(Grub& grub);
    void PutIntoPlay(Grub& grub);
    void CountPlaced();
    uint32_t PlacementKind(const Grub& grub) const;
    void ClearChannelStates() { m_live.m_Input.Strip(); }
    void FinishTeleportIn();

    void StepTeleportIn();
    void LoadHelper();
    void SelectNextGrub();
    // The first creature of the current team still to come in; null when none.
    Grub* FindGrubToPlace() const;
    void RouteInput(int32_t nTeam);
    uint32_t InputMask(int32_t nTeam) const;
    void BeginHotSeat();
    void HotSeat();
    void AimAndPlace();
    // The chosen spot when the cursor accepts it; false for a cancelled or refused one.
    bool PlaceAtChosenSpot();
    void StopCursor();
    void PlaceCurrentAtRandom();
    void CameraLook();
    void WaitQuiet();
    void Deaths();
    void NextOrFinish();
    bool IsWorldQuiet() const;
    uint32_t HelperTime(const char* pszKey) const;
    static void ShowHud(int32_t nComponent, bool bOn);

    QelPtr<QelScript::Datum> m_pHelperDatum;
    QelPtr<TargetHelper> m_pTargetHelper;
    TargetCallback m_Callback;
    bool m_bInputRegistered = false;
};

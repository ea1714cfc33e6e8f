#pragma once
// The controlled strike: an air strike whose bombs the player lets go by hand. The target, the
// plane's flight and the drop are the bomb drop's (set "AutoBombDrop" false and "DroppedByPlane"
// true); while the plane is over the land every frame whose "Fire" carries one of the latches
// 0x08 or 0x10 drops one more bomb at the plane, up to "NumBombsPerDrop". A camera request
// follows the strike from the moment it is armed until its end.
//
// Live state: the 12-byte record of "Fire" below, then the bomb drop's block (261 bytes). The
// camera request stays outside the run (it is the camera manager's, and a restore ends none). Its
// handler "ControlledStrikeGadget" is registered under key 0 and linked into the payload slot
// while armed.

#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/PayloadInputNode.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct ControlledStrikeLive
{
    // Input 0 "Fire".
    PropertyInput<1> m_FireInput;
};

static_assert(sizeof(ControlledStrikeLive) == 12, "the controlled strike's run is 12 bytes");

class ControlledStrikeGadget : public QelLiveLevel<BombDropGadget, ControlledStrikeLive, 12>
{
    using LiveLevel = QelLiveLevel<BombDropGadget, ControlledStrikeLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kInputName = "ControlledStrikeGadget";
    // The latches of "Fire" that drop a bomb (kinds 16 and 17).
    static constexpr uint8_t kState_Drop = 0x18;
    // The camera's kind while the strike is armed, and the value its request is updated with on
    // the plane's way in.
    static constexpr int32_t kCameraKind = 1;
    static constexpr float kApproachCameraValue = 10.0f;

    ControlledStrikeGadget();
    ~ControlledStrikeGadget() override;

    // The bomb drop's start, no camera request, the handler registered under key 0.
    void Start() override;
    void RegisterLiveData() override;
    // The bomb drop's reset; the handler unlinked, the camera request ended.
    void Reset() override;
    // The bomb drop's; the camera request taken and the handler linked into the payload slot.
    void ReleaseControls() override;
    // The bomb drop's update, then the camera on the plane's way in and a bomb on a "Fire".
    void Update(GadgetUpdateRecord& record) override;
    // The handler unlinked, the target helper stopped, the camera request and the activity ended.
    void OnTurnEnding() override;

    // One message of the payload slot: channels outside 0..85 and values that are not finite are
    // ignored; the event goes on.
    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

    const ControlledStrikeLive& GetStrikeLive() const { return m_live; }
    int32_t GetCameraRequest() const { return m_nCameraRequest; }
    const PayloadInputNode& GetInputNode() const { return m_InputNode; }

private:
    // Where a bomb leaves the plane: under it at the traced release height (the release point
    // itself without a plane).
    XVector2f DropPoint() const;
    void EndCameraRequest();

    int32_t m_nCameraRequest = -1;
    PayloadInputNode m_InputNode{kInputName};
};

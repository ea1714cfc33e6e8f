#pragma once
// The drop family's tests: the launching gadgets' world (128 x 64 units, land below 14) with the
// round's gravity at -400 and the mesh class, so that the plane is a mesh of its own; an item of
// the drop family whose bombs are the tests' probe; a target chosen through the shared target
// helper.

#include "LaunchProbeTestSupport.h"

#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Match/MatchSpec.h"

#include <string>

namespace GadgetTest {

class BombDropTestBase : public LaunchProbeTestBase
{
protected:
    static constexpr float kGravity = -400.0f;
    // The landscape's top: the plane flies above it.
    static constexpr float kTop = 64.0f;

    void SetUp() override
    {
        LaunchProbeTestBase::SetUp();
        MatchSpec::SetGravityFactor(0, kGravity);
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
    }

    void TearDown() override
    {
        gadgets.clear();
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
        LaunchProbeTestBase::TearDown();
    }

    // Every key the drop family reads, behind a test's own: an automatic drop of five bombs 20
    // apart from a plane 40 above the landscape that moves 100 a frame for a second.
    static constexpr const char* kDropTweaks =
        "ForceTargetPositionValid = false; DroppedByPlane = true; OverrideTargetPosition = false; TimeToImpact = 0; "
        "PlaneOffsetAboveLandscape = 40; AutoBombDrop = true; NumBombsPerDrop = 5; BombGapX = 20; "
        "BombWindowSizeBefore = 0; InitialSpeed = 0; PlaneXMovement = 100; FlyTime = 1; Interest = \"\"; "
        "PlaneTrailFX = \"\"; WhistleSound = \"\"; ResetDelay = 0; CameraClampAdjustment { x = 0; y = 0; z = 0; }";

    // A started drop-family gadget holding the item (its tweaks, its payload tuning behind the
    // probe's kind), equipped for creature 0 of team 0.
    template <class T>
    T& MakeDrop(const std::string& tweaks, int32_t nEquip = kEquip_AirStrike, const std::string& payload = "")
    {
        return MakeAngled<T>(Item(nEquip, tweaks + " " + kDropTweaks,
                                  std::string(kProbePayload) + " " + payload + " GravityFactor = 1;"),
                             nEquip);
    }

    // Targeting begun with the holder's facing, then the point chosen: the frame after it starts
    // the drop.
    void ChooseTarget(BombDropGadget& gadget, const XVector2f& point, int32_t nFacing = 1)
    {
        Frame(gadget, nFacing);
        Frame(gadget, nFacing);
        target->SetTargetAndCursor(point);
        target->SetState(TargetHelper::kState_Finished);
        Frame(gadget, nFacing);
    }
};

}  // namespace GadgetTest

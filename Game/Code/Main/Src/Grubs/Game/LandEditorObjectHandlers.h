#pragma once
// The landscape editor's handlers for object placement. The editor calls two entry points at its
// two places in each logical frame: the action step (with the button states), then the tool
// update (with the cursor). The action step runs the pending action when one is set, else the
// chooser, which makes the first held button's action the pending one; so an action runs first
// in the frame after it is chosen, and while it is pending no other button is looked at.
//
// Placing, removing, and choosing a variant or a kind happen once per press, when the button is
// released; the turning buttons turn the held object while they are held and stop it in the
// first frame that sees the release.

#include "Grubs/Editor/ILandEditorObjectHost.h"

#include "XMath/XVector2.h"

#include <numbers>

// The button states the handlers read, true while held.
struct LandEditorButtons
{
    bool Draw = false;
    bool Erase = false;
    bool Plus = false;
    bool Minus = false;
    bool Toggle = false;
    bool RotateCW = false;  // "LandEdRotateCW"
    bool RotateCCW = false;  // "LandEdRotateCCW"
};

class LandEditorObjectHandlers
{
public:
    // The fastest turn, radians per logical frame: the float nearest pi / 33.
    static constexpr float kTurnSpeed = std::numbers::pi_v<float> / 33.0f;

    explicit LandEditorObjectHandlers(ILandEditorObjectHost& host) : m_Host(host) {}

    // ---- Entry points.

    void RunActionStep(const LandEditorButtons& buttons);
    void RunToolUpdate(const XVector2f& cursor);
    // Entering object placement starts without a pending action.
    void ClearPendingAction() { m_PendingAction = nullptr; }
    bool HasPendingAction() const { return m_PendingAction != nullptr; }

    // ---- The handlers, on the states the entry points were given.

    void ChooseObjectAction();
    void ObjectDraw();
    void ObjectErase();
    void ObjectPlus();
    void ObjectMinus();
    void ObjectToggle();
    void ObjectRotateCW();
    void ObjectRotateCCW();
    void UpdateObjectTool();

private:
    using Action = void (LandEditorObjectHandlers::*)();
    using ToolOperation = void (ILandEditorObjectHost::*)();

    // Waits for the release, then runs the operation once; a placement or removal then stores an
    // undo snapshot and recomputes the objects-placed flag.
    void RunOnRelease(bool bHeld, ToolOperation operation, bool bChangesObjects);
    void RunTurn(bool bHeld, float target);
    bool AnyObjectPlaced() const;

    ILandEditorObjectHost& m_Host;
    Action m_PendingAction = nullptr;
    LandEditorButtons m_Buttons;
    XVector2f m_Cursor{};
};

// Mirrors a world point across the landscape's vertical centre line: (W - x, y), W the world width
// of the landscape (0 without one).
XVector2f MirrorPoint(float x, float y);

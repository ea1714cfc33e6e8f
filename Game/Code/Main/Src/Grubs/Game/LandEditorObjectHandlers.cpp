/*
 * Turns held editor buttons into calls on the object host, with one member-function pointer as the
 * state between frames: null lets the chooser run, otherwise the handler it points to runs in each
 * action step. The button states and the cursor are stored before dispatch because the handlers
 * take no arguments and read them from the members. The handlers themselves only pair a button
 * with a host operation or a speed; RunOnRelease and RunTurn decide when to act and when to clear
 * the pointer.
 */
#include "Grubs/Game/LandEditorObjectHandlers.h"

#include "Landscape/BaseLandscape.h"

#include <bit>

// Pins the exact bits of the quotient, so a change in how it is computed fails the build instead
// of slightly changing every turn.
static_assert(std::bit_cast<uint32_t>(LandEditorObjectHandlers::kTurnSpeed) == 0x3DC2F81Au);

void LandEditorObjectHandlers::RunActionStep(const LandEditorButtons& buttons)
{
    m_Buttons = buttons;
    if (m_PendingAction) {
        (this->*m_PendingAction)();
    } else {
        ChooseObjectAction();
    }
}

void LandEditorObjectHandlers::RunToolUpdate(const XVector2f& cursor)
{
    m_Cursor = cursor;
    UpdateObjectTool();
}

void LandEditorObjectHandlers::ChooseObjectAction()
{
    const struct
    {
        bool bHeld;
        Action action;
    } choices[] = {
        {m_Buttons.Draw, &LandEditorObjectHandlers::ObjectDraw},
        {m_Buttons.Erase, &LandEditorObjectHandlers::ObjectErase},
        {m_Buttons.Plus, &LandEditorObjectHandlers::ObjectPlus},
        {m_Buttons.Minus, &LandEditorObjectHandlers::ObjectMinus},
        {m_Buttons.Toggle, &LandEditorObjectHandlers::ObjectToggle},
        {m_Buttons.RotateCW, &LandEditorObjectHandlers::ObjectRotateCW},
        {m_Buttons.RotateCCW, &LandEditorObjectHandlers::ObjectRotateCCW},
    };
    // Table order is priority: with Draw and RotateCW both held, Draw becomes pending, and
    // RotateCW is looked at again only after Draw's release has cleared the pointer.
    for (const auto& choice : choices) {
        if (choice.bHeld) {
            m_PendingAction = choice.action;
            return;
        }
    }
}

void LandEditorObjectHandlers::ObjectDraw()
{
    RunOnRelease(m_Buttons.Draw, &ILandEditorObjectHost::PlaceObject, true);
}

void LandEditorObjectHandlers::ObjectErase()
{
    RunOnRelease(m_Buttons.Erase, &ILandEditorObjectHost::RemoveObject, true);
}

void LandEditorObjectHandlers::ObjectPlus()
{
    RunOnRelease(m_Buttons.Plus, &ILandEditorObjectHost::NextVariant, false);
}

void LandEditorObjectHandlers::ObjectMinus()
{
    RunOnRelease(m_Buttons.Minus, &ILandEditorObjectHost::PreviousVariant, false);
}

void LandEditorObjectHandlers::ObjectToggle()
{
    RunOnRelease(m_Buttons.Toggle, &ILandEditorObjectHost::NextObjectMode, false);
}

void LandEditorObjectHandlers::ObjectRotateCW()
{
    RunTurn(m_Buttons.RotateCW, -kTurnSpeed);
}

void LandEditorObjectHandlers::ObjectRotateCCW()
{
    RunTurn(m_Buttons.RotateCCW, kTurnSpeed);
}

void LandEditorObjectHandlers::UpdateObjectTool()
{
    if (!m_Host.IsToolActive()) return;
    m_Host.SetToolCursor(m_Cursor);
    m_Host.SetToolChanged(true);
    m_Host.Update();
}

void LandEditorObjectHandlers::RunOnRelease(bool bHeld, ToolOperation operation, bool bChangesObjects)
{
    if (bHeld) return;
    (m_Host.*operation)();
    // Clearing the pointer makes the operation run once per press; the next action step goes back
    // to the chooser.
    m_PendingAction = nullptr;
    if (!bChangesObjects) return;
    m_Host.PushUndoSnapshot();
    // Counted after the operation, so a removal that empties the last kind gives false.
    m_Host.SetObjectsPlaced(AnyObjectPlaced());
}

void LandEditorObjectHandlers::RunTurn(bool bHeld, float target)
{
    if (bHeld) {
        // Set again in every step while the button is held; clockwise is the negative direction.
        m_Host.SetRotationSpeed(target);
        return;
    }
    m_Host.SetRotationSpeed(0.0f);
    m_PendingAction = nullptr;
}

bool LandEditorObjectHandlers::AnyObjectPlaced() const
{
    for (uint32_t kind = 0; kind < ILandEditorObjectHost::kNumObjectKinds; ++kind)
        if (m_Host.GetNumObjectsPlaced(kind) > 0) return true;
    return false;
}

XVector2f MirrorPoint(float x, float y)
{
    // With a width of 100, x = 30 becomes 70; without a landscape it becomes -30.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float width = pLandscape ? pLandscape->GetWorldWidth() : 0.0f;
    return {width - x, y};
}

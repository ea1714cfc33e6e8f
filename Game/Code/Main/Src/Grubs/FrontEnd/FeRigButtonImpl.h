#pragma once
// What the two rigged buttons share (the data-driven button FeButtonItemImpl and the creature-ops
// mission button FeGrubOpButtonImpl): one rig that plays "Start" when the focus arrives, "Idle"
// (looping) after it and "End" when the focus leaves, and an activation that ends with the rig's
// animation. The phases are the button flags below. It is no GUI type of its own: each button's
// type tree goes on with FeBaseButtonImpl. Headless no rig is made, and a missing rig counts as
// every animation done. Main thread only.

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class IXMeshInstance;

enum FeButtonFlag : uint32_t
{
    kButtonFlag_ApplyShader = 0x01000000,  // the visual state is written to the shader at the next draw
    kButtonFlag_EndPending = 0x02000000,   // "End" starts at the next pump
    kButtonFlag_StartPhase = 0x04000000,   // "Start" runs; "Idle" follows
    kButtonFlag_Idle = 0x08000000,         // "Idle" runs
    kButtonFlag_Activating = 0x10000000,   // an activation waits for its animation
};

class FeRigButtonImpl : public FeBaseButtonImpl
{
public:
    explicit FeRigButtonImpl(Gui::DataCursor& Cursor) : FeBaseButtonImpl(Cursor) {}
    ~FeRigButtonImpl() override;

    // Moves the rig's phases on ("Idle" after "Start", the end of "End", the end of an
    // activation), then the base rule.
    void RefreshState() override;

    // Stops the current rig animation and starts the named one; nothing once closed or without a
    // rig. A name the rig lacks only stops.
    void PlayAnim(const char* pszName, bool bLoop);
    // True without a rig, without an animation, or when it has finished.
    bool IsAnimDone() const;

    IXMeshInstance* GetRig() const { return m_pRig; }
    const Gui::Text& GetAnimName() const { return m_AnimName; }

protected:
    QelPtr<IXMeshInstance> m_pRig;
    int32_t m_AnimId = -1;
    Gui::Text m_AnimName;
};

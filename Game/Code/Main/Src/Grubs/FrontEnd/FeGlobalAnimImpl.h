#pragma once
// The fly-in and fly-out of a pop-up (the standard dialog, the pick list): a rig in
// "PostProcess:Gui2" plays a named clip, and while it runs the world matrix of one of its nodes
// places the pop-up's screen item (FeBaseScreen::SetPopupMatrix). Every user's GUI input is
// locked while a clip runs: each Play that starts one is balanced by exactly one unlock, in the
// Update that sees its end or in Stop. A pop-up torn down while animating must Stop; this
// class's destructor does so too.
//
// Without a rig (headless, a resource of another kind) or without the clip, Play answers false
// and the pop-up shows or goes at once.
//
// The same source holds the screen stack's classification of a screen change.

#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XMatrix43.h"

#include <cstdint>

class FeGlobalAnimImpl
{
public:
    // The names are kept, not copied: callers pass literals.
    FeGlobalAnimImpl(const char* pszRig, const char* pszLocator);
    virtual ~FeGlobalAnimImpl();

    FeGlobalAnimImpl(const FeGlobalAnimImpl&) = delete;
    FeGlobalAnimImpl& operator=(const FeGlobalAnimImpl&) = delete;

    // Starts the clip for the pop-up's screen item (an FeBaseScreen); true when it runs and has
    // placed the item. A clip still running is a misuse ("m_AnimId == (~0)"): it is stopped first.
    bool Play(const char* pszName, const Gui::Ref<Gui::GridItemImpl>& ScreenItem);
    // One step at each pump of the pop-up's item; true while the clip runs. At its end (or when
    // the locator cannot be read) the item is placed plainly and the input unlocked.
    bool Update(const Gui::Ref<Gui::GridItemImpl>& ScreenItem);
    void Stop();
    bool IsAnimating() const { return m_AnimId != -1; }

private:
    const char* m_pszRig;
    const char* m_pszLocator;
    QelPtr<IXMeshInstance> m_AnimMesh;
    XMatrix43f m_Locator = XMatrix43f::Identity;
    int32_t m_AnimId = -1;
};

// The transition a screen change takes: 0 a fade (a screen missing), 1 leaving the title, 2 a
// new background, 3 the same background (and every change while a match runs).
int32_t FeClassifyScreenChange(const Gui::BaseItemImpl* pOld, const Gui::BaseItemImpl* pNew);

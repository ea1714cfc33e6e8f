#pragma once
// What the game application and the game flow ask of the front end: its start and end, its item
// types and navigation, its camera, the screens it opens and steps on the GUI's root grid, its
// news ticker and the gamers' presence. The front-end library implements it under
// CLSID_GameFrontEnd; without it there are no screens, no transition is ever busy and nothing
// is started.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

class IPlatformGamer;
class TaskObject;

inline constexpr GUID CLSID_GameFrontEnd = QelMakeGuid("{A81C2E47-3B9D-4F60-8D15-C4E7B2093F5A}");
inline constexpr GUID IID_IGameFrontEnd = QelMakeGuid("{5F2D8B13-97A4-4C0E-B3E1-6A0C9D4F8E27}");

class IGameFrontEnd : public IXUnknown
{
public:
    // The application's shutdown: the screen factory's data goes.
    virtual void ReleaseScreenFactoryData() = 0;

    // ---- Set-up during boot -----------------------------------------------------------------
    // The front end's item classes join the GUI's type library.
    virtual void RegisterItemTypes() = 0;
    // The front end's navigation actions find their logical input channels.
    virtual void BindNavigationActions() = 0;
    // The front-end camera is set and updated, with the two GUI cameras.
    virtual void SetCamera() = 0;

    // ---- Life ----------------------------------------------------------------------------------
    // FeStartup and FeShutdown.
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    // The front-end screens start on the grid (the GUI's root grid).
    virtual void StartScreens(Gui::BaseItemImpl* pRootGrid) = 0;
    // One step of the screen manager on the grid.
    virtual void StepScreens(Gui::BaseItemImpl* pRootGrid) = 0;
    // The screen of that name hash (Gui::Hash) from the screen factory, opened; none when the
    // factory has no such screen.
    virtual Gui::Ref<Gui::BaseItemImpl> OpenScreen(uint32_t uNameHash) = 0;
    // Whether a screen transition runs.
    virtual bool IsTransitionBusy() = 0;
    // Back to the title screen (the portal was lost).
    virtual void ResetToTitle() = 0;
    // The news ticker, made, started and added as a child of the parent, retracted (its target
    // show position 0).
    virtual void CreateNewsTicker(TaskObject* pParent) = 0;
    // The gamer's "playing" presence flag is set and its presence shown.
    virtual void SetPlayingPresence(IPlatformGamer* pGamer) = 0;
};

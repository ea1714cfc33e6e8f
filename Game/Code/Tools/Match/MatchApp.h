#pragma once
// The game application of salvo_match: the game's own application with a fixed 33 ms step, the
// virtual input's, the fades', the game flow's, the front-end screens', the GUI's and the
// round-end screen's clocks on its run clock (a fade or the legal screen's wait takes its passes
// instead of its wall time, which the loop would spend spinning, and a screen's timed look, such
// as the weapon page's tooltip, shows at the same pass on a fast machine and a slow one), and the
// driver's work around each loop pass (keys before the pass, what the pass did after it). It
// prints nothing of its own: the output is the driver's. A menus script's run opens the platform layer as the program does (the title signs
// the player in and the save is read and written through it) and gives the game its seed as
// "MatchSeed", which the front end's generator and the versus set-up's match take.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiClock.h"

class MatchDriver;

class MatchApp : public GameApp
{
public:
    static constexpr uint32_t kStepMs = 33;

    explicit MatchApp(MatchDriver& driver);
    ~MatchApp() override;

    void OnBeforeRun() override;
    void Tick(uint32_t uElapsedMs) override;

protected:
    // A match the harness builds plays offline, its boot paced by the run clock alone.
    bool UsesPlatform() const override;

private:
    // Draws the frame of the pass the loop has just skipped (the driver asks for it when a frame
    // of that pass is wanted). False when nothing can be drawn.
    bool DrawSkippedPass();
    // A skipped pass that was not drawn later is culled when the driver asks for it.
    void CullSkippedPass();

    MatchDriver& m_driver;
    bool m_bDrawnLate = false;  // the pass the loop skipped was drawn for a frame
    FadeMan::Clock m_pfnOldFadeClock = nullptr;
    FeBaseScreenHandler::Clock m_pfnOldScreenClock = nullptr;
    Gui::EngineClock m_pfnOldGuiClock = nullptr;
};

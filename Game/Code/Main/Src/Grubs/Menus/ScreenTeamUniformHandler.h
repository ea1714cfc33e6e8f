#pragma once
// The team uniform hub ("ScreenTeamUniform"): the buttons to the uniform choosers (in the GUI
// file) over the player's working team. The hub owns saving the uniform: it keeps a snapshot of the
// nine uniform strings from when it opened, compares the team with it every frame (the invite
// coda is raised while they differ), writes the team to the save and waits for the save manager
// when the player leaves with Back and a difference, and puts the snapshot back when it goes
// another way with the difference unsaved. It reports the front-end area, counts the visit and
// offers the user-content check once a run.
//
// One pending step run on the screen item's pump events. Main thread only; at most one hub.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Match/UserTeamData.h"

#include <cstdint>

class UserTeamData;

class ScreenTeamUniformHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kChangeToy = "ChangeUniformToy";
    static constexpr float kChangeSeconds = 0.3f;

    ScreenTeamUniformHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenTeamUniformHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // True when the team exists and one of its uniform strings differs from the snapshot.
    bool UniformDiffers() const;
    void TakeSnapshot();
    // The snapshot back into the team, and the toys are told.
    void RestoreSnapshot();
    void SetDanceVariable();

    // A chooser that saved the whole team by itself (the fort's) tells the standing hub, whose
    // snapshot then holds what the save holds.
    static void OnTeamSaved();

    bool IsSaving() const { return m_Saving; }
    bool IsDirty() const { return m_Dirty; }
    bool IsStepPending() const { return m_Step != nullptr; }
    // The once-a-run content check is offered again (tests).
    static void ResetContentCheck() { c_bContentCheckPending = true; }

    static inline ScreenTeamUniformHandler* c_pTheInstance = nullptr;

private:
    using Step = void (ScreenTeamUniformHandler::*)();

    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    friend bool FeBaseScreenHandler::EventFunctionOf<ScreenTeamUniformHandler>(Gui::BaseItemImpl*, Gui::BaseEventImpl*);

    UserTeamData* FindTeam() const;
    void Pump();
    void OfferContentCheck();
    void CloseContentPrompt();
    void WaitForContentDialog();
    void SaveUniform();
    void WaitForSaveThenBack();
    void SetFrontEndArea(const char* pszArea) const;

    bool m_Saving = false;
    bool m_Dirty = false;
    Step m_Step = nullptr;
    UserTeamNames m_Snapshot;
    bool m_PromptShown = false;

    static inline bool c_bContentCheckPending = true;
};

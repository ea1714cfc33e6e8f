#pragma once
// The game's message box: a title, a body and up to three buttons ("ButtonA" to "ButtonC") over
// whatever is on screen, flown in and out by the pop-up rig "PopupLocator", with an optional
// narration line and sound group while it is up. The caller owns the object, opens it with Show
// and polls GetResult (and GetUser) once the dialog has closed itself, or hands Show a handler of
// its own.
//
// Layouts of the GUI file, by the number of button texts: "StandardDialog0" to "StandardDialog3",
// each holding "Title" (a text item), "Body" (a flow item), the buttons with their
// "TextDescriptive" child and "BoxBackground" (a mesh item).
//
// For the first kPumpGuard pump events after Show only a forced Close closes it. Close on a
// dialog that is not open keeps the answer given before. A dialog destroyed while its item is
// up takes the item away (and any input lock of its animation with it).

#include "Grubs/FrontEnd/FeGlobalAnimImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/XString.h"

#include <cstdint>

class FeStandardDialog : public FeGlobalAnimImpl
{
public:
    enum Result : int32_t
    {
        kResult_Invalid = 0,  // not shown: the layout's item was not made
        kResult_Open = 1,
        kResult_ButtonA = 2,
        kResult_ButtonB = 3,
        kResult_ButtonC = 4,
        kResult_Back = 5,  // a back event (when allowed), or Close
    };
    enum Highlight : int32_t
    {
        kHighlight_Default = 0,  // the layout's own
        kHighlight_ButtonA = 1,
        kHighlight_ButtonB = 2,
        kHighlight_ButtonC = 3,
    };
    static constexpr int32_t kPumpGuard = 40;
    // The pop-up rig (also its locator node) and the layouts, by the number of buttons.
    static constexpr const char* kRig = "PopupLocator";
    static constexpr const char* kLayouts[] = {"StandardDialog0", "StandardDialog1", "StandardDialog2", "StandardDialog3"};
    static constexpr const char* kButtons[] = {"ButtonA", "ButtonB", "ButtonC"};
    // The panel "BoxBackground" shows while the crew battleground's screens are up.
    static constexpr const char* kBattlegroundPanel = "FE_BackingPanel_Crew_004";

    FeStandardDialog();
    ~FeStandardDialog() override;

    // Opens the dialog under Parent (callers pass the GUI root grid) for the users of UserMask
    // (0xFF all, else 1 << user). The texts are text ids; an empty button text ends the buttons.
    // A dialog still open is discarded first, without its "Out". pfnHandler null takes the
    // dialog's own handler; a caller's handler finds the dialog through the item's handler data.
    void Show(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, Gui::Text Title, Gui::Text Body, Gui::Text Text_A,
              Gui::Text Text_B, Gui::Text Text_C, bool bBackAllowed, int32_t Highlight,
              const char* pszNarrationCue = nullptr, const char* pszSoundGroup = nullptr,
              Gui::ItemHandler pfnHandler = nullptr);

    int32_t GetResult() const { return m_Result; }
    // The GUI user who answered; -1 before an answer.
    int32_t GetUser() const { return m_User; }
    // The dialog's item is up and shown.
    bool IsActive() const;
    // Closes at once, without animation (result kResult_Back); refused (false) without force for
    // the first pump events. A dialog that is not open answers true and keeps its answer.
    bool Close(bool bForce);
    // New texts and sounds for the open dialog; nothing when none is open.
    void SetContent(const Gui::Text& Title, const Gui::Text& Body, const char* pszNarrationCue, const char* pszSoundGroup);
    // Lets the player select the background panel (flags enabled and selectable).
    void ShowBackground();
    const Gui::Ref<Gui::GridItemImpl>& GetScreen() const { return m_Screen; }

    // The dialog's own handler: the dialog is the item's handler data.
    static bool HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

protected:
    // The dialog's event behaviour, which a derived dialog's handler falls back on: the pump
    // (animation and guard), the three buttons and the back event. True when it took the event.
    bool HandleDialogEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The answer is set: the narration stops and the "Out" plays (or the item goes at once).
    void StartClosing();
    void FreeSoundGroup();
    void StopNarration();

    int32_t m_User = -1;
    int32_t m_Result = kResult_Invalid;
    Gui::Text m_NarrationCue;
    Gui::Ref<Gui::GridItemImpl> m_Screen;

private:
    void KillScreen();
    void ChangeSounds(const char* pszNarrationCue, const char* pszSoundGroup);
    void SetTexts(const Gui::Text& Title, const Gui::Text& Body);
    void SelectHighlight(int32_t Highlight, const Gui::Text& Text_A, const Gui::Text& Text_B, const Gui::Text& Text_C);

    uint8_t m_bBackAllowed = 0;
    uint8_t m_bClosing = 0;
    XString m_SoundGroup;
    int32_t m_PumpCount = 0;
};

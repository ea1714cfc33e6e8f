#pragma once
// The front end's pop-up for typing one line of text: the GUI file's "ScreenTextInput" (a "Title",
// the legends "ButtonA.TextDescriptive" and "ButtonB.TextDescriptive", the field "TextInput", the
// hint "FormationHint1" and "BoxBackground") made under the GUI root grid for the users of a mask.
// It is no screen handler and never stands on the screen stack; its owner polls GetResult.
//
// One program-wide instance, g_FeTextEditDialog, answers the platform's keyboard requests; screens
// keep their own. The pop-up finds its dialog through its handler data, and a closed dialog takes
// its handler off the item before queueing the kill, so no event reaches a dialog that let go.
//
// Main thread only, inside the GUI pump.

#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include "XBase/XString.h"

#include <cstdint>

class FeTextEditDialog
{
public:
    enum Result : int32_t
    {
        kResult_Invalid = 0,    // no answer yet (or no pop-up could be made)
        kResult_Open = 1,       // open and waiting
        kResult_Cancelled = 2,  // the field's edit was cancelled
        kResult_Accepted = 3,   // the field's edit was finished; GetText holds it
        kResult_Closed = 4,     // the player backed out, or the owner closed it
    };
    static constexpr const char* kLayout = "ScreenTextInput";
    static constexpr const char* kBattlegroundPanel = "FE_BackingPanel_Crew_004";

    FeTextEditDialog() = default;
    ~FeTextEditDialog();
    FeTextEditDialog(const FeTextEditDialog&) = delete;
    FeTextEditDialog& operator=(const FeTextEditDialog&) = delete;

    // Opens the pop-up for the users of the mask; User is the one whose selection the field takes
    // when bStartEditing. Keys that are null or empty leave the file's text; the initial text is
    // shown as typed. The callback (may be null) hears kinds 26, 28 and 29 after the dialog. An
    // open dialog is closed first.
    void Open(uint32_t UserMask, int32_t User, const char* pszTitleKey, const char* pszInitialText,
              const char* pszPlaceholderKey, const char* pszHintKey, const char* pszButtonAKey, const char* pszButtonBKey,
              Gui::ItemHandler pfnCallback, int32_t MaxCharacters, bool bBackAllowed, bool bStartEditing);
    // The owner's close: kResult_Closed while open; nothing when closed.
    void Close();
    // The open field shows '*' for each character (a secret text); Open shows text as typed.
    void SetMasked(bool bMasked);
    // The field's text as it stands (what the player has typed so far while open), else the
    // last answer's.
    XString GetCurrentText() const;

    int32_t GetResult() const { return m_Result; }
    XString GetText() const { return m_Text; }
    // The user who answered, or the one it was opened for; -1 before the first use.
    int32_t GetUser() const { return m_User; }
    bool IsOpen() const { return !m_Popup.IsEmpty(); }
    const Gui::Ref<Gui::GridItemImpl>& GetPopup() const { return m_Popup; }

private:
    static bool HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // Ends the field's edit and lets the pop-up go; the result stays as it is.
    void ClosePopup();
    bool IsFieldEditing() const;
    void Answer(int32_t Result, const Gui::BaseEventImpl* pEvent);

    Gui::Ref<Gui::GridItemImpl> m_Popup;
    int32_t m_Result = kResult_Invalid;
    int32_t m_User = -1;
    uint8_t m_bBackAllowed = 0;
    Gui::ItemHandler m_pfnCallback = nullptr;
    XString m_Text;
};

// The program's dialog for the platform's keyboard requests: made by FeStartup, released by
// FeShutdown; null while the front end is not running.
extern FeTextEditDialog* g_FeTextEditDialog;

#pragma once
// What the match flow asks of subsystems that come in later libraries, through interfaces of its
// own that those libraries implement and file with the object manager. Without an
// implementation each caller gives its own "none" answer and goes on.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

// The front end's screen stack and its standard dialog, as the in-game menu uses them. Without
// it the in-game menu cannot be shown (reported once) and stays closed.
inline constexpr GUID CLSID_FeScreenManager = QelMakeGuid("{51884EBB-86C1-48DA-951C-8A4488920C2B}");
inline constexpr GUID IID_IInGameFrontEnd = QelMakeGuid("{738FD196-77C5-484F-A572-8298A8C0CAC1}");

// One confirmation: texts by their string-table keys, no third button, option flag 1.
struct InGameDialog
{
    const char* pszTitle = nullptr;
    const char* pszBody = nullptr;
    const char* pszButtonA = nullptr;
    const char* pszButtonB = nullptr;
    uint32_t uHighlight = 0;  // 0 default, 2 button B
    uint32_t uUserMask = 0;
};

class IInGameFrontEnd : public IXUnknown
{
public:
    enum eDialogResult : int32_t
    {
        kResult_ButtonA = 2,
        kResult_ButtonB = 3,
        kResult_Dismissed = 5,
    };

    // The item built from the GUI file's record of that name, as a child of the parent (none:
    // a root of its own); null when there is no such record.
    virtual Gui::Ref<Gui::BaseItemImpl> CreateItem(const char* pszName, Gui::BaseItemImpl* pParent) = 0;
    // The screen stack: the screen goes on above the one below it; back to a screen (the ones
    // above it leave the stack); a screen taken off the stack.
    virtual void PushScreen(Gui::BaseItemImpl* pScreen, Gui::BaseItemImpl* pBelow) = 0;
    virtual void ReturnToScreen(Gui::BaseItemImpl* pScreen) = 0;
    virtual void RemoveScreen(Gui::BaseItemImpl* pScreen) = 0;
    // The standard dialog: made once, shown on a screen, its answer, and gone (off the screen,
    // its narration stopped, its items killed, its result 5).
    virtual void CreateDialog() = 0;
    virtual void ShowDialog(Gui::BaseItemImpl* pOn, const InGameDialog& dialog) = 0;
    virtual bool IsDialogShown() = 0;
    virtual int32_t GetDialogResult() = 0;
    virtual void DestroyDialog() = 0;
};

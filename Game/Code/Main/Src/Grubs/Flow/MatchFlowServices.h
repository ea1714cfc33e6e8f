#pragma once
// What the match flow asks of subsystems that come in later libraries, through interfaces of its
// own that those libraries implement and file with the object manager. Without an
// implementation each caller gives its own "none" answer and goes on.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

// The front end's standard dialog, as the in-game menu uses it. Without it the menu's
// confirmations are not shown and count as dismissed.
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

    // The standard dialog: made once, shown on a screen, its answer, and gone (off the screen,
    // its narration stopped, its items killed, its result 5).
    virtual void CreateDialog() = 0;
    virtual void ShowDialog(Gui::BaseItemImpl* pOn, const InGameDialog& dialog) = 0;
    virtual bool IsDialogShown() = 0;
    virtual int32_t GetDialogResult() = 0;
    virtual void DestroyDialog() = 0;
};

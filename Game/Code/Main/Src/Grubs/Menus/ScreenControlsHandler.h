#pragma once
// The controls screen: one player rebinds the logical controls of one kind of device, the keyboard
// page "ScreenControls" (device "Keyboard") or the pad page "ScreenControlsGamePad" ("GamePad").
// It edits a private copy of the player's binder in the saved "Binder" form (InputBinder.h): one
// entry per bound channel, each a tree of "Get" (Source, Action), "Xor" (its "Mapper..." children)
// and "Map" (Imin, Imax, Omin, Omax by position, then its inner "Mapper") nodes. A binding belongs
// to the page when its "Get" Source contains the device's name.
//
// Eight rows at a time ("TextPCName%.2d", "PCMapped%.2dLeft" with "TextPCMapped%.2dLeft"), with
// "ArrowUp", "ArrowDown" and "PCReset". "scripts:/scripts/ControlRemap.txt" names per device the
// entries the page neither shows nor changes ("<device>NotRemappableList": each child's value is
// an entry's name) and groups of entries that may share one input ("ControlActionShareable": each
// child's name an entry's, compared ignoring case). A key taken from another control clears it
// there (keyboard); a pad input taken marks the other binding "DUPLICATE"; either shows
// "Gui.Control.NoControl" in the conflict colour.
//
// A press on a row starts a capture whose stage follows the control's defaults (StartRemap); Back
// refuses to leave a keyboard page with a control left without a key ("Gui.InvalidControls.*"),
// then applies the working binder to the player's input slot, stores it in the save, reports the
// changed controls to the analytics manager and goes back once the save manager is idle. A tree the
// input system refuses is kept out: the old bindings stay and the player is told. The bindings
// reach the input system and the save only on leaving with Back. Tree walks stop at the binder's
// depth limit. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Users/FeControlRemapDialog.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <string>
#include <vector>

class ScreenControlsHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kNumVisibleSlots = 8;
    static constexpr const char* kHelperScript = "scripts:/scripts/ControlRemap.txt";
    static constexpr const char* kDuplicate = "DUPLICATE";
    static constexpr const char* kShareableGroup = "ControlActionShareable";
    // Packed as the GUI's text colour: a row with a missing or conflicting binding, and any other.
    static constexpr uint32_t kConflictColour = 0x0000FFFF;
    static constexpr uint32_t kNormalColour = 0x3F345BFF;
    static constexpr int32_t kNoEntry = -1;
    // The longest action or input name an analytics statistic takes.
    static constexpr size_t kMaxStatName = 63;

    enum RemapStage : int32_t
    {
        kStage_Idle = 0,
        kStage_PadFullRange = 1,      // a stick for the full-range binding only
        kStage_PadRangeAndHalves = 2, // a stick for the full range, or a button then a second
        kStage_PadPositiveOrAxis = 3, // a stick for the full range, a button for the positive half
        kStage_PadPositive = 4,       // the positive half, a stick or a button
        kStage_KeyboardTwoKeys = 5,   // the first of two keys
        kStage_Single = 6,            // one key (or the second of two)
    };
    enum MapperType : int32_t
    {
        kMapper_Invalid = 0,
        kMapper_Get = 1,
        kMapper_Xor = 2,
        kMapper_Map = 3,
    };

    ScreenControlsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const char* pszDevice);
    ~ScreenControlsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args);

    // The helper script, the working binder (the player's saved one, else the defaults of the
    // player's input slot), the rows and the arrows. A missing script is reported and every entry
    // is remappable.
    void Initialise() override;

    // ---- Events, leaving -----------------------------------------------------------------------
    // A capture for the entry, its stage and bindings chosen from the defaults of the player's
    // slot: on the pad page by the ranges of the default's Maps (1 to 4), on the keyboard page two
    // keys for a control of two Maps (5), else one key (6). An entry without a binding of the page
    // (or without a row) starts nothing.
    void StartRemap(int32_t nEntry);
    // The first entry left without a valid binding of the page, or kNoEntry.
    int32_t FindInvalidEntry() const;
    // Scrolls to the entry and gives its row the focus of the screen's user.
    void SelectAction(uint32_t uEntry);
    // The working binder into the player's input binder and the save; false (nothing applied,
    // nothing stored) when the input system refuses the tree.
    bool ApplyBinder();
    // Waits while the save manager is busy; applies, reports, saves, and goes back at a later pump.
    // A refused tree keeps the player on the screen with the invalid-controls message.
    void SaveAndExit();
    // The statistics of the changed controls (against the defaults of the player's slot) and the
    // count of changed controls when it differs from the save's; nothing without a gamer or an
    // analytics manager.
    void ReportRemappedControls();
    // The pending step while the screen's message shows.
    void WaitForDialog();
    bool IsExitPending() const { return m_bExitPending; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    // The statistic names of one changed control and the inputs now bound to it.
    static std::vector<std::string> RemapStatistics(const char* pszAction, const std::vector<XString>& inputs);

    // ---- The list ------------------------------------------------------------------------------
    void CountRemappable();
    // Fills the rows from the top index; rows without an entry are hidden and their slot invalid.
    void RefreshRows();
    void DrawRow(const QelScript::Datum* pEntry, uint32_t uRow);
    void UpdateArrows();
    void StepTopIndex(int32_t nDelta);
    bool ScrollUp();
    bool ScrollDown();
    void ScrollToEntry(uint32_t uIndex);
    // The page's bindings of every entry back to the defaults of the player's input slot.
    void ResetToDefaults();
    // The same from a defaults tree in the "Binder" form: entries by position, or by name where
    // the names differ; entries the page does not remap are left.
    void ResetFrom(const QelScript::Datum* pDefaults);
    // Not named by the page's not-remappable list.
    bool IsRemappable(uint32_t uEntry) const;
    // The group of "ControlActionShareable" that names the entry (any case), or null.
    const QelScript::Datum* FindShareableGroup(const char* pszEntry) const;

    // ---- Capture -------------------------------------------------------------------------------
    // Opens the remap dialog for the entry in the stage, with the bindings a capture changes
    // (slots 0 and 1 the half or single bindings, 2 the full-range one), and installs the capture
    // as the pending callback.
    void StartCapture(int32_t nStage, int32_t nEntry, QelScript::Datum* pSlot0, QelScript::Datum* pSlot1,
                      QelScript::Datum* pSlot2, bool bInvertAxis);
    // The pending callback: waits while the dialog is open, then applies what it captured.
    void OnRemapCaptured();
    // Steps 2 to 6 of a capture for the captured action and its value (its sign the direction).
    void ApplyCapture(const char* pszAction, float fValue);
    bool IsCapturePending() const { return m_pfnPending != nullptr; }

    // ---- Tree operations -----------------------------------------------------------------------
    // By the node's value; any other text is reported and matches nothing.
    static MapperType TypeOf(const QelScript::Datum* pNode);
    // "LeftX", "LeftY", "RightX", "RightY", "ZAxis" or "RZAxis".
    static bool IsAnalogAxis(const char* pszAction);
    // The sticks' axes other than "LeftX": "LeftY", "RightX", "RightY", "ZAxis", "RZAxis".
    static bool IsSecondaryAxis(const char* pszInput);
    // A binding of the device under the entry reads "LeftX" or a secondary axis.
    static bool UsesStickAxis(const QelScript::Datum* pNode, const char* pszDevice);
    // A binding of the device that lost a conflict ("DUPLICATE" on the pad, empty on the
    // keyboard); entries the page does not remap never are.
    bool IsEntryInvalid(const QelScript::Datum* pNode, const char* pszDevice) const;
    static void CollectChangedActions(const char* pszDevice, const QelScript::Datum* pCurrent,
                                      const QelScript::Datum* pDefault, std::vector<XString>& actions);
    static QelScript::Datum* FindActionForDevice(QelScript::Datum* pNode, const char* pszDevice);
    static bool HasMapForDevice(const QelScript::Datum* pNode, const char* pszDevice);
    static bool HasAnalogAxis(const QelScript::Datum* pNode, const char* pszDevice);
    static QelScript::Datum* FindMapByInput(QelScript::Datum* pNode, float fMin, float fMax);
    static QelScript::Datum* FindActionByOutput(QelScript::Datum* pNode, const char* pszDevice, float fOmin, float fOmax);
    // The dotted path from the entry down to the first Map a path can name; false when none
    // matches ("" when the entry itself does).
    static bool FindMapPathByInput(const QelScript::Datum* pNode, float fMin, float fMax, std::string& path);
    static bool FindMapPathByOutput(const QelScript::Datum* pNode, float fOmin, float fOmax, std::string& path);
    static bool FindAnalogMapPath(const QelScript::Datum* pNode, const char* pszDevice, std::string& path);
    // The page's bindings of the source tree into the target tree walked in step; true when a
    // "Get" of the device matched (for the enclosing Map).
    static bool CopyDeviceBindings(QelScript::Datum* pTarget, const QelScript::Datum* pSource, const char* pszDevice);
    // Marks the bindings of the tree that take the captured action: cleared on the keyboard page,
    // "DUPLICATE" on the pad page (a stick only where the two input ranges share a half).
    void MarkDuplicates(QelScript::Datum* pNode, const char* pszAction, float fNewMin, float fNewMax);
    // The text a binding tree shows on the page; false when nothing of the page is bound.
    bool BuildMappingText(const QelScript::Datum* pNode, std::string& text, bool& bConflict, bool& bAxis,
                          std::string& axisKey, uint32_t uDepth = 0) const;

    // ---- State ---------------------------------------------------------------------------------
    // Replaces the working binder (a private deep copy is kept) and shows it from the top.
    void SetWorkingBinder(const QelScript::Datum* pBinder);
    // Replaces the remapping rules (kept as given; null: none, every entry remappable).
    void SetHelperScript(QelScript::Datum* pRules);
    const QelScript::Datum* GetWorkingBinder() const { return m_WorkingBinder; }
    const XString& GetDevice() const { return m_Device; }
    uint32_t GetTopIndex() const { return m_TopIndex; }
    uint32_t GetLastRemappable() const { return m_LastRemappable; }
    uint32_t GetRemappableCount() const { return m_RemappableCount; }
    int32_t GetSlotEntry(uint32_t uRow) const { return uRow < kNumVisibleSlots ? m_SlotEntries[uRow] : kNoEntry; }
    bool IsMoreBelow() const { return m_bMoreBelow; }
    int32_t GetStage() const { return m_Stage; }
    const FeControlRemapDialog& GetRemapDialog() const { return m_RemapDialog; }

private:
    using Callback = void (ScreenControlsHandler::*)();

    friend class FeBaseScreenHandler;
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void ShowInvalidControls();

    uint32_t EntryCount() const { return m_WorkingBinder ? m_WorkingBinder->GetCount() : 0; }
    bool BelongsToPage(const QelScript::Datum* pGet) const;
    bool IsKeyboardPage() const { return m_Device.Compare("Keyboard") == 0; }
    void OpenRemapDialog();
    void FinishCapture();
    // Writes an axis or a button into the binding of the slot; false (reported) for an empty slot.
    bool ApplyToSlot(uint32_t uSlot, bool bAsAxis, float fValue);
    void MarkDuplicatesAt(QelScript::Datum* pNode, const char* pszAction, float fNewMin, float fNewMax, bool& bFound,
                          uint32_t uDepth);
    bool IsEntryInvalidAt(const QelScript::Datum* pNode, const char* pszDevice, uint32_t uDepth) const;
    QelPtr<QelScript::Datum> LoadBinder() const;
    QelPtr<QelScript::Datum> ExportDefaults() const;

    XString m_Device;
    QelPtr<QelScript::Datum> m_pHelperScriptDatum;
    QelPtr<QelScript::Datum> m_NotRemappableList;
    QelPtr<QelScript::Datum> m_WorkingBinder;
    uint8_t m_TopIndex = 0;
    uint8_t m_LastRemappable = 0;
    uint32_t m_RemappableCount = 0;
    int32_t m_SlotEntries[kNumVisibleSlots] = {kNoEntry, kNoEntry, kNoEntry, kNoEntry,
                                               kNoEntry, kNoEntry, kNoEntry, kNoEntry};
    bool m_bMoreBelow = false;
    int32_t m_SelectedEntry = kNoEntry;
    Callback m_pfnPending = nullptr;
    XString m_FirstCapture;
    bool m_bExitPending = false;
    bool m_bInvertAxis = false;
    FeControlRemapDialog m_RemapDialog;
    FeStandardDialog m_Dialog;
    int32_t m_Stage = kStage_Idle;
    XString m_ControlTextId;
    QelPtr<QelScript::Datum> m_pPendingDataToChange[3];
};

#pragma once
// The pick list's body: the pop-up screen made from the GUI file (rows of "Button%d",
// "ButtonLeft%d" and "ButtonRight%d" for rows 0 to the button count, the incoming row being the
// last, and the arrows "ArrowUp" and "ArrowDown"), its entries (headings and choices of one or two
// labels), the smooth scroll that moves them through the rows, the report of the choice to the
// observers and the pop-up's fly-in and fly-out. The navigation variants (FePickListPointer,
// FePickListDpad) decide how the focus moves.
//
// Ownership: the list owns itself. It stands on the screen stack as an entry without a handler
// while it is open and deletes itself when its pop-up is destroyed (kGuiEvent_Killed); its
// destructor pops the stack entry when it is still the top and clears the handle's link, so the
// handle answers "m_Impl" afterwards. Main thread only.
//
// Row and entry: row r shows entry r - row offset + the whole part of the scroll position (which
// equals the target head at rest).

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeGlobalAnimImpl.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class FePickList;

class FePickListImpl : public FeGlobalAnimImpl
{
public:
    // (value 1, value 2, result, context); result 0 backed out (values -1), 1 the main or left
    // button, 2 the right button.
    using Observer = void (*)(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext);

    struct Entry
    {
        Gui::Text Label;
        Gui::Text Second;
        uint32_t uColour = 0xFFFFFFFF;
        int32_t nValue1 = 0;
        int32_t nValue2 = 0;
        bool bSelectable = true;
        bool bEnabled = true;
        bool bHasColour = false;
    };

    struct Rect
    {
        float x = 0.0f, y = 0.0f, fWidth = 0.0f, fHeight = 0.0f;
    };

    static constexpr int32_t kScrollUpRow = -1;
    static constexpr int32_t kInvalidRow = -2;
    static constexpr uint32_t kMaxButtons = 8;

    // Makes the pop-up under the GUI root grid for the user, pushes it on the screen stack and
    // starts its fly-in; the variant's pop-up handler receives its events.
    FePickListImpl(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser, Gui::ItemHandler pfnPopupHandler);
    ~FePickListImpl() override;
    FePickListImpl(const FePickListImpl&) = delete;
    FePickListImpl& operator=(const FePickListImpl&) = delete;

    // The labels are text keys, stored localised (a key without a text stands as it is). Refused
    // ("!m_Lock") once shown.
    void AddEntry(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2, bool bSelectable,
                  bool bEnabled, const Gui::Colour* pColour);
    void AddObserver(Observer pfnObserver, void* pContext);
    void Show();

    virtual void SetSelection(int32_t nValue1, int32_t nValue2) = 0;
    virtual void Refresh();
    virtual void FocusFirst() = 0;
    virtual void NavigateUp(int32_t nUser) = 0;
    virtual void NavigateDown(int32_t nUser) = 0;

    // The row a pop-up child stands in: -1 "ArrowUp", the button count "ArrowDown", r a row's
    // button; another item is reported and answers kInvalidRow.
    int32_t RowOfItem(const Gui::BaseItemImpl* pItem) const;
    // The user's focus to the row's first shown and selectable button (or arrow); true when it moved.
    bool FocusRow(int32_t nUser, int32_t nRow);
    // The row's first shown and selectable button (or its arrow); empty when it has none.
    Gui::Ref<Gui::BaseItemImpl> FocusTarget(int32_t nRow) const;
    void ScrollStep();
    void Finish(int32_t nRow, int32_t nResult);

    // The handle's weak link, cleared as the list goes.
    void SetHandle(FePickList* pHandle) { m_pHandle = pHandle; }

    const Gui::Ref<Gui::GridItemImpl>& GetPopup() const { return m_Popup; }
    uint32_t GetButtonCount() const { return m_NumButtons; }
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Data.size()); }
    const Entry& GetEntry(uint32_t uEntry) const { return m_Data[uEntry]; }
    int32_t GetTargetHead() const { return m_TargetHead; }
    float GetScrollPosition() const { return m_ScrollPosition; }
    float GetScrollSpeed() const { return m_ScrollSpeed; }
    uint32_t GetRowOffset() const { return m_RowOffset; }
    bool IsShown() const { return m_Lock; }
    bool IsClosing() const { return m_bClosing; }
    const Gui::Ref<Gui::BaseItemImpl>& GetPumpItem() const { return m_PumpItem; }
    // The pop-up's child of the row, by kind: 0 main, 1 left, 2 right.
    Gui::Ref<FeButtonItemImpl> RowButton(int32_t nRow, uint32_t uKind) const;
    Gui::Ref<FeButtonItemImpl> Arrow(bool bDown) const;

protected:
    // The base handling of the pop-up's events: the variants' handlers end with it.
    static bool HandlePopupEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static FePickListImpl* ListOf(const Gui::BaseItemImpl* pItem);
    static bool IsShownAndSelectable(const Gui::BaseItemImpl* pItem);

    // Run once when a scroll arrives at its target. While the rows move the GUI moves a focus
    // off a row that a heading passes through; the variant puts it back on its row or entry.
    virtual void OnScrollSettled() {}
    bool IsMoving() const { return m_ScrollPosition != static_cast<float>(m_TargetHead); }

    int32_t EntryOfRow(int32_t nRow) const;
    int32_t RowOfEntry(int32_t nEntry) const;
    bool IsSelectable(int32_t nEntry) const;
    // The pump item queued so that the scroll steps run, unless the list is closing.
    void QueueScroll();
    // The choice with the two values (-1 when none) and the target head that shows it, with the
    // headings straight above it at the top where the list allows.
    int32_t TargetSelection(int32_t nValue1, int32_t nValue2);
    // The first selectable entry (the entry count when there is none), the target head moved so
    // that it is in view; the variants then queue the scroll there (mended: the rows stayed at the
    // top when the first choice stood below the first page).
    int32_t TargetFirstSelectable();

    uint32_t m_NumButtons;
    int32_t m_ScrollDownRow;
    uint32_t m_User;
    uint32_t m_RowOffset = 0;
    bool m_Lock = false;
    int32_t m_TargetHead = 0;
    float m_ScrollPosition = 0.0f;
    float m_ScrollSpeed = 0.0f;
    std::vector<Entry> m_Data;

private:
    struct ObserverEntry
    {
        Observer pfnCallback;
        void* pContext;
    };

    static bool HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static bool HandlePumpEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void SetUpRow(int32_t nRow, int32_t nEntry);
    void PlaceRow(int32_t nRow, float fFraction);
    void ShowArrow(bool bDown, bool bShown);
    void MoveSideways(int32_t nUser, bool bRight);

    Gui::Ref<Gui::GridItemImpl> m_Popup;
    std::vector<ObserverEntry> m_Observers;
    bool m_bClosing = false;
    uint8_t m_DefaultTextSize = 0;
    Gui::Colour m_DefaultTextColour;
    Gui::Ref<Gui::BaseItemImpl> m_PumpItem;
    std::vector<Rect> m_MainRects;
    std::vector<Rect> m_LeftRects;
    std::vector<Rect> m_RightRects;
    FePickList* m_pHandle = nullptr;
};

#pragma once
// The front end's scrolling list: a form whose children are scroll entries (FeScrollChildImpl).
// It measures its entries, fits as many columns (at most ten) and rows as its area allows, gives
// every entry a cell, links neighbouring cells in the form's navigation map, and shows the window
// of cells its scroll position selects. The window moves a page at a time (the page channels,
// or arrow buttons that talk to it over chat topics) or follows the focused entry, animated
// unless the list is in page mode. Entries at the window's edge are drawn scaled down while it
// moves; entries outside are hidden far away and told how many cells away they are.
//
// Type tree: FeScrollParent, FormItemImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
// Registered as the GUI item type "FeScrollParent".
//
// Record, after the form's fields (32-bit values in the file's byte order); a form part that
// stopped early leaves these unread:
//   horizontal       u8 (not 0: the grid grows by columns, which scroll sideways)
//   topics           4 x u32, the Gui::Hash of the chat topics for up, down, left and right
//                    (5381 or 0 none); the list tells each whether it can scroll that way
//                    (kGuiEvent_ShowButton) or not (kGuiEvent_HideButton) and pages when a
//                    button presses on it (kGuiEvent_TopicActivated)
//   minimum gaps     2 x float32, between columns and between rows
//   forced columns   u8, 0 as many as fit, else at most this many (above 10 is reported and
//                    taken as 10; forced columns never scroll sideways)
// The record's own children are dropped: screens fill the list in code, then the next layout
// pass lays it out. Entries need ids of their own: the navigation map names them by id. The
// record should set kBaseFlag_FormShowAll, or a focus move hides the other entries until the
// next draw.
//
// The animation steps 33 ms a pump, the GUI's logical frame; nothing reads a clock. Main thread
// only.

#include "Grubs/Gui/GuiFormItemImpl.h"

#include <cstdint>
#include <vector>

class FeScrollChildImpl;

class FeScrollParent : public Gui::FormItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeScrollParent");
    static constexpr uint32_t kMaxColumns = 10;
    // Rows beyond this never fit a screen; the bound keeps a tiny entry height from making a
    // count no integer holds.
    static constexpr uint32_t kMaxVisibleRows = 4096;
    // Where entries outside the window wait, hidden.
    static constexpr float kAway = 10000.0f;
    // The animation's time constant, its largest step (cells a frame) and the snap distance.
    static constexpr float kTimeConstant = 0.15f;
    static constexpr float kMaxStep = 0.5f;
    static constexpr float kSnap = 0.01f;
    static constexpr float kFrameSeconds = 0.033f;

    enum Direction : int32_t
    {
        kDirection_Up = 0,
        kDirection_Down = 1,
        kDirection_Left = 2,
        kDirection_Right = 3,
        kDirectionCount = 4,
    };
    // What was last told on a topic: 0 nothing yet.
    enum Indicator : int32_t
    {
        kIndicator_None = 0,
        kIndicator_CanScroll = 1,
        kIndicator_CannotScroll = 2,
    };

    // Reads the record, resets the list (without queueing a pump) and subscribes to the topics.
    explicit FeScrollParent(Gui::DataCursor& Cursor);
    ~FeScrollParent() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Pump: Animate. Pointer arrivals (5) are swallowed while pointer mode is off; pointer
    // movement (10) turns it on, navigation (19 to 22) off, both then go the form's way. The
    // page channels page when their direction has a topic. A focus offer (18) is swallowed. A
    // chat event whose data is a kGuiEvent_TopicActivated event pages the topic's direction. A
    // focused entry (kGuiEvent_ScrollChildFocused) is scrolled into view (unless in page mode)
    // and becomes the focused entry. Everything else: the form.
    bool HandleEvent(Gui::BaseEventImpl* Event) override;
    // While shown: lays the entries out when their count changed, then puts a waiting user's
    // focus in place; then the grid's size.
    void GetSize(Gui::Vector2& Size) override;
    // Places the entries, then draws them in order with the focused one last (on top); hidden,
    // unloads. The indicators are resent when the shown flag changed since the last draw.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;

    // One animation step towards the target scroll.
    void Animate();
    // Empties the list for a new filling: scroll, sizes, focus and modes back to their start,
    // every child removed, then a layout and a pump queued.
    void Reset();
    // The first entry whose value is Value becomes the user's selected child; the force flag is
    // stored. False when no entry has the value.
    bool SelectByValue(int32_t User, int32_t Value, bool bForce);
    // The focused entry is the one at cell (0, 0).
    bool IsFirstFocused() const;
    // Moves the target to the page holding the cell. A cell outside the grid is reported ("fGrid-
    // PosX>=0 && fGridPosX<m_uActualGridX && ...", the same for Y) and changes nothing. In page
    // mode, or forced, the window jumps there; otherwise it glides. The force flag is cleared.
    void MakeCellVisible(float Column, float Row);
    // Plays the highlight cue, then moves the focus and the window a page in the direction.
    void Page(int32_t eDirection, int32_t User);
    // The child index of the entry at the cell, or -1.
    int32_t FindEntry(int32_t Column, int32_t Row) const;

    // The fields screens write after filling the list.
    void SetPageMode(bool bPageMode) { m_bPageMode = bPageMode; }
    bool IsPageMode() const { return m_bPageMode; }
    void SetForce(bool bForce) { m_bForce = bForce; }
    void SetDefaultFocusUser(int32_t User) { m_DefaultFocusUser = User; }
    void SetSelectedFocusUser(int32_t User) { m_SelectedFocusUser = User; }

    uint32_t GetVisibleColumns() const { return m_uVisibleGridX; }
    uint32_t GetVisibleRows() const { return m_uVisibleGridY; }
    uint32_t GetGridColumns() const { return m_uActualGridX; }
    uint32_t GetGridRows() const { return m_uActualGridY; }
    float GetColumnGap() const { return m_ColumnGap; }
    float GetRowGap() const { return m_RowGap; }
    Gui::Vector2 GetCurrentScroll() const { return m_CurrentScroll; }
    Gui::Vector2 GetTargetScroll() const { return m_TargetScroll; }
    int32_t GetFocusedEntry() const { return m_FocusedEntry; }
    bool IsHorizontal() const { return m_bHorizontal; }
    uint32_t GetTopic(int32_t eDirection) const { return m_Topics[eDirection]; }
    int32_t GetIndicator(int32_t eDirection) const { return m_Indicators[eDirection]; }
    uint8_t GetForcedColumns() const { return m_ForceMaxGridWidth; }

private:
    struct Cell
    {
        int32_t Column = 0;
        int32_t Row = 0;
    };

    // Reset without the pump, as the constructor runs it.
    void ResetState();
    void Layout();
    // The sizes of the children as laid out, unscaled; measured again whenever their count is
    // not the children's.
    void Measure();
    void CountColumns(float Width);
    void CountRows(float Height, float RowHeight);
    void PlaceCells();
    void LinkCell(int32_t Index, int32_t Column, int32_t Row, bool bColumnMajor);
    void UpdateEntries();
    void PlaceEntry(int32_t Index, Gui::Vector2 Origin, int32_t ColumnEnd, int32_t RowEnd);
    void HideEntry(int32_t Index, int32_t ColumnEnd, int32_t RowEnd);
    void HideAll();
    void UpdateIndicators();
    void LinkVisibleNeighbours();
    void ApplyDefaultFocus();
    void ApplySelectedFocus();
    // The child as a scroll entry; null for a child of another class.
    FeScrollChildImpl* EntryAt(int32_t Index) const;
    // The id of the child at the cell, or 0.
    uint32_t IdAt(int32_t Column, int32_t Row) const;
    int32_t LaidOutCount() const { return static_cast<int32_t>(m_Cells.size()); }
    static bool HasTopic(uint32_t uTopic) { return uTopic != Gui::Hash::kSeed && uTopic != 0; }

    uint32_t m_uVisibleGridY = 0;
    uint32_t m_uVisibleGridX = 0;
    float m_ColumnGap = 10.0f;
    float m_RowGap = 10.0f;
    uint32_t m_uActualGridX = 0;
    uint32_t m_uActualGridY = 0;
    int32_t m_DefaultFocusUser = -1;
    int32_t m_SelectedFocusUser = -1;
    Gui::Vector2 m_CurrentScroll{0.0f, 0.0f};
    Gui::Vector2 m_TargetScroll{0.0f, 0.0f};
    int32_t m_FocusedEntry = -1;
    std::vector<Gui::Vector2> m_Sizes;
    bool m_bAnimating = false;
    int32_t m_LaidOutCount = -1;
    bool m_bHorizontal = false;
    bool m_bDrawnAsShown = true;
    uint32_t m_Topics[kDirectionCount] = {};
    int32_t m_Indicators[kDirectionCount] = {};
    float m_MinimumGapX = 0.0f;
    float m_MinimumGapY = 0.0f;
    std::vector<Gui::Vector2> m_Centres;
    std::vector<Cell> m_Cells;
    uint8_t m_ForceMaxGridWidth = 0;
    bool m_bPageMode = false;
    bool m_bForce = false;
};

/*
 * Arranges its children as a grid of cells, shows a window of that grid and moves the window by
 * gliding or by pages. Filling the list only changes the child count; GetSize notices this and
 * runs Layout, which measures, counts, places and links the cells. Scroll values are in cells:
 * m_TargetScroll is where the window shall stand, m_CurrentScroll where it is drawn, and Animate
 * closes the gap pump by pump. UpdateEntries turns the current scroll into positions, scales and
 * view distances. Sizes, centres and cells are indexed like the children, so a refill that keeps
 * the count needs Reset first.
 */
#include "Grubs/FrontEnd/FeScrollParent.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell distance from the window's [Begin, End) along one axis.
uint32_t AxisDistance(int32_t Cell, int32_t Begin, int32_t End)
{
    // Zero means inside. For the window [2, 5) cell 0 gives 2, cell 4 gives 0 and cell 5 gives 1,
    // so both sides count from 1.
    if (Cell < Begin) return static_cast<uint32_t>(Begin - Cell);
    if (Cell >= End) return static_cast<uint32_t>(Cell - End + 1);
    return 0;
}

uint32_t CeilDivide(uint32_t Numerator, uint32_t Denominator)
{
    // The denominator must not be 0; Layout leaves before PlaceCells when either visible count is
    // 0. Seven entries in rows of three give (7 + 2) / 3 = 3.
    return (Numerator + Denominator - 1) / Denominator;
}

// One axis of an animation step: the step is the distance over the time constant, at most half a
// cell; within the snap distance (or closer than the step) the axis arrives.
float StepTowards(float Current, float Target, float Dt)
{
    const float Difference = Current - Target;
    const float Step = std::clamp(Difference / FeScrollParent::kTimeConstant * Dt, -FeScrollParent::kMaxStep,
                                  FeScrollParent::kMaxStep);
    const float Distance = std::fabs(Difference);
    // Arrival returns the target itself and not a sum close to it, because Animate ends a glide by
    // comparing the two floats for equality. With a Dt of 0 the step is 0, so an axis outside the
    // snap distance stays where it is.
    if (Distance >= FeScrollParent::kSnap && Distance >= std::fabs(Step)) return Current - Step;
    return Target;
}

// Just off the target, so that the next animation step snaps onto it.
float JustOff(float Target)
{
    // Near 0 the offset goes upwards, so the scroll never turns negative and the fraction taken
    // from it stays usable as a scale. Elsewhere it goes down: 3 becomes 2.999.
    return Target <= 0.001f ? Target + 0.001f : Target - 0.001f;
}

}  // namespace

FeScrollParent::FeScrollParent(Gui::DataCursor& Cursor) : FormItemImpl(Cursor)
{
    // The fields are read in the record's order: the direction byte, one topic per direction, the
    // two minimum gaps, then the forced width. Changing the order would shift every later value.
    // An empty record keeps the defaults.
    if (Cursor.m_Size != 0) {
        uint8_t uHorizontal = 0;
        Cursor.ReadBytes(1, &uHorizontal);
        m_bHorizontal = uHorizontal != 0;
        for (uint32_t& uTopic : m_Topics) Cursor.Read(uTopic);
        Cursor.Read(m_MinimumGapX);
        Cursor.Read(m_MinimumGapY);
        Cursor.ReadBytes(1, &m_ForceMaxGridWidth);
    }
    // This follows the reading because it checks the forced width and lets it override the
    // direction. It also removes any children that the base has made by now.
    ResetState();
    // A topic named twice is one subscription: every send on it still reaches the list once.
    for (int32_t d = 0; d < kDirectionCount; ++d)
        if (HasTopic(m_Topics[d]) && std::find(m_Topics, m_Topics + d, m_Topics[d]) == m_Topics + d)
            Gui::ChatImpl::Subscribe(m_Topics[d], this);
}

// The base item leaves its chat topics as it dies.
FeScrollParent::~FeScrollParent() = default;

Gui::ObjectImpl* FeScrollParent::Factory(Gui::DataCursor& Cursor)
{
    return new FeScrollParent(Cursor);
}

bool FeScrollParent::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FormItemImpl::IsKindOf(TypeId);
}

void FeScrollParent::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

FeScrollChildImpl* FeScrollParent::EntryAt(int32_t Index) const
{
    Gui::BaseItemImpl* Child = GetChild(Index);
    // Children of other classes are allowed: they take cells and are placed and hidden, but
    // callers get null here and skip the scale, distance and selection.
    return Child && Child->IsKindOf(FeScrollChildImpl::g_TypeId) ? static_cast<FeScrollChildImpl*>(Child) : nullptr;
}

// ---- Filling and layout ------------------------------------------------------------------------

void FeScrollParent::ResetState()
{
    m_CurrentScroll = {0.0f, 0.0f};
    m_TargetScroll = {0.0f, 0.0f};
    m_Sizes.clear();
    m_Centres.clear();
    m_Cells.clear();
    m_bAnimating = false;
    m_FocusedEntry = -1;
    m_LaidOutCount = -1;
    m_DefaultFocusUser = -1;
    m_SelectedFocusUser = -1;
    m_bDrawnAsShown = true;
    m_bPageMode = false;
    // More than ten forced columns are reported and then cut to ten. A forced width also turns the
    // horizontal order off, so such a list grows downwards.
    if (m_ForceMaxGridWidth > kMaxColumns)
        QelAssertFailed(__FILE__, __LINE__, "m_ForceMaxGridWidth<=10 && \"Can't have more than ten columns\"");
    if (m_ForceMaxGridWidth != 0) {
        m_bHorizontal = false;
        m_ForceMaxGridWidth = std::min<uint8_t>(m_ForceMaxGridWidth, kMaxColumns);
    }
    while (GetCount() > 0) RemoveAt(0);
    m_bForce = false;
    // With the children gone this clears the grid counts and records a laid-out count of 0, so the
    // first entry added makes GetSize lay out again.
    Layout();
}

void FeScrollParent::Reset()
{
    // The constructor calls ResetState directly; this public way also queues a pump for the list.
    ResetState();
    QueuePump();
}

void FeScrollParent::GetSize(Gui::Vector2& Size)
{
    if (AreAnyFlags(Gui::kBaseFlag_Shown)) {
        // Layout is put off until a shown list is asked for its size, so adding many entries costs
        // one pass. Pending focus requests come after it because they look entries up by cell. A
        // default focus request goes before one for the selected entry.
        if (GetCount() != m_LaidOutCount) Layout();
        if (m_DefaultFocusUser != -1) ApplyDefaultFocus();
        else if (m_SelectedFocusUser != -1) ApplySelectedFocus();
    }
    FormItemImpl::GetSize(Size);
}

void FeScrollParent::Layout()
{
    m_ColumnGap = 10.0f;
    m_RowGap = 10.0f;
    m_uVisibleGridX = m_uVisibleGridY = 0;
    m_uActualGridX = m_uActualGridY = 0;
    // The count is recorded before the early return below, so a list that cannot be laid out is
    // not tried again until its count changes.
    m_LaidOutCount = GetCount();
    m_Centres.clear();
    m_Cells.clear();
    const int32_t Count = GetCount();
    // A list with fewer entries than its forced width gets no grid: two entries with a forced
    // width of 3 leave both actual counts at 0, and UpdateEntries hides them.
    if (Count == 0 || Count < m_ForceMaxGridWidth) return;

    Measure();
    // Every row takes the height of the tallest entry, so one row height serves for counting, for
    // placing and for the scroll offset. Widths stay individual.
    float RowHeight = 0.0f;
    for (const Gui::Vector2& Size : m_Sizes) RowHeight = std::max(RowHeight, Size.y);
    for (Gui::Vector2& Size : m_Sizes) Size.y = RowHeight;
    CountColumns(GetWidth());
    CountRows(GetHeight(), RowHeight);

    // With no room on either axis the grid stays empty: nothing is shown or focusable.
    if (m_uVisibleGridX == 0) QelAssertFailed(__FILE__, __LINE__, "m_uVisibleGridX>0 && \"No space for items width\"");
    if (m_uVisibleGridY == 0) QelAssertFailed(__FILE__, __LINE__, "m_uVisibleGridY>0 && \"No space for items height\"");
    if (m_uVisibleGridX == 0 || m_uVisibleGridY == 0) {
        m_uVisibleGridX = m_uVisibleGridY = 0;
        return;
    }
    PlaceCells();
    UpdateEntries();
}

void FeScrollParent::Measure()
{
    const auto Count = static_cast<size_t>(GetCount());
    // Sizes are kept while the count is the same, so a repeated layout works from the full sizes
    // measured earlier, with their heights already evened out.
    if (m_Sizes.size() == Count) return;
    m_Sizes.clear();
    m_Sizes.reserve(Count);
    m_Centres.reserve(Count);
    m_Cells.reserve(Count);
    for (int32_t i = 0; i < GetCount(); ++i) {
        Gui::Vector2 Size;
        // Dividing by the entry's scale gives its full size: one drawn 50 wide at scale 0.25
        // counts as 200. SetCurrentScale refuses 0, which keeps the division valid.
        GetChild(i)->GetSize(Size);
        // A list refilled without a reset may hold entries drawn scaled at the window's edge.
        if (const FeScrollChildImpl* Entry = EntryAt(i))
            Size = {Size.x / Entry->GetCurrentScaleX(), Size.y / Entry->GetCurrentScaleY()};
        m_Sizes.push_back(Size);
    }
}

void FeScrollParent::CountColumns(float Width)
{
    float Used = 0.0f;
    float Gap = 0.0f;
    // Columns are counted from the first entries' widths, with no gap before the first. The
    // comparison is strict: with entries 100 wide and a minimum gap of 10, a width of 320 holds
    // two columns and 321 holds three.
    for (const Gui::Vector2& Size : m_Sizes) {
        if (m_uVisibleGridX == kMaxColumns || (m_ForceMaxGridWidth != 0 && m_uVisibleGridX >= m_ForceMaxGridWidth)) break;
        if (!(Width > Used + Gap + Size.x)) break;
        ++m_uVisibleGridX;
        Used += Gap + Size.x;
        Gap = m_MinimumGapX;
    }
    if (m_uVisibleGridX == 1) m_ColumnGap = 0.0f;
    else if (m_uVisibleGridX > 1) m_ColumnGap = (Width - Used) / static_cast<float>(m_uVisibleGridX - 1);
}

void FeScrollParent::CountRows(float Height, float RowHeight)
{
    // A height of 0, or one that is not a number, leaves no rows, which Layout reports.
    if (!(RowHeight > 0.0f) || !(Height > 0.0f)) return;
    const float Rows = std::floor(Height / RowHeight);
    // The limit is applied while the value is still a float, since converting one too large for
    // the integer would be undefined.
    m_uVisibleGridY = Rows >= static_cast<float>(kMaxVisibleRows) ? kMaxVisibleRows : static_cast<uint32_t>(Rows);
    if (m_uVisibleGridY == 1) m_RowGap = 0.0f;
    // Rows are given up until the gap between them reaches the minimum. For a height of 320, rows
    // of 100 and a minimum of 15, three rows leave a gap of 10, so two remain with a gap of 120.
    while (m_uVisibleGridY > 1) {
        const auto Visible = static_cast<float>(m_uVisibleGridY);
        m_RowGap = (Height - Visible * RowHeight) / (Visible - 1.0f);
        if (!(m_RowGap < m_MinimumGapY)) break;
        // One row fewer; the last row keeps the gap of two.
        --m_uVisibleGridY;
    }
}

void FeScrollParent::PlaceCells()
{
    const auto Count = static_cast<uint32_t>(GetCount());
    const uint32_t Columns = m_uVisibleGridX;
    const uint32_t Rows = m_uVisibleGridY;
    // Entries run down the columns only if the list is horizontal and does not fit one page. Seven
    // entries with two columns and three rows visible then make a 3 by 3 grid, with entry 4 in
    // column 1, row 1; otherwise they make 2 by 4 and entry 4 is in column 0, row 2.
    const bool bColumnMajor = Columns * Rows < Count && m_bHorizontal;
    if (bColumnMajor) {
        m_uActualGridY = Rows;
        m_uActualGridX = CeilDivide(Count, Rows);
    } else {
        m_uActualGridX = std::min(Columns, Count);
        m_uActualGridY = CeilDivide(Count, Columns);
    }
    // The neighbour an entry is placed after along each axis.
    const uint32_t Across = bColumnMajor ? Rows : 1;
    const uint32_t Down = bColumnMajor ? 1 : Columns;
    // Each centre builds on the left and upper neighbours' centres, so entries must be placed in
    // index order. Centres are measured from the grid's top left corner with y growing downwards;
    // UpdateEntries and PlaceEntry turn y round.
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t c = bColumnMajor ? i / Rows : i % Columns;
        const uint32_t r = bColumnMajor ? i % Rows : i / Columns;
        const Gui::Vector2 Size = m_Sizes[i];
        Gui::Vector2 Centre{Size.x / 2.0f, Size.y / 2.0f};
        if (c != 0) Centre.x = m_Centres[i - Across].x + m_Sizes[i - Across].x / 2.0f + m_ColumnGap + Size.x / 2.0f;
        if (r != 0) Centre.y = m_Centres[i - Down].y + m_Sizes[i - Down].y / 2.0f + m_RowGap + Size.y / 2.0f;
        m_Centres.push_back(Centre);
        m_Cells.push_back({static_cast<int32_t>(c), static_cast<int32_t>(r)});
        if (FeScrollChildImpl* Entry = EntryAt(static_cast<int32_t>(i)))
            Entry->SetGridPosition(static_cast<int32_t>(c), static_cast<int32_t>(r));
        LinkCell(static_cast<int32_t>(i), static_cast<int32_t>(c), static_cast<int32_t>(r), bColumnMajor);
    }
}

void FeScrollParent::LinkCell(int32_t Index, int32_t Column, int32_t Row, bool bColumnMajor)
{
    const int32_t Count = GetCount();
    const int32_t Last = Count - 1;
    const int32_t LastColumn = static_cast<int32_t>(m_uActualGridX) - 1;
    const int32_t LastRow = static_cast<int32_t>(m_uActualGridY) - 1;
    const int32_t Across = bColumnMajor ? static_cast<int32_t>(m_uVisibleGridY) : 1;
    const int32_t Down = bColumnMajor ? 1 : static_cast<int32_t>(m_uVisibleGridX);
    // Links are stored by child id, not by index, so entries need distinct ids: two with one id
    // would share a map entry and the later would overwrite the links of the earlier.
    const auto id = [this](int32_t i) { return GetChild(i)->GetId(); };

    int32_t Up = Row == 0 ? -1 : Index - Down;
    int32_t Left = Column == 0 ? -1 : Index - Across;
    int32_t DownLink = -1;
    int32_t Right = -1;
    if (bColumnMajor) {
        // A short last column needs a substitute below its end. With seven entries in rows of
        // three, entry 6 stands alone in column 2 and leads down to 6 - 3 + 1 = 4, one row lower
        // in the column before. Going right from entry 4 finds no cell 7 and lands on the last
        // entry.
        if (Row != LastRow) DownLink = Index + 1 < Count ? Index + 1 : Index - Across + 1;
        if (Index + Across < Count) Right = Index + Across;
        else if (Column != LastColumn) Right = Last;
    } else {
        // In row order the short line is the last row. With seven entries in three columns, going
        // down from entry 4 would reach 7, so it leads to the last entry, 6.
        if (Row != LastRow) DownLink = Index + Down < Count ? Index + Down : Last;
        if (Column != LastColumn && Index != Last) Right = Index + 1;
    }
    Gui::NavEntry& Entry = GetNavMap().FindOrAdd(id(Index));
    Entry.Links[Gui::kNavLink_Up] = Up < 0 ? 0 : id(Up);
    Entry.Links[Gui::kNavLink_Down] = DownLink < 0 ? 0 : id(DownLink);
    Entry.Links[Gui::kNavLink_Left] = Left < 0 ? 0 : id(Left);
    Entry.Links[Gui::kNavLink_Right] = Right < 0 ? 0 : id(Right);
}

int32_t FeScrollParent::FindEntry(int32_t Column, int32_t Row) const
{
    // The search goes through the cells because index and cell relate differently in the two
    // orders. The unfilled end of the last row or column gives -1, and callers rely on that.
    for (int32_t i = 0; i < LaidOutCount(); ++i)
        if (m_Cells[static_cast<size_t>(i)].Column == Column && m_Cells[static_cast<size_t>(i)].Row == Row) return i;
    return -1;
}

uint32_t FeScrollParent::IdAt(int32_t Column, int32_t Row) const
{
    const int32_t Index = FindEntry(Column, Row);
    return Index < 0 ? 0 : GetChild(Index)->GetId();
}

// ---- The window --------------------------------------------------------------------------------

void FeScrollParent::UpdateEntries()
{
    // A hidden list keeps its entries' last positions and distances. Layout calls this after
    // placing the cells, Draw before each drawing.
    if (!AreAnyFlags(Gui::kBaseFlag_Shown) || GetCount() == 0) return;
    if (m_uActualGridX == 0 || m_uActualGridY == 0) {
        HideAll();
        return;
    }
    // The whole part of the scroll names the window's first cell, the fraction how far that cell
    // has slid out. All positions are derived from this corner entry, so it must exist.
    const auto First = static_cast<int32_t>(m_CurrentScroll.x);
    const auto FirstRow = static_cast<int32_t>(m_CurrentScroll.y);
    const int32_t Corner = FindEntry(First, FirstRow);
    if (Corner < 0) {
        QelAssertFailed(__FILE__, __LINE__, "ItemIndex!=~0 && \"Invalid index\"");
        return;
    }
    const Gui::Vector2 CornerSize = m_Sizes[static_cast<size_t>(Corner)];
    const Gui::Vector2 CornerCentre = m_Centres[static_cast<size_t>(Corner)];
    // Positions are relative to the list's centre with y upwards. In a list 400 wide, a corner
    // entry 100 wide rests at 50 - 200 = -150, flush with the left edge. The fraction moves
    // everything on by that part of a cell and its gap: at 0.25 with a gap of 10, by 27.5.
    const Gui::Vector2 Origin{
        CornerSize.x / 2.0f - GetWidth() / 2.0f -
            (CornerCentre.x + (m_ColumnGap + CornerSize.x) * (m_CurrentScroll.x - static_cast<float>(First))),
        CornerCentre.y + (CornerSize.y + m_RowGap) * (m_CurrentScroll.y - static_cast<float>(FirstRow)) + GetHeight() / 2.0f -
            CornerSize.y / 2.0f};
    // Rounding up takes in the entry that is sliding into view. With three columns visible, a
    // scroll of 1 ends before column 4, while 1.25 ends before column 5 and shows four columns,
    // the outer two shrunk.
    const auto ColumnEnd = static_cast<int32_t>(std::ceil(static_cast<float>(m_uVisibleGridX) + m_CurrentScroll.x));
    const auto RowEnd = static_cast<int32_t>(std::ceil(static_cast<float>(m_uVisibleGridY) + m_CurrentScroll.y));
    const int32_t Count = std::min(GetCount(), LaidOutCount());
    for (int32_t i = 0; i < Count; ++i) {
        const Cell& At = m_Cells[static_cast<size_t>(i)];
        if (At.Column >= First && At.Column < ColumnEnd && At.Row >= FirstRow && At.Row < RowEnd)
            PlaceEntry(i, Origin, ColumnEnd, RowEnd);
        else HideEntry(i, ColumnEnd, RowEnd);
    }
    UpdateIndicators();
    // This must come after the loop, as it reads the view distances just written, and it replaces
    // the links that LinkCell made.
    if (m_bPageMode) LinkVisibleNeighbours();
}

void FeScrollParent::PlaceEntry(int32_t Index, Gui::Vector2 Origin, int32_t ColumnEnd, int32_t RowEnd)
{
    const Cell& At = m_Cells[static_cast<size_t>(Index)];
    const Gui::Vector2 Size = m_Sizes[static_cast<size_t>(Index)];
    const Gui::Vector2 Centre = m_Centres[static_cast<size_t>(Index)];
    const auto First = static_cast<int32_t>(m_CurrentScroll.x);
    const auto FirstRow = static_cast<int32_t>(m_CurrentScroll.y);
    const float FractionX = m_CurrentScroll.x - static_cast<float>(First);
    const float FractionY = m_CurrentScroll.y - static_cast<float>(FirstRow);
    // Half a cell: where a partly shown edge entry slides as it shrinks.
    const float a = (m_ColumnGap + Size.x) / 2.0f;
    const float b = (Size.y + m_RowGap) / 2.0f;
    Gui::Vector2 Scale{1.0f, 1.0f};
    Gui::Vector2 Shift{0.0f, 0.0f};
    // While the scroll is between cells the leaving entry shrinks as the arriving one grows. At
    // 0.25 they have the scales 0.75 and 0.25; the shift keeps the outer edge of each cell, half a
    // gap included, at the window's border. At a whole scroll this is skipped, which also avoids a
    // scale of 0.
    if (FractionX != 0.0f) {
        if (At.Column == First) {
            Scale.x = 1.0f - FractionX;
            Shift.x = a - Scale.x * a;
        }
        if (At.Column == ColumnEnd - 1) {
            Scale.x = FractionX;
            Shift.x = -(a - Scale.x * a);
        }
    }
    if (FractionY != 0.0f) {
        if (At.Row == FirstRow) {
            Scale.y = 1.0f - FractionY;
            Shift.y = -(b - Scale.y * b);
        }
        if (At.Row == RowEnd - 1) {
            Scale.y = FractionY;
            Shift.y = b - Scale.y * b;
        }
    }
    SetChildPosition(Index, {Centre.x + Origin.x + Shift.x, Origin.y - Centre.y + Shift.y});
    if (FeScrollChildImpl* Entry = EntryAt(Index)) {
        Entry->SetCurrentScale(Scale.x, Scale.y);
        Entry->SetViewDistance(0);
    }
    GetChild(Index)->SetFlags(Gui::kBaseFlag_Shown, 0);
}

void FeScrollParent::HideEntry(int32_t Index, int32_t ColumnEnd, int32_t RowEnd)
{
    const Cell& At = m_Cells[static_cast<size_t>(Index)];
    // The scale is left as it was, so an entry hidden while shrunk stays shrunk until PlaceEntry
    // sets it again; Measure allows for that.
    SetChildPosition(Index, {kAway, kAway});
    GetChild(Index)->SetFlags(0, Gui::kBaseFlag_Shown);
    if (FeScrollChildImpl* Entry = EntryAt(Index)) {
        const uint32_t Across = AxisDistance(At.Column, static_cast<int32_t>(m_CurrentScroll.x), ColumnEnd);
        const uint32_t Down = AxisDistance(At.Row, static_cast<int32_t>(m_CurrentScroll.y), RowEnd);
        // The larger axis counts, so a diagonal neighbour is 1 away. With columns 0 to 2 in the
        // window and the row inside it, column 4 gives 2 and still counts as near view, column 5
        // gives 3 and does not.
        Entry->SetViewDistance(std::max(Across, Down));
    }
}

void FeScrollParent::HideAll()
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        SetChildPosition(i, {kAway, kAway});
        GetChild(i)->SetFlags(0, Gui::kBaseFlag_Shown);
    }
}

void FeScrollParent::UpdateIndicators()
{
    int32_t States[kDirectionCount] = {kIndicator_CannotScroll, kIndicator_CannotScroll, kIndicator_CannotScroll,
                                       kIndicator_CannotScroll};
    if (AreAnyFlags(Gui::kBaseFlag_Shown) && GetCount() > 0) {
        // The target scroll decides, not the current one, so the buttons change as a glide begins.
        // The signed 64-bit differences matter when the window is larger than the grid: 2 rows
        // with 4 visible give -2, which means no scrolling, where an unsigned result would wrap.
        const auto Column = static_cast<int64_t>(m_TargetScroll.x);
        const auto Row = static_cast<int64_t>(m_TargetScroll.y);
        const auto can = [](bool b) { return b ? kIndicator_CanScroll : kIndicator_CannotScroll; };
        States[kDirection_Up] = can(Row != 0);
        States[kDirection_Down] = can(Row < static_cast<int64_t>(m_uActualGridY) - static_cast<int64_t>(m_uVisibleGridY));
        States[kDirection_Left] = can(Column != 0);
        States[kDirection_Right] = can(Column < static_cast<int64_t>(m_uActualGridX) - static_cast<int64_t>(m_uVisibleGridX));
    }
    for (int32_t d = 0; d < kDirectionCount; ++d) {
        // A topic hears about a change of state only, unless a forced update asks for it to be
        // told again.
        if (!HasTopic(m_Topics[d]) || (States[d] == m_Indicators[d] && !m_bForce)) continue;
        m_Indicators[d] = States[d];
        Gui::UserEventImpl Tell(States[d] == kIndicator_CanScroll ? kGuiEvent_ShowButton : kGuiEvent_HideButton, this, 0);
        Gui::ChatImpl::Send(m_Topics[d], &Tell);
    }
}

void FeScrollParent::LinkVisibleNeighbours()
{
    const auto visibleId = [this](int32_t Column, int32_t Row) {
        const int32_t Index = FindEntry(Column, Row);
        const FeScrollChildImpl* Entry = Index < 0 ? nullptr : EntryAt(Index);
        // In page mode focus may not leave the visible page, so neighbours outside it are cut off.
        // The test uses the distance the entry itself reports, so a speech bank entry without a
        // bank is not linked to.
        return Entry && Entry->GetViewDistance() == 0 ? Entry->GetId() : Gui::Hash::kSeed;
    };
    const int32_t Count = std::min(GetCount(), LaidOutCount());
    for (int32_t i = 0; i < Count; ++i) {
        const Cell& At = m_Cells[static_cast<size_t>(i)];
        Gui::NavEntry& Entry = GetNavMap().FindOrAdd(GetChild(i)->GetId());
        Entry.Links[Gui::kNavLink_Left] = visibleId(At.Column - 1, At.Row);
        Entry.Links[Gui::kNavLink_Right] = visibleId(At.Column + 1, At.Row);
        Entry.Links[Gui::kNavLink_Up] = visibleId(At.Column, At.Row - 1);
        Entry.Links[Gui::kNavLink_Down] = visibleId(At.Column, At.Row + 1);
    }
}

void FeScrollParent::MakeCellVisible(float Column, float Row)
{
    // Written as a negated range, the test also turns away values that are not numbers. An empty
    // grid fails it too, so the divisions below never meet a visible count of 0.
    if (!(Column >= 0.0f && Column < static_cast<float>(m_uActualGridX))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "fGridPosX>=0 && fGridPosX<m_uActualGridX && \"The X grid position is out of bounds\"");
        return;
    }
    if (!(Row >= 0.0f && Row < static_cast<float>(m_uActualGridY))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "fGridPosY>=0 && fGridPosY<m_uActualGridY && \"The Y grid position is out of bounds\"");
        return;
    }
    const Gui::Vector2 Before = m_TargetScroll;
    const auto visibleX = static_cast<float>(m_uVisibleGridX);
    const auto visibleY = static_cast<float>(m_uVisibleGridY);
    // A cell already in the target window moves nothing. Otherwise the window goes to the start of
    // the page that holds the cell: with three visible, column 4 gives trunc(4 / 3) x 3 = 3.
    if (Column < m_TargetScroll.x || Column >= m_TargetScroll.x + visibleX)
        m_TargetScroll.x = std::trunc(Column / visibleX) * visibleX;
    if (Row < m_TargetScroll.y || Row >= m_TargetScroll.y + visibleY)
        m_TargetScroll.y = std::trunc(Row / visibleY) * visibleY;
    const bool bChanged = m_TargetScroll.x != Before.x || m_TargetScroll.y != Before.y;
    if (bChanged || m_bForce) {
        if (m_bPageMode || m_bForce) {
            m_CurrentScroll = {JustOff(m_TargetScroll.x), JustOff(m_TargetScroll.y)};
            UpdateEntries();
            Gui::ScreenImpl::InvalidateLayout();
        }
        // The window glides (or, just off, snaps) at the next pumps.
        QueuePump();
    }
    // The force flag serves one call. It is cleared last because UpdateEntries above still needs
    // it to make the indicators speak again.
    m_bForce = false;
}

void FeScrollParent::Page(int32_t eDirection, int32_t User)
{
    // The cue sounds before the checks, so it is heard even when there is no page to turn to.
    FePlaySoundCue(kFeCue_HighlightShift);
    if (GetCount() == 0 || m_FocusedEntry < 0 || m_FocusedEntry >= LaidOutCount() || !AreAnyFlags(Gui::kBaseFlag_Shown))
        return;
    Cell Focus = m_Cells[static_cast<size_t>(m_FocusedEntry)];
    const auto Column = static_cast<int32_t>(m_TargetScroll.x);
    const auto Row = static_cast<int32_t>(m_TargetScroll.y);
    const auto VisibleX = static_cast<int32_t>(m_uVisibleGridX);
    const auto VisibleY = static_cast<int32_t>(m_uVisibleGridY);
    const auto GridX = static_cast<int32_t>(m_uActualGridX);
    const auto GridY = static_cast<int32_t>(m_uActualGridY);
    int32_t x = Column;
    int32_t y = Row;
    switch (eDirection) {
    case kDirection_Up:
        // Up and left step back by a whole window, stopping at 0. The focus takes the same row or
        // column, so it lands on the first line of the new page.
        if (VisibleY < GridY) y = Focus.Row = Row < VisibleY ? 0 : Row - VisibleY;
        break;
    case kDirection_Down:
        // Down aims at the last line of the next page. With three of ten rows visible and the
        // target at 3, it is 3 - 1 + 6 = 8; MakeCellVisible turns that into a scroll of 6 and the
        // focus goes to row 8. Near the end it stops at the last row.
        if (VisibleY < GridY) y = Focus.Row = std::min(Row - 1 + 2 * VisibleY, GridY - 1);
        break;
    case kDirection_Left:
        if (VisibleX < GridX) x = Focus.Column = Column < VisibleX ? 0 : Column - VisibleX;
        break;
    case kDirection_Right:
        if (VisibleX < GridX) x = Focus.Column = std::min(Column - 1 + 2 * VisibleX, GridX - 1);
        break;
    default:
        return;
    }
    int32_t NewFocus = FindEntry(Focus.Column, Focus.Row);
    // The aimed cell may lie in the unfilled end of the grid; the last entry then takes the focus.
    if (NewFocus < 0) NewFocus = LaidOutCount() - 1;
    if (static_cast<float>(x) == m_TargetScroll.x && static_cast<float>(y) == m_TargetScroll.y) return;
    // The window is turned before the focus is moved, so the newly focused cell already lies
    // within the target and does not start another scroll.
    MakeCellVisible(static_cast<float>(x), static_cast<float>(y));
    SetUserIndex(User, NewFocus);
    Gui::ScreenImpl::InvalidateLayout();
    m_FocusedEntry = NewFocus;
}

void FeScrollParent::Animate()
{
    // A focus request for the selected entry can set both scrolls, so it is dealt with before they
    // are compared.
    if (m_SelectedFocusUser != -1) ApplySelectedFocus();
    if (m_CurrentScroll.x == m_TargetScroll.x && m_CurrentScroll.y == m_TargetScroll.y) {
        m_bAnimating = false;
        return;
    }
    // The first step of a glide moves nothing: it only starts the clock.
    const float Dt = m_bAnimating ? kFrameSeconds : 0.0f;
    m_CurrentScroll = {StepTowards(m_CurrentScroll.x, m_TargetScroll.x, Dt),
                       StepTowards(m_CurrentScroll.y, m_TargetScroll.y, Dt)};
    Gui::ScreenImpl::InvalidateLayout();
    // A pump is queued for each further step. Once both axes have arrived none is queued, and the
    // glide ends at the comparison above.
    QueuePump();
    m_bAnimating = true;
}

// ---- Focus -------------------------------------------------------------------------------------

void FeScrollParent::ApplyDefaultFocus()
{
    if (m_FocusedEntry >= 0 || GetCount() == 0) return;
    const auto Column = static_cast<int32_t>(m_TargetScroll.x);
    // The default is the lowest visible entry of the first visible column. With three of ten rows
    // visible and the target at 3, it is row 5; when all rows fit, it is the last row. If that
    // cell is empty the first entry is taken. The request stays pending while the list is empty.
    const int32_t Row = m_uVisibleGridY < m_uActualGridY
                            ? static_cast<int32_t>(m_TargetScroll.y) - 1 + static_cast<int32_t>(m_uVisibleGridY)
                            : static_cast<int32_t>(m_uActualGridY) - 1;
    const int32_t Found = FindEntry(Column, Row);
    m_FocusedEntry = Found < 0 ? 0 : Found;
    SetUserIndex(m_DefaultFocusUser, m_FocusedEntry);
    m_DefaultFocusUser = -1;
}

void FeScrollParent::ApplySelectedFocus()
{
    if (m_FocusedEntry >= 0) return;
    const int32_t Count = std::min(GetCount(), LaidOutCount());
    for (int32_t i = 0; i < Count; ++i) {
        const FeScrollChildImpl* Entry = EntryAt(i);
        if (!Entry || !Entry->IsSelected()) continue;
        // The search goes on after a match, so with several selected entries the last one keeps
        // the focus.
        m_FocusedEntry = i;
        SetUserIndex(m_SelectedFocusUser, i);
        const Cell& At = m_Cells[static_cast<size_t>(i)];
        const auto centre = [](int32_t Cell, uint32_t Visible, uint32_t Grid) {
            const int64_t Highest = static_cast<int64_t>(Grid) - static_cast<int64_t>(Visible);
            return static_cast<float>(std::max<int64_t>(std::min<int64_t>(Cell - Visible / 2, Highest), 0));
        };
        m_TargetScroll = {centre(At.Column, m_uVisibleGridX, m_uActualGridX), centre(At.Row, m_uVisibleGridY, m_uActualGridY)};
        // Setting both scrolls alike makes the window appear at its place at once, without a
        // glide.
        m_CurrentScroll = m_TargetScroll;
    }
    // The request is used up even if no entry was selected; it is not tried again when one is
    // selected later.
    m_SelectedFocusUser = -1;
    UpdateIndicators();
}

bool FeScrollParent::SelectByValue(int32_t User, int32_t Value, bool bForce)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const FeScrollChildImpl* Entry = EntryAt(i);
        if (!Entry || Entry->GetValue() != Value) continue;
        // This moves the user's focus to the first entry with the value and leaves the selected
        // flags alone. The force flag waits for the next MakeCellVisible, which then jumps instead
        // of gliding.
        SetUserIndex(User, i);
        m_bForce = bForce;
        return true;
    }
    return false;
}

bool FeScrollParent::IsFirstFocused() const
{
    // The first test is needed because an unfocused list and an empty grid both give -1 and would
    // compare equal.
    return m_FocusedEntry >= 0 && m_FocusedEntry == FindEntry(0, 0);
}

// ---- Drawing and events ------------------------------------------------------------------------

int32_t FeScrollParent::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    // Positions and scales must be current before the children's layouts are composed below.
    UpdateEntries();
    BaseItemImpl::Draw(Order, Transform);
    const bool bShown = AreAnyFlags(Gui::kBaseFlag_Shown);
    if (!bShown) {
        Unload();
    } else {
        const auto drawChild = [&](int32_t i) {
            Order = GetChild(i)->Draw(Order, Gui::ChildLayout::Compose(Transform, *GetLayout(i)));
        };
        // The focused entry is drawn after the others, so it lies over its neighbours where they
        // overlap.
        for (int32_t i = 0; i < GetCount(); ++i)
            if (i != m_FocusedEntry) drawChild(i);
        if (m_FocusedEntry >= 0 && m_FocusedEntry < GetCount()) drawChild(m_FocusedEntry);
    }
    // A list that has just been hidden gets no indicator update from UpdateEntries, which leaves
    // early, so the change is announced here.
    if (bShown != m_bDrawnAsShown) {
        m_bDrawnAsShown = bShown;
        UpdateIndicators();
    }
    return Order;
}

bool FeScrollParent::HandleEvent(Gui::BaseEventImpl* Event)
{
    switch (Event->GetKind()) {
    case Gui::kEvent_Pump:
        Animate();
        return true;
    case Gui::kEvent_PointerArrived:
        // Without pointer mode an arriving pointer is swallowed, so a resting pointer does not
        // disturb navigation by keys or pad. Moving it turns the mode on, navigating turns it off.
        if (!FeIsPointerMode()) return true;
        break;
    case Gui::kEvent_PointerMoved:
        FeSetPointerMode(true);
        break;
    case Gui::kEvent_InputPressed: {
        if (!Event->IsKindOf(Gui::InputEventImpl::g_TypeId)) break;
        const auto* Input = static_cast<const Gui::InputEventImpl*>(Event);
        // The index is passed to Page as the direction, so the channels must stand in the order of
        // the direction values. A direction without a topic does not page, and its press goes on
        // to the form.
        static constexpr FeNavigationChannel c_PageChannels[kDirectionCount] = {
            kFeChannel_NavigatePageUp, kFeChannel_NavigatePageDown, kFeChannel_Prior, kFeChannel_Next};
        for (int32_t d = 0; d < kDirectionCount; ++d) {
            if (Input->GetChannel() != FeGetNavigationChannel(c_PageChannels[d])) continue;
            if (!HasTopic(m_Topics[d])) break;
            Page(d, Input->GetUser());
            return true;
        }
        break;
    }
    case Gui::kEvent_FocusOffered:
        return true;
    case Gui::kEvent_NavigateUp:
    case Gui::kEvent_NavigateDown:
    case Gui::kEvent_NavigateLeft:
    case Gui::kEvent_NavigateRight:
        FeSetPointerMode(false);
        break;
    case Gui::kEvent_Chat: {
        if (!Event->IsKindOf(Gui::ChatEventImpl::g_TypeId)) return true;
        const auto* Chat = static_cast<const Gui::ChatEventImpl*>(Event);
        // The chat data is read as an event, so whoever sends on these topics must pass one. The
        // list sends its own show and hide messages on them too; the kind check drops those should
        // they come back.
        const auto* Inner = static_cast<const Gui::BaseEventImpl*>(Chat->GetData());
        if (!Inner || Inner->GetKind() != kGuiEvent_TopicActivated) return true;
        const int32_t User =
            Inner->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(Inner)->GetUser() : -1;
        for (int32_t d = 0; d < kDirectionCount; ++d) {
            // The first direction with the topic wins, so a topic given to two directions pages
            // once, not twice.
            if (m_Topics[d] != Chat->GetTopic()) continue;
            Page(d, User);
            break;
        }
        return true;
    }
    case kGuiEvent_ScrollChildFocused: {
        if (!Event->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return true;
        Gui::BaseItemImpl* Item = static_cast<const Gui::ItemEventImpl*>(Event)->GetItem();
        // The event may concern an item deeper down or in another list; only a direct child has a
        // cell here.
        if (!Item || !Item->IsKindOf(FeScrollChildImpl::g_TypeId) || IndexOf(Item) < 0) return true;
        const auto* Entry = static_cast<const FeScrollChildImpl*>(Item);
        // An entry the list has not placed yet has no cell to show.
        if (Entry->GetGridX() < 0 || Entry->GetGridY() < 0) return true;
        // In page mode focus never moves the window; that is left to Page. The focused index is
        // then looked up through the entry's cell.
        if (!m_bPageMode) MakeCellVisible(static_cast<float>(Entry->GetGridX()), static_cast<float>(Entry->GetGridY()));
        m_FocusedEntry = FindEntry(Entry->GetGridX(), Entry->GetGridY());
        return true;
    }
    default:
        break;
    }
    return FormItemImpl::HandleEvent(Event);
}

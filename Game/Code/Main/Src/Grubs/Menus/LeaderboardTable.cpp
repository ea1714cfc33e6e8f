/*
 * Turns a leaderboard answer into plain rows and works out which row each of the screen's items
 * shows and where it stands. Read fills the rows once, and the scroll and page methods then move
 * only the whole-number top row. Animate steps the fractional position after it, and RowOfSlot and
 * PlaceSlot both work from that position, so the pair must be asked at the same step to agree. The
 * free functions at the end turn names, ranks and values into text.
 */
#include "Grubs/Menus/LeaderboardTable.h"

#include "Grubs/Gui/GuiFlowItemImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

void LeaderboardTable::Read(const QelPlatform::DataPage& answer)
{
    Clear();
    uint32_t uNumRows = 0;
    answer.Get("NumRows", uNumRows);
    answer.Get("Leaderboard", m_Board);
    answer.Get("MessageIdent", m_Message);
    std::vector<QelPlatform::DataPage> rows;
    answer.ReadDocket("Rows", rows);
    // A count beyond the list would index past it: only the rows that came are shown.
    const size_t uRows = std::min<size_t>(uNumRows, rows.size());
    m_Rows.resize(uRows);
    for (size_t r = 0; r < uRows; ++r) {
        LeaderboardRow& row = m_Rows[r];
        rows[r].Get("GamerCode", row.uGamerCode);
        rows[r].Get("GamerName", row.name);
        uint32_t uRank = 0;
        rows[r].Get("Rank", uRank);
        // The rank arrives unsigned: without the cap, one above INT32_MAX would turn negative in
        // the cast.
        row.nRank = static_cast<int32_t>(std::min<uint32_t>(uRank, INT32_MAX));
        std::vector<QelPlatform::DataPage> columns;
        // A row without columns still keeps its place, with the column fields at their defaults.
        if (!rows[r].ReadDocket("Columns", columns) || columns.empty()) continue;
        row.bHasColumn = true;
        columns[0].Get("ColumnName", row.column);
        columns[0].Get("Value", row.nValue);
    }
}

void LeaderboardTable::Clear()
{
    m_Rows.clear();
    m_Board = "";
    m_Message = "";
    m_Scroll = RoundResults::PanelScroll();
}

const LeaderboardRow* LeaderboardTable::RowAt(int32_t nRow) const
{
    if (nRow < 0 || nRow >= GetNumRows()) return nullptr;
    return &m_Rows[static_cast<size_t>(nRow)];
}

void LeaderboardTable::ShowFromTop()
{
    m_Scroll.nTopRow = 0;
    m_Scroll.fPos = 0.0f;
}

int32_t LeaderboardTable::LastTopRow() const
{
    // 20 rows give 12, so the last view shows rows 12 to 19; 5 rows give -3, raised to 0.
    return std::max(0, GetNumRows() - kPageRows);
}

// Searches from the end, so the last match wins. Only the target moves, and the position glides
// there through Animate. With 20 rows, row 10 puts the top at 7, while row 18 would ask for 15 and
// gets 12.
bool LeaderboardTable::CentreOn(uint64_t uGamerCode)
{
    // Names repeat and their hashes collide: the player's row is the one with the player's code.
    for (int32_t i = GetNumRows() - 1; i >= 0; --i) {
        if (m_Rows[static_cast<size_t>(i)].uGamerCode != uGamerCode) continue;
        // With fewer rows than a view the view stays at the top.
        m_Scroll.nTopRow = std::clamp(i - kOwnRowOffset, 0, LastTopRow());
        return true;
    }
    return false;
}

bool LeaderboardTable::ScrollDown()
{
    // With fewer than 8 rows the limit is negative, so even a top row of 0 is refused.
    if (m_Scroll.nTopRow >= GetNumRows() - kPageRows) return false;
    ++m_Scroll.nTopRow;
    return true;
}

bool LeaderboardTable::ScrollUp()
{
    if (m_Scroll.nTopRow <= 0) return false;
    --m_Scroll.nTopRow;
    return true;
}

bool LeaderboardTable::PageDown()
{
    if (m_Scroll.nTopRow >= GetNumRows() - kPageRows) return false;
    // The check above has made the limit positive. With 20 rows a page down from 6 stops at 12,
    // not 14.
    m_Scroll.nTopRow = std::min(m_Scroll.nTopRow + kPageRows, GetNumRows() - kPageRows);
    return true;
}

bool LeaderboardTable::PageUp()
{
    if (m_Scroll.nTopRow < 1) return false;
    m_Scroll.nTopRow = std::max(m_Scroll.nTopRow - kPageRows, 0);
    return true;
}

bool LeaderboardTable::Animate()
{
    return RoundResults::StepScroll(m_Scroll);
}

int32_t LeaderboardTable::RowOfSlot(int32_t nSlot) const
{
    // At position 2.25 slot 0 shows row 2 and slot 8 shows row 10.
    return static_cast<int32_t>(std::floor(m_Scroll.fPos)) + nSlot;
}

LeaderboardSlotPlacement LeaderboardTable::PlaceSlot(int32_t nSlot,
                                                     const std::array<LeaderboardSlotLayout, kSlots>& layouts) const
{
    // The fraction of a row already scrolled: 0.25 at position 2.25.
    const float t = m_Scroll.fPos - std::floor(m_Scroll.fPos);
    LeaderboardSlotPlacement place;
    if (nSlot <= 0) {
        // The top row folds away upwards as the next one takes its place.
        const LeaderboardSlotLayout& first = layouts[0];
        place.x = first.x;
        // Halfway, with a height of 40, the item is moved by 10 and drawn at half its height.
        place.y = first.y + first.h * t * 0.5f;
        place.fScaleY = 1.0f - t;
    } else if (nSlot < kSlots - 1) {
        const LeaderboardSlotLayout& own = layouts[static_cast<size_t>(nSlot)];
        const LeaderboardSlotLayout& above = layouts[static_cast<size_t>(nSlot - 1)];
        // Each middle slot slides to the place of the slot above. As t passes from nearly 1 to 0,
        // RowOfSlot moves on by one, so a row carries on from where it stood instead of jumping.
        place.x = (1.0f - t) * own.x + t * above.x;
        place.y = (1.0f - t) * own.y + t * above.y;
    } else {
        // The ninth row unfolds in the last row's place.
        const LeaderboardSlotLayout& last = layouts[kSlots - 2];
        place.bShown = t >= 0.01f;
        place.x = last.x;
        place.y = last.y - last.h * (1.0f - t) * 0.5f;
        place.fScaleY = t;
    }
    return place;
}

XString LeaderboardNameText(const XString& name, bool bMarkupItem)
{
    XString text = name;
    if (bMarkupItem) Gui::FlowItemImpl::StripTags(text);
    return text;
}

const char* FormatLeaderboardRank(int32_t nRank, char (&acOut)[32])
{
    // The width is a minimum: 7 gives "0007" and 12345 keeps all its digits. The array reference
    // makes sizeof the full 32 bytes.
    std::snprintf(acOut, sizeof acOut, "%04d", nRank);
    return acOut;
}

const char* FormatLeaderboardValue(int32_t nValue, bool bTime, char (&acOut)[32])
{
    if (!bTime) {
        std::snprintf(acOut, sizeof acOut, "%06d", nValue);
        return acOut;
    }
    // 83456 ms gives "01:23.45": the last digit is cut off, not rounded. Minutes are not wrapped
    // into hours.
    std::snprintf(acOut, sizeof acOut, "%02d:%02d.%02d", nValue / 60000, (nValue / 1000) % 60, (nValue / 10) % 100);
    return acOut;
}

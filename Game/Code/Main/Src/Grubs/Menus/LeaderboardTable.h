#pragma once
// The rows of one leaderboard read as the leaderboards screen shows them: the answer page read
// once into plain rows (the board's name, its no-rows message, each row's gamer code, name, rank
// and first column), the view's top row (the scroll target) and the animated scroll position that
// glides towards it, and where each of the nine row items stands as the view slides.
//
// The answer is outside input: its "NumRows" is believed only as far as its "Rows" list goes, and
// no row outside the list is ever handed out. Names are kept as the board gave them; the screen
// shows them as text, never as a format. Main thread only.

#include "Grubs/Flow/RoundResults.h"

#include "QelPlatform/DataPage.h"

#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <vector>

struct LeaderboardRow
{
    uint64_t uGamerCode = 0;
    XString name;
    int32_t nRank = 0;
    // The first column; bHasColumn false for a row without columns.
    bool bHasColumn = false;
    XString column;
    int32_t nValue = 0;
};

// A row item's layout in its parent as the screen opened: position, then size.
struct LeaderboardSlotLayout
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Where a row item stands for a fractional scroll position.
struct LeaderboardSlotPlacement
{
    bool bShown = true;
    float x = 0.0f;
    float y = 0.0f;
    float fScaleY = 1.0f;
};

class LeaderboardTable
{
public:
    // Row items on the screen, and the rows a full view holds (the ninth slides in).
    static constexpr int32_t kSlots = 9;
    static constexpr int32_t kPageRows = 8;
    // The player's row is shown this many rows below the top.
    static constexpr int32_t kOwnRowOffset = 3;

    // Takes the answer page (a read's first result); a null page reads as a board without rows.
    void Read(const QelPlatform::DataPage& answer);
    // No rows, no board, the view at the top.
    void Clear();

    int32_t GetNumRows() const { return static_cast<int32_t>(m_Rows.size()); }
    // Null outside the rows.
    const LeaderboardRow* RowAt(int32_t nRow) const;
    const XString& GetBoard() const { return m_Board; }
    const XString& GetMessage() const { return m_Message; }
    bool IsEmpty() const { return m_Rows.empty(); }

    // ---- The view --------------------------------------------------------------------------
    int32_t GetTopRow() const { return m_Scroll.nTopRow; }
    float GetPosition() const { return m_Scroll.fPos; }
    float GetSpeed() const { return m_Scroll.fVel; }
    // The top row and the position at 0 at once.
    void ShowFromTop();
    // Puts the row of the gamer fourth (within the rows a view can start at); false, leaving the
    // view, when no row has the code. The last such row counts.
    bool CentreOn(uint64_t uGamerCode);
    // Each answers whether the top row moved.
    bool ScrollDown();
    bool ScrollUp();
    bool PageDown();
    bool PageUp();
    // One step of the glide towards the top row; false once it is there (exactly).
    bool Animate();
    // Whether there are more rows than a view holds (the arrows show only then).
    bool HasMoreThanAView() const { return GetNumRows() > kPageRows; }
    bool CanScrollUp() const { return m_Scroll.nTopRow > 0; }
    bool CanScrollDown() const { return m_Scroll.nTopRow < LastTopRow(); }

    // The data row slot k shows at the current position (it may lie outside the rows).
    int32_t RowOfSlot(int32_t nSlot) const;
    // Slot k's place for the position's fraction, from the slots' own layouts.
    LeaderboardSlotPlacement PlaceSlot(int32_t nSlot, const std::array<LeaderboardSlotLayout, kSlots>& layouts) const;

private:
    int32_t LastTopRow() const;

    std::vector<LeaderboardRow> m_Rows;
    XString m_Board;
    XString m_Message;
    RoundResults::PanelScroll m_Scroll;
};

// A player's name as a text item shows it: as given, or for an item that reads markup (a flow
// item) without its markup tags, so a board's name never builds items.
XString LeaderboardNameText(const XString& name, bool bMarkupItem);
// "%04d" of the rank into the buffer; answers it.
const char* FormatLeaderboardRank(int32_t nRank, char (&acOut)[32]);
// The value as a board shows it: "%06d", or for a time in milliseconds "mm:ss.hh".
const char* FormatLeaderboardValue(int32_t nValue, bool bTime, char (&acOut)[32]);

#pragma once
// The fewest line breaks the rest of a flow book needs from a partial layout: the flow layout's
// search leaves out every partial layout whose cost so far plus the least its finish can add is
// above the cost of a complete layout it already knows.
//
// Only breaks at spaces count (each costs more than 10,000); the lines a paragraph or page starts
// cost next to nothing and reset the line here. Between them the words and items without a space
// between them make runs that share a line, and lines are filled as far as they go: filling each
// line as far as it goes needs the fewest lines. Every line is taken as wide as the widest one the
// flow can have and a little more, so that the count stays below that of every finish the search
// can make, however its sums round.
//
// Page breaks the text's page tags do not make cost as much again: a line holding a word or item
// with a width is at least as tall as the least such one, so a page holds at most so many of them,
// and the lines each stretch between page tags needs (counted as above) take at least so many
// pages.

#include "Grubs/Gui/GuiFlowLayout.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Gui {

class FlowFinishBound
{
public:
    // A finish that fits no line.
    static constexpr int32_t kNoFinish = INT32_MAX;

    // Atoms measured; Width the widest line the flow can have, Height its height and TopWidth the
    // widest line at the top of a page, where the first words of the text and of each page tag
    // go. A width that is no finite number, or a negative one, gives the bound 0 everywhere, but
    // for a word or item taller than the flow, which no page can take.
    FlowFinishBound(const std::vector<FlowAtom>& Atoms, float Width, float Height,
                    float TopWidth = std::numeric_limits<float>::infinity());

    // The fewest breaks at spaces that laying out the atoms from Atom on needs, the current line
    // already holding Used; kNoFinish when a run of words fits no line or a word no page. 0 at the
    // end (Atom < 0).
    int32_t Breaks(int32_t Atom, float Used) const;
    // The fewest page breaks but those of page tags that laying out the atoms from Atom on needs,
    // the current line's top at Top; 0 where the words and items give no least height.
    int32_t PageBreaks(int32_t Atom, float Used, float Top) const;
    // The width of the run of words and items that Atom starts (0 when a space follows it).
    float RunWidth(int32_t Atom) const;
    // The tallest word or item from Atom to the end of its paragraph.
    float TallestToParagraphEnd(int32_t Atom) const { return Atom < 0 ? 0.0f : m_Tallest[size_t(Atom)]; }
    // The tallest word or item from Atom to the next space, paragraph or page.
    float RunHeight(int32_t Atom) const { return Atom < 0 ? 0.0f : m_RunTallest[size_t(Atom)]; }

private:
    struct Run
    {
        double Start = 0.0;  // the width of the atoms before its first, counted from the book's start
        double End = 0.0;    // ... and before the atom after its last
        int32_t First = 0;
        int32_t LastInSegment = 0;  // the last run of its paragraph
        int32_t Stretch = 0;        // the page tags before it
    };
    // Where a run of a line holding atoms from Start on must end at the latest: the index of the
    // last run of [From, Last] ending within the width, From - 1 when none does.
    int32_t LastFitting(int32_t From, int32_t Last, double Start) const;
    int32_t BreaksFromRun(int32_t From) const;
    int32_t LinesFromRun(int32_t From) const;
    // The lines from a new line starting with the run to the end of the stretch, 0 for a run of
    // another stretch or none.
    int32_t LinesInStretch(int32_t Run, int32_t Stretch) const;
    // The lines from the current line on to the end of Atom's stretch.
    int32_t LinesToStretchEnd(int32_t Atom, float Used) const;
    void BoundPages(const std::vector<FlowAtom>& Atoms, float Height);

    bool m_bBounded = false;
    int32_t m_LastTooTall = -1;  // the last word or item taller than the flow
    int32_t m_LastTooWide = -1;  // the last atom a run too wide for the top of a page starts
    double m_Limit = 0.0;
    std::vector<double> m_Pos;          // by atom: the width of the atoms before it
    std::vector<int32_t> m_NextRun;     // by atom: the run it is in or that follows it in its paragraph, -1 none
    std::vector<uint8_t> m_InRun;       // by atom: no space lies between it and that run
    std::vector<int32_t> m_LaterRun;    // by atom: the first run after its paragraph
    std::vector<float> m_Tallest;
    std::vector<float> m_RunTallest;
    std::vector<Run> m_Runs;
    std::vector<int32_t> m_Breaks;      // by run: the breaks from a new line starting with it
    // Pages: the least height of a line that holds a run (0 for no page bound), the most such
    // lines a page holds, the room left for float sums that round.
    double m_LineLeast = 0.0;
    double m_PageLines = 0.0;
    double m_PageSlack = 0.0;
    std::vector<int32_t> m_Stretch;     // by atom: the page tags before it
    std::vector<int32_t> m_Lines;       // by run: the lines from a new line starting with it
    std::vector<int32_t> m_PagesAfter;  // by stretch: the page breaks the later stretches need
    std::vector<int32_t> m_StretchLines;  // by stretch: its lines, from its first run on
};

}  // namespace Gui

#include "Grubs/Gui/GuiFlowFinishBound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool GuiFlowBoundMeasured(const Gui::FlowAtom& Atom)
{
    return std::isfinite(Atom.Width) && Atom.Width >= 0.0f;
}

int32_t GuiFlowBoundOneMore(int32_t Breaks)
{
    return Breaks == Gui::FlowFinishBound::kNoFinish ? Breaks : Breaks + 1;
}

}  // namespace

namespace Gui {

FlowFinishBound::FlowFinishBound(const std::vector<FlowAtom>& Atoms, float Width, float Height, float TopWidth)
{
    const size_t n = Atoms.size();
    m_bBounded = std::isfinite(Width) && Width >= 0.0f;
    // The sums of a line's widths round in floats, 1 in 2^24 an addition: a line of tens of
    // thousands of atoms can come out some thousandths short of its exact sum.
    m_Limit = double(Width) + double(Width) / 128.0 + 1.0 / 1024.0;
    m_Pos.assign(n + 1, 0.0);
    double Pos = 0.0;
    int32_t Font = -1;
    bool bSpaced = true;  // a space, paragraph or page since the last word or item that has a width
    std::vector<int32_t> TopRuns;  // the runs that start the text and each page tag's words
    size_t SegmentRuns = 0;
    int32_t Stretch = 0;
    const auto EndSegment = [this, &SegmentRuns] {
        for (size_t r = SegmentRuns; r < m_Runs.size(); ++r) m_Runs[r].LastInSegment = int32_t(m_Runs.size()) - 1;
        SegmentRuns = m_Runs.size();
    };
    for (size_t k = 0; k < n; ++k) {
        const FlowAtom& Atom = Atoms[k];
        m_Pos[k] = Pos;
        switch (Atom.Type) {
        case kAtom_Space:
            Pos += Font >= 0 ? Atoms[size_t(Font)].NormalSpace : 0;
            bSpaced = true;
            break;
        case kAtom_Font:
            Font = int32_t(k);
            break;
        case kAtom_Para:
        case kAtom_Page:
            bSpaced = true;
            EndSegment();
            if (Atom.Type == kAtom_Page) ++Stretch;
            break;
        case kAtom_Word:
        case kAtom_Item:
            if (Atom.Height > Height) m_LastTooTall = int32_t(k);
            m_bBounded = m_bBounded && GuiFlowBoundMeasured(Atom);
            if (!(Atom.Width > 0.0f)) break;
            if (bSpaced && (m_Runs.empty() || m_Runs.back().Stretch != Stretch)) TopRuns.push_back(int32_t(m_Runs.size()));
            if (bSpaced) m_Runs.push_back({Pos, Pos, int32_t(k), 0, Stretch});
            bSpaced = false;
            Pos += Atom.Width;
            m_Runs.back().End = Pos;
            break;
        default:
            break;
        }
    }
    m_Pos[n] = Pos;
    EndSegment();
    const double TopLimit = double(TopWidth) + std::fabs(double(Width)) / 128.0 + 1.0 / 1024.0;
    for (int32_t r : TopRuns) {
        const Run& R = m_Runs[size_t(r)];
        if (R.End - R.Start > TopLimit) m_LastTooWide = R.First;
    }

    const int32_t nRuns = int32_t(m_Runs.size());
    m_NextRun.assign(n, -1);
    m_InRun.assign(n, 0);
    m_LaterRun.assign(n, nRuns);
    m_Tallest.assign(n, 0.0f);
    m_RunTallest.assign(n, 0.0f);
    int32_t Next = -1;
    bool bInRun = false;
    int32_t Later = nRuns;
    int32_t FirstAfter = nRuns;  // the first run starting after the atom at hand
    float Tallest = 0.0f;
    float RunTallest = 0.0f;
    int32_t Run = nRuns - 1;
    for (size_t k = n; k-- > 0;) {
        const FlowAtom& Atom = Atoms[k];
        while (Run >= 0 && m_Runs[size_t(Run)].First > int32_t(k)) --Run;
        const bool bWidth = (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) && Atom.Width > 0.0f;
        if (Atom.Type == kAtom_Para || Atom.Type == kAtom_Page) {
            Next = -1;
            bInRun = false;
            Later = FirstAfter;
            Tallest = 0.0f;
        } else if (bWidth) {
            Next = Run;
            bInRun = true;
        } else if (Atom.Type == kAtom_Space) {
            bInRun = false;
        }
        if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) {
            Tallest = std::max(Tallest, Atom.Height);
            RunTallest = std::max(RunTallest, Atom.Height);
        } else if (Atom.Type == kAtom_Space || Atom.Type == kAtom_Para || Atom.Type == kAtom_Page) {
            RunTallest = 0.0f;
        }
        m_RunTallest[k] = RunTallest;
        m_NextRun[k] = Next;
        m_InRun[k] = bInRun;
        m_LaterRun[k] = Later;
        m_Tallest[k] = Tallest;
        if (bWidth && m_Runs[size_t(Run)].First == int32_t(k)) FirstAfter = Run;
    }

    m_Breaks.assign(size_t(nRuns), 0);
    for (int32_t r = nRuns - 1; r >= 0; --r) m_Breaks[size_t(r)] = BreaksFromRun(r);
    if (m_bBounded) BoundPages(Atoms, Height);
}

// Every line holding a run spans at least the least height of the words and items with a width
// (a word's line reaches down by its height), and the lines of a page do not overlap. The page is
// taken a little taller than it is, for the lines' float sums. Heights so small that a line could
// round to none give no bound, nor do heights that are no positive numbers.
void FlowFinishBound::BoundPages(const std::vector<FlowAtom>& Atoms, float Height)
{
    double Least = std::numeric_limits<double>::infinity();
    for (const FlowAtom& Atom : Atoms) {
        if ((Atom.Type != kAtom_Word && Atom.Type != kAtom_Item) || !(Atom.Width > 0.0f)) continue;
        if (!std::isfinite(Atom.Height)) return;
        Least = std::min(Least, double(Atom.Height));
    }
    if (!std::isfinite(Height) || !(Height > 0.0f) || !(Least > double(Height) / 65536.0) || !std::isfinite(Least)) return;
    m_LineLeast = Least;
    m_PageSlack = double(Height) / 128.0;
    m_PageLines = std::max(1.0, std::floor((double(Height) + m_PageSlack) / Least));

    m_Stretch.assign(Atoms.size(), 0);
    int32_t Stretch = 0;
    for (size_t k = 0; k < Atoms.size(); ++k) {
        m_Stretch[k] = Stretch;
        if (Atoms[k].Type == kAtom_Page) ++Stretch;
    }
    const int32_t nRuns = int32_t(m_Runs.size());
    m_Lines.assign(size_t(nRuns), 0);
    for (int32_t r = nRuns - 1; r >= 0; --r) m_Lines[size_t(r)] = LinesFromRun(r);
    // A stretch of L lines takes at least L / m_PageLines pages; its first comes from its tag.
    m_PagesAfter.assign(size_t(Stretch) + 1, 0);
    m_StretchLines.assign(size_t(Stretch) + 1, 0);
    for (int32_t r = nRuns - 1; r >= 0; --r) m_StretchLines[size_t(m_Runs[size_t(r)].Stretch)] = m_Lines[size_t(r)];
    for (int32_t s = Stretch; s-- > 0;) {
        const double Pages = std::ceil(double(m_StretchLines[size_t(s) + 1]) / m_PageLines);
        m_PagesAfter[size_t(s)] = m_PagesAfter[size_t(s) + 1] + int32_t(std::max(0.0, Pages - 1.0));
    }
}

int32_t FlowFinishBound::LastFitting(int32_t From, int32_t Last, double Start) const
{
    const auto pFirst = m_Runs.begin() + From;
    const auto pEnd = m_Runs.begin() + Last + 1;
    const double Reach = Start + m_Limit;
    const auto pOver = std::upper_bound(pFirst, pEnd, Reach, [](double v, const Run& r) { return v < r.End; });
    return From + int32_t(pOver - pFirst) - 1;
}

// A new line starting with run From holds the runs up to the last that fits; the next line starts
// with the one after it.
int32_t FlowFinishBound::BreaksFromRun(int32_t From) const
{
    const Run& R = m_Runs[size_t(From)];
    const int32_t Last = LastFitting(From, R.LastInSegment, R.Start);
    if (Last < From) return kNoFinish;
    if (Last == R.LastInSegment) return Last + 1 < int32_t(m_Runs.size()) ? m_Breaks[size_t(Last) + 1] : 0;
    return GuiFlowBoundOneMore(m_Breaks[size_t(Last) + 1]);
}

// As BreaksFromRun, counting lines to the end of the run's stretch; a run that fits no line ends
// every finish, which Breaks tells, and counts none here.
int32_t FlowFinishBound::LinesFromRun(int32_t From) const
{
    const Run& R = m_Runs[size_t(From)];
    const int32_t Last = LastFitting(From, R.LastInSegment, R.Start);
    if (Last < From) return 0;
    return 1 + LinesInStretch(Last + 1, R.Stretch);
}

int32_t FlowFinishBound::LinesInStretch(int32_t Run, int32_t Stretch) const
{
    if (Run >= int32_t(m_Runs.size()) || m_Runs[size_t(Run)].Stretch != Stretch) return 0;
    return m_Lines[size_t(Run)];
}

int32_t FlowFinishBound::LinesToStretchEnd(int32_t Atom, float Used) const
{
    const size_t k = size_t(Atom);
    const int32_t Stretch = m_Stretch[k];
    const bool bUsed = Used > 0.0f;  // the line holds a run
    const int32_t From = m_NextRun[k];
    if (From < 0) return (bUsed ? 1 : 0) + LinesInStretch(m_LaterRun[k], Stretch);
    const Run& R = m_Runs[size_t(From)];
    const double Start = bUsed ? m_Pos[k] - double(Used) : std::max(m_Pos[k], R.Start);
    const int32_t Last = LastFitting(From, R.LastInSegment, Start);
    if (Last >= From) return 1 + (Last == R.LastInSegment ? LinesInStretch(m_LaterRun[k], Stretch) : m_Lines[size_t(Last) + 1]);
    if (m_InRun[k] || !bUsed) return 0;
    return 1 + m_Lines[size_t(From)];
}

int32_t FlowFinishBound::PageBreaks(int32_t Atom, float Used, float Top) const
{
    if (!(m_LineLeast > 0.0) || Atom < 0) return 0;
    const int32_t Stretch = m_Stretch[size_t(Atom)];
    // The current line and those below it on this page lie between its top and the bottom.
    const double Here = std::max(0.0, std::floor((double(Top) + m_PageSlack) / m_LineLeast));
    // Starting later in a stretch takes no more lines than starting at its first run, but for the
    // line at hand: where the page has room for those, the count is not needed.
    if (Here > double(m_StretchLines[size_t(Stretch)])) return m_PagesAfter[size_t(Stretch)];
    const double Lines = LinesToStretchEnd(Atom, Used);
    const double Pages = Lines > Here ? std::ceil((Lines - Here) / m_PageLines) : 0.0;
    return int32_t(Pages) + m_PagesAfter[size_t(Stretch)];
}

int32_t FlowFinishBound::Breaks(int32_t Atom, float Used) const
{
    if (Atom >= 0 && Atom <= m_LastTooTall) return kNoFinish;
    if (!m_bBounded || Atom < 0) return 0;
    if (Atom <= m_LastTooWide) return kNoFinish;
    const size_t k = size_t(Atom);
    const int32_t Later = m_LaterRun[k];
    const int32_t Rest = Later < int32_t(m_Runs.size()) ? m_Breaks[size_t(Later)] : 0;
    const int32_t From = m_NextRun[k];
    if (From < 0) return Rest;
    const Run& R = m_Runs[size_t(From)];
    // An empty line starts where its first word with a width does: spaces before it add nothing.
    const bool bUsed = Used > 0.0f;
    const double Start = bUsed ? m_Pos[k] - double(Used) : std::max(m_Pos[k], R.Start);
    const int32_t Last = LastFitting(From, R.LastInSegment, Start);
    if (Last >= From) return Last == R.LastInSegment ? Rest : GuiFlowBoundOneMore(m_Breaks[size_t(Last) + 1]);
    // The run at hand does not fit beside what the line holds: a space before it can break the
    // line, else nothing finishes.
    if (m_InRun[k] || !bUsed) return kNoFinish;
    return GuiFlowBoundOneMore(m_Breaks[size_t(From)]);
}

float FlowFinishBound::RunWidth(int32_t Atom) const
{
    if (Atom < 0) return 0.0f;
    const size_t k = size_t(Atom);
    const int32_t From = m_NextRun[k];
    if (From < 0 || !m_InRun[k]) return 0.0f;
    const Run& R = m_Runs[size_t(From)];
    return float(R.End - std::max(m_Pos[k], R.Start));
}

}  // namespace Gui

#include "Grubs/Gui/GuiFlowFinishBound.h"

#include <algorithm>
#include <cmath>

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

FlowFinishBound::FlowFinishBound(const std::vector<FlowAtom>& Atoms, float Width, float Height)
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
    size_t SegmentRuns = 0;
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
            break;
        case kAtom_Word:
        case kAtom_Item:
            if (Atom.Height > Height) m_LastTooTall = int32_t(k);
            m_bBounded = m_bBounded && GuiFlowBoundMeasured(Atom);
            if (!(Atom.Width > 0.0f)) break;
            if (bSpaced) m_Runs.push_back({Pos, Pos, int32_t(k), 0});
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

    const int32_t nRuns = int32_t(m_Runs.size());
    m_NextRun.assign(n, -1);
    m_InRun.assign(n, 0);
    m_LaterRun.assign(n, nRuns);
    m_Tallest.assign(n, 0.0f);
    int32_t Next = -1;
    bool bInRun = false;
    int32_t Later = nRuns;
    int32_t FirstAfter = nRuns;  // the first run starting after the atom at hand
    float Tallest = 0.0f;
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
        if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) Tallest = std::max(Tallest, Atom.Height);
        m_NextRun[k] = Next;
        m_InRun[k] = bInRun;
        m_LaterRun[k] = Later;
        m_Tallest[k] = Tallest;
        if (bWidth && m_Runs[size_t(Run)].First == int32_t(k)) FirstAfter = Run;
    }

    m_Breaks.assign(size_t(nRuns), 0);
    for (int32_t r = nRuns - 1; r >= 0; --r) m_Breaks[size_t(r)] = BreaksFromRun(r);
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

int32_t FlowFinishBound::Breaks(int32_t Atom, float Used) const
{
    if (Atom >= 0 && Atom <= m_LastTooTall) return kNoFinish;
    if (!m_bBounded || Atom < 0) return 0;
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

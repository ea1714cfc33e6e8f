#pragma once
// The landscape scans of circles and boxes. A circle's or a box's test against the landscape walks
// every column of its pixel footprint for the spans it meets; what it finds depends only on the
// footprint and the spans. A resting body tests the same footprint round after round and step
// after step, so each slot keeps its last two scans (the contact graph tests a body where it
// stands, the passes around it where it is headed): the count of samples and the three a hook
// reads (the first, the last and the middle one kept). A scan holds for the spans' revision it was
// made at (SpanArray::GetRevision), which every change to the spans replaces by one no spans had.
//
// A box's hook asks the landscape for its normal at the first and the last of its samples; a
// normal the land alone gives (one that is not degenerate, which would take the box's velocity)
// depends only on the sample's pixel and the landscape (its spans and its pixels' size, which
// gives the spans a new revision as well), so each slot keeps those two too, for the revision.
//
// Entries are made and recalled only while the step has the memo open.

#include "Grubs/Physics/PairTestState.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XMath/XVector2.h"

#include <cstdint>
#include <memory>

class LandscapeScanMemo
{
public:
    // A body's pixel footprint: its shape kind, first and last column, and two row numbers (a
    // circle's centre row and pixel radius, a box's first and last rows).
    struct Footprint
    {
        int32_t nKind;
        int64_t nLeft;
        int64_t nRight;
        int64_t nRowA;
        int64_t nRowB;
    };
    // The row numbers a scan answers for: a scan that met land answers for its footprint's own
    // rows only (OwnRows); one that met none, for every footprint of its kind and columns whose
    // rows lie in ranges that keep each column as clear of the spans it passed (the scans in
    // PairTests.cpp work them out).
    struct RowReach
    {
        int64_t nRowAFrom;
        int64_t nRowATo;
        int64_t nRowBFrom;
        int64_t nRowBTo;
    };
    static RowReach OwnRows(const Footprint& footprint)
    {
        return {footprint.nRowA, footprint.nRowA, footprint.nRowB, footprint.nRowB};
    }

    LandscapeScanMemo();

    // Entries are made and recalled only from Open until Close (the step).
    void Open() { m_bOpen = true; }
    void Close() { m_bOpen = false; }

    // Puts the slot's scan at this revision of the spans that answers for the footprint into the
    // pair's samples (the count written and the samples the hooks read); false when there is none.
    // Inline, as RecallNormal: every landscape test of a circle or a box asks, and most find
    // what they ask for.
    bool Recall(uint64_t uRevision, uint32_t uSlot, const Footprint& footprint, PairTestState& pair) const
    {
        if (!m_bOpen || uSlot >= AVATARS_MAX) return false;
        const Entry* pEntries = &m_pEntries[uSlot * kScansPerSlot];
        const Entry* pFound = nullptr;
        for (uint32_t i = 0; i < kScansPerSlot && !pFound; ++i) {
            if (pEntries[i].uRevision == uRevision && pEntries[i].Answers(footprint)) pFound = &pEntries[i];
        }
        if (!pFound) return false;
        const Entry& entry = *pFound;
        pair.m_nSamplesWritten = entry.uWritten;
        if (entry.uWritten == 0) return true;
        uint32_t indices[3];
        ChosenSamples(entry.uWritten, indices);
        for (uint32_t i = 0; i < 3; ++i) pair.m_Samples[indices[i]] = entry.samples[i];
        return true;
    }
    // Keeps the pair's samples as the slot's scan of the footprint at this revision, answering for
    // the rows of the reach.
    void Keep(uint64_t uRevision, uint32_t uSlot, const Footprint& footprint, const RowReach& reach, const PairTestState& pair);

    // The landscape's normal at the sample's pixel that the slot's hook keeps as its normal
    // uWhich (0 or 1) at this revision; false when there is none.
    bool RecallNormal(uint64_t uRevision, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample, XVector2f& vNormal) const
    {
        if (!m_bOpen || uSlot >= AVATARS_MAX || uWhich >= kNormalsPerSlot) return false;
        const NormalEntry& entry = m_pNormals[uSlot * kNormalsPerSlot + uWhich];
        if (entry.uRevision != uRevision || entry.nColumn != sample.nColumn || entry.nRow != sample.nRow) return false;
        vNormal = entry.vNormal;
        return true;
    }
    // Keeps a normal the land alone gave at the sample's pixel as the slot's normal uWhich.
    void KeepNormal(uint64_t uRevision, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample, const XVector2f& vNormal);

private:
    struct Entry
    {
        // Revision 0: never made (the spans' revisions start at 1).
        uint64_t uRevision = 0;
        int32_t nKind = 0;
        uint32_t uWritten = 0;
        int64_t nLeft = 0;
        int64_t nRight = 0;
        RowReach reach = {};
        // Samples [0], [n - 1] and [n / 2] of the n kept.
        PenetrationSample samples[3] = {};

        bool Answers(const Footprint& footprint) const
        {
            return nKind == footprint.nKind && nLeft == footprint.nLeft && nRight == footprint.nRight &&
                   reach.nRowAFrom <= footprint.nRowA && footprint.nRowA <= reach.nRowATo && reach.nRowBFrom <= footprint.nRowB &&
                   footprint.nRowB <= reach.nRowBTo;
        }
    };

    // A slot's scans: a new one takes the place of one that answers for its footprint, else of one
    // of another revision, else of the one not kept last.
    static constexpr uint32_t kScansPerSlot = 2;
    struct NormalEntry
    {
        uint64_t uRevision = 0;
        int32_t nColumn = 0;
        int32_t nRow = 0;
        XVector2f vNormal = {0.0f, 0.0f};
    };
    static constexpr uint32_t kNormalsPerSlot = 2;

    // The samples the hooks read of n kept: [0], [n - 1] and [n / 2].
    static void ChosenSamples(uint32_t uWritten, uint32_t (&indices)[3])
    {
        const uint32_t n = uWritten < kPenetrationSamplesMax ? uWritten : kPenetrationSamplesMax;
        indices[0] = 0;
        indices[1] = n - 1;
        indices[2] = n / 2;
    }

    bool m_bOpen = false;
    std::unique_ptr<Entry[]> m_pEntries;
    std::unique_ptr<uint8_t[]> m_pLastKept;
    std::unique_ptr<NormalEntry[]> m_pNormals;
};

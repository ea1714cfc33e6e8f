#pragma once
// The landscape scans of circles and boxes. A circle's or a box's test against the landscape walks
// every column of its pixel footprint for the spans it meets; what it finds depends only on the
// footprint and the spans. A resting body tests the same footprint round after round and step
// after step, so each slot keeps its last two scans (the contact graph tests a body where it
// stands, the passes around it where it is headed): the count of samples and the three a hook
// reads (the first, the last and the middle one kept). A scan holds for the spans' revision it was
// made at (SpanArray::GetRevision), which every change to the spans replaces by one no spans had.
//
// A footprint is the floors of four values a test works out from the body's pose (PairTests.cpp:
// columns, heights and a circle's pixel radius). A kept scan answers for every footprint whose
// floors lie in its four ranges, and is asked with the values themselves: the floor of v lies in
// [a, b] exactly where a <= v < b + 1 for a and b + 1 that a float holds, so a recall takes no
// conversion. Ranges are kept within +-2^24, where every integer is a float: a value beyond them
// is never answered, and its test scans.
//
// A circle found clear of the land without a scan (its rows end above every span of its columns)
// is kept apart from the slot's two scans, which it leaves in place, as the last such footprint,
// for the floors it answers for (its columns and radius, the centre heights the skyline allows).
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
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class LandscapeScanMemo
{
public:
    // The floors a kept scan answers for: value i's floor from nFrom[i] to nTo[i].
    struct FloorRanges
    {
        int64_t nFrom[4];
        int64_t nTo[4];
    };

    LandscapeScanMemo();

    // Entries are made and recalled only from Open until Close (the step).
    void Open() { m_bOpen = true; }
    void Close() { m_bOpen = false; }
    bool IsOpen() const { return m_bOpen; }

    // Puts the slot's scan of the kind (kAS_Circle, kAS_Box) at this revision of the spans that
    // answers for the values' floors into the pair's samples (the count written and the samples
    // the hooks read); false when there is none. Inline, as RecallNormal: every landscape test of
    // a circle or a box asks, and most find what they ask for. The scan found is asked first next
    // time: a slot's tests find the same scan in runs, and a first compare that fails in no
    // pattern the processor learns held the test up.
    bool Recall(uint64_t uRevision, uint32_t uSlot, int32_t nKind, const float (&values)[4], PairTestState& pair)
    {
        const uint32_t uIndex = IndexOf(uSlot, nKind);
        if (!m_bOpen || uIndex >= kKinds * AVATARS_MAX) return false;
        SlotScans& scans = m_pScans[uIndex];
        if (scans.uRevision != uRevision) return false;
        if (!scans.ranges[0].Answers(values)) {
            if (!scans.ranges[1].Answers(values)) {
                if (!scans.clear.Answers(values)) return false;
                pair.m_nSamplesWritten = 0;
                return true;
            }
            MoveToFirstPlace(uIndex);
        }
        const uint32_t uWritten = scans.uWritten[0];
        pair.m_nSamplesWritten = uWritten;
        if (uWritten == 0) return true;
        uint32_t indices[3];
        ChosenSamples(uWritten, indices);
        const PenetrationSample* pSamples = m_pSamples[uIndex * kScansPerSlot].samples;
        for (uint32_t i = 0; i < 3; ++i) pair.m_Samples[indices[i]] = pSamples[i];
        return true;
    }
    // Keeps the pair's samples as the slot's scan of the kind at this revision, answering for the
    // floors of the ranges.
    void Keep(uint64_t uRevision, uint32_t uSlot, int32_t nKind, const FloorRanges& ranges, const PairTestState& pair);
    // Keeps a footprint found clear of the land at this revision without a scan as the slot's
    // clear footprint of the kind, answering for the floors of the ranges.
    void KeepClear(uint64_t uRevision, uint32_t uSlot, int32_t nKind, const FloorRanges& ranges);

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
    // A slot keeps its circle's and its box's scans apart, so that a scan needs no kind; any other
    // kind is past the end.
    static constexpr uint32_t kKinds = 2;
    static uint32_t IndexOf(uint32_t uSlot, int32_t nKind)
    {
        const uint32_t uKind = static_cast<uint32_t>(nKind - kAS_Circle);
        return uKind < kKinds && uSlot < AVATARS_MAX ? uKind * AVATARS_MAX + uSlot : kKinds * AVATARS_MAX;
    }

    // A kept scan's ranges as the values they take in: v answers where fFrom <= v < fTo, lane by
    // lane. Not a number is answered by none; a scan that holds nothing, from +inf to -inf.
    struct ValueRanges
    {
        alignas(16) float fFrom[4] = {kNever, kNever, kNever, kNever};
        alignas(16) float fTo[4] = {-kNever, -kNever, -kNever, -kNever};

        bool Answers(const float (&values)[4]) const
        {
#if defined(__SSE2__)
            const __m128 v = _mm_loadu_ps(values);
            const __m128 in = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(fFrom), v), _mm_cmplt_ps(v, _mm_load_ps(fTo)));
            return _mm_movemask_ps(in) == 0xF;
#else
            for (uint32_t i = 0; i < 4; ++i) {
                if (!(fFrom[i] <= values[i] && values[i] < fTo[i])) return false;
            }
            return true;
#endif
        }
        // Bit for bit: a range holds neither not-a-number nor -0.
        bool IsSame(const ValueRanges& other) const { return std::memcmp(this, &other, sizeof(ValueRanges)) == 0; }
    };
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    // A slot's last two scans of one kind and its last clear footprint, of one revision of the
    // spans (0: none; the spans' revisions start at 1): what Recall compares, the first place
    // first. A new scan takes the place of one kept for the same floors, else of the one not kept
    // last; a new revision's first scan or clear footprint leaves the rest holding nothing.
    static constexpr uint32_t kScansPerSlot = 2;
    struct alignas(64) SlotScans
    {
        ValueRanges ranges[kScansPerSlot];
        uint64_t uRevision = 0;
        uint32_t uWritten[kScansPerSlot] = {};
        ValueRanges clear;
    };
    // The slot's scans, emptied for a revision they were not made at.
    SlotScans& ScansAt(uint32_t uIndex, uint64_t uRevision);
    // Samples [0], [n - 1] and [n / 2] of the n kept, apart from what Recall compares.
    struct KeptSamples
    {
        PenetrationSample samples[3] = {};
    };
    struct NormalEntry
    {
        uint64_t uRevision = 0;
        int32_t nColumn = 0;
        int32_t nRow = 0;
        XVector2f vNormal = {0.0f, 0.0f};
    };
    static constexpr uint32_t kNormalsPerSlot = 2;

    // Exchanges the slot's two scans (ranges, counts, samples and which was kept last), so that
    // the second is asked first.
    void MoveToFirstPlace(uint32_t uIndex)
    {
        SlotScans& scans = m_pScans[uIndex];
        std::swap(scans.ranges[0], scans.ranges[1]);
        std::swap(scans.uWritten[0], scans.uWritten[1]);
        std::swap(m_pSamples[uIndex * kScansPerSlot], m_pSamples[uIndex * kScansPerSlot + 1]);
        m_pLastKept[uIndex] ^= 1;
    }

    // The samples the hooks read of n kept: [0], [n - 1] and [n / 2].
    static void ChosenSamples(uint32_t uWritten, uint32_t (&indices)[3])
    {
        const uint32_t n = uWritten < kPenetrationSamplesMax ? uWritten : kPenetrationSamplesMax;
        indices[0] = 0;
        indices[1] = n - 1;
        indices[2] = n / 2;
    }

    bool m_bOpen = false;
    std::unique_ptr<SlotScans[]> m_pScans;
    std::unique_ptr<KeptSamples[]> m_pSamples;
    std::unique_ptr<uint8_t[]> m_pLastKept;
    std::unique_ptr<NormalEntry[]> m_pNormals;
};

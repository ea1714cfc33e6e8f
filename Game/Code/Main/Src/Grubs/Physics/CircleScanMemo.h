#pragma once
// The landscape scans of circles within the step. A circle's test against the landscape walks
// every column of its pixel disc for the spans it meets; what it finds depends only on the disc
// (pixel radius, first and last column, centre row) and the landscape. A resting circle tests
// the same disc round after round, so each slot keeps its last scan: the count of samples and
// the three its hook reads (the first, the last and the middle one kept).
//
// The landscape changes only outside the step or through a contact handler; the step's pair memo
// starts a new epoch for both, and an entry holds only for the epoch it was made in, and only
// while the step has the memo open.

#include "Grubs/Physics/PairTestState.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include <cstdint>
#include <memory>

class CircleScanMemo
{
public:
    // A circle's pixel disc.
    struct Disc
    {
        int64_t nLeft;
        int64_t nRight;
        int64_t nCentreRow;
        int32_t nRadius;

        bool operator==(const Disc&) const = default;
    };

    CircleScanMemo();

    // Entries are made and recalled only from Open until Close (the step).
    void Open() { m_bOpen = true; }
    void Close() { m_bOpen = false; }

    // Puts the slot's scan of the disc kept in this epoch into the pair's samples (the count
    // written and the samples the hook reads); false when there is none.
    bool Recall(uint64_t uEpoch, uint32_t uSlot, const Disc& disc, PairTestState& pair) const;
    // Keeps the pair's samples as the slot's scan of the disc in this epoch.
    void Keep(uint64_t uEpoch, uint32_t uSlot, const Disc& disc, const PairTestState& pair);

private:
    struct Entry
    {
        // Epoch 0: never made (the pair memo's epochs start at 1).
        uint64_t uEpoch = 0;
        Disc disc = {};
        uint32_t uWritten = 0;
        // Samples [0], [n - 1] and [n / 2] of the n kept.
        PenetrationSample samples[3] = {};
    };

    bool m_bOpen = false;
    std::unique_ptr<Entry[]> m_pEntries;
};

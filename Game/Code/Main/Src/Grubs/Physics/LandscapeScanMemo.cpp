#include "Grubs/Physics/LandscapeScanMemo.h"

#include <algorithm>

namespace {

// Every integer within 2^24 is a float.
constexpr int64_t kScanMemoExactFloats = int64_t{1} << 24;

// The values [fFrom, fTo) whose floors lie in [nFrom, nTo], for the floors within +-2^24 (a value
// beyond them is answered by no range); where none of those lie in it, a range that holds nothing.
void ScanMemoValueRange(int64_t nFrom, int64_t nTo, float& fFrom, float& fTo)
{
    const int64_t nLow = std::max(nFrom, -kScanMemoExactFloats);
    const int64_t nHigh = std::min(nTo, kScanMemoExactFloats - 1);
    fFrom = nLow <= nHigh ? static_cast<float>(nLow) : std::numeric_limits<float>::infinity();
    fTo = nLow <= nHigh ? static_cast<float>(nHigh + 1) : -std::numeric_limits<float>::infinity();
}

}  // namespace

LandscapeScanMemo::LandscapeScanMemo()
    : m_pScans(std::make_unique<SlotScans[]>(kKinds * AVATARS_MAX)),
      m_pSamples(std::make_unique<KeptSamples[]>(kKinds * AVATARS_MAX * kScansPerSlot)),
      m_pLastKept(std::make_unique<uint8_t[]>(kKinds * AVATARS_MAX)),
      m_pNormals(std::make_unique<NormalEntry[]>(AVATARS_MAX * kNormalsPerSlot))
{
}

void LandscapeScanMemo::Keep(uint64_t uRevision, uint32_t uSlot, int32_t nKind, const FloorRanges& ranges, const PairTestState& pair)
{
    const uint32_t uIndex = IndexOf(uSlot, nKind);
    if (!m_bOpen || uIndex >= kKinds * AVATARS_MAX) return;
    ValueRanges kept;
    for (uint32_t i = 0; i < 4; ++i) ScanMemoValueRange(ranges.nFrom[i], ranges.nTo[i], kept.fFrom[i], kept.fTo[i]);
    // The place of one kept for the same floors, else of the one not kept last; a new revision's
    // first takes the first place.
    const bool bNewRevision = m_pScans[uIndex].uRevision != uRevision;
    SlotScans& scans = ScansAt(uIndex, uRevision);
    uint32_t uPlace = bNewRevision ? 0 : (m_pLastKept[uIndex] + 1) % kScansPerSlot;
    for (uint32_t i = 0; i < kScansPerSlot; ++i) {
        if (scans.ranges[i].IsSame(kept)) uPlace = i;
    }
    m_pLastKept[uIndex] = static_cast<uint8_t>(uPlace);
    scans.ranges[uPlace] = kept;
    scans.uWritten[uPlace] = pair.m_nSamplesWritten;
    if (pair.m_nSamplesWritten == 0) return;
    uint32_t indices[3];
    ChosenSamples(pair.m_nSamplesWritten, indices);
    PenetrationSample* pSamples = m_pSamples[uIndex * kScansPerSlot + uPlace].samples;
    for (uint32_t i = 0; i < 3; ++i) pSamples[i] = pair.m_Samples[indices[i]];
}

void LandscapeScanMemo::KeepClear(uint64_t uRevision, uint32_t uSlot, int32_t nKind, const FloorRanges& ranges)
{
    const uint32_t uIndex = IndexOf(uSlot, nKind);
    if (!m_bOpen || uIndex >= kKinds * AVATARS_MAX) return;
    ValueRanges& clear = ScansAt(uIndex, uRevision).clear;
    for (uint32_t i = 0; i < 4; ++i) ScanMemoValueRange(ranges.nFrom[i], ranges.nTo[i], clear.fFrom[i], clear.fTo[i]);
}

LandscapeScanMemo::SlotScans& LandscapeScanMemo::ScansAt(uint32_t uIndex, uint64_t uRevision)
{
    SlotScans& scans = m_pScans[uIndex];
    if (scans.uRevision != uRevision) {
        scans = SlotScans();
        scans.uRevision = uRevision;
    }
    return scans;
}

void LandscapeScanMemo::KeepNormal(uint64_t uRevision, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample,
                                   const XVector2f& vNormal)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX || uWhich >= kNormalsPerSlot) return;
    m_pNormals[uSlot * kNormalsPerSlot + uWhich] = {uRevision, sample.nColumn, sample.nRow, vNormal};
}

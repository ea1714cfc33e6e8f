#include "Grubs/Physics/LandscapeScanMemo.h"

LandscapeScanMemo::LandscapeScanMemo()
    : m_pEntries(std::make_unique<Entry[]>(AVATARS_MAX * kScansPerSlot)),
      m_pLastKept(std::make_unique<uint8_t[]>(AVATARS_MAX)),
      m_pNormals(std::make_unique<NormalEntry[]>(AVATARS_MAX * kNormalsPerSlot))
{
}

void LandscapeScanMemo::Keep(uint64_t uRevision, uint32_t uSlot, const Footprint& footprint, const RowReach& reach,
                             const PairTestState& pair)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX) return;
    Entry* pEntries = &m_pEntries[uSlot * kScansPerSlot];
    // The place of one that answers for the footprint, else of one of another revision, else of the
    // one not kept last.
    uint32_t uPlace = (m_pLastKept[uSlot] + 1) % kScansPerSlot;
    for (uint32_t i = kScansPerSlot; i-- > 0;) {
        if (pEntries[i].uRevision != uRevision) uPlace = i;
    }
    for (uint32_t i = 0; i < kScansPerSlot; ++i) {
        if (pEntries[i].uRevision == uRevision && pEntries[i].Answers(footprint)) uPlace = i;
    }
    m_pLastKept[uSlot] = static_cast<uint8_t>(uPlace);
    Entry& entry = pEntries[uPlace];
    entry.uRevision = uRevision;
    entry.nKind = footprint.nKind;
    entry.nLeft = footprint.nLeft;
    entry.nRight = footprint.nRight;
    entry.reach = reach;
    entry.uWritten = pair.m_nSamplesWritten;
    if (entry.uWritten == 0) return;
    uint32_t indices[3];
    ChosenSamples(entry.uWritten, indices);
    for (uint32_t i = 0; i < 3; ++i) entry.samples[i] = pair.m_Samples[indices[i]];
}

void LandscapeScanMemo::KeepNormal(uint64_t uRevision, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample,
                                   const XVector2f& vNormal)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX || uWhich >= kNormalsPerSlot) return;
    m_pNormals[uSlot * kNormalsPerSlot + uWhich] = {uRevision, sample.nColumn, sample.nRow, vNormal};
}

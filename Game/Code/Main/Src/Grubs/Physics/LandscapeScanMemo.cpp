#include "Grubs/Physics/LandscapeScanMemo.h"

namespace {

// The samples the hooks read of n kept: [0], [n - 1] and [n / 2].
void ChosenSamples(uint32_t uWritten, uint32_t (&indices)[3])
{
    const uint32_t n = uWritten < kPenetrationSamplesMax ? uWritten : kPenetrationSamplesMax;
    indices[0] = 0;
    indices[1] = n - 1;
    indices[2] = n / 2;
}

}  // namespace

LandscapeScanMemo::LandscapeScanMemo()
    : m_pEntries(std::make_unique<Entry[]>(AVATARS_MAX)), m_pNormals(std::make_unique<NormalEntry[]>(AVATARS_MAX * kNormalsPerSlot))
{
}

bool LandscapeScanMemo::Recall(uint64_t uEpoch, uint32_t uSlot, const Footprint& footprint, PairTestState& pair) const
{
    if (!m_bOpen || uSlot >= AVATARS_MAX) return false;
    const Entry& entry = m_pEntries[uSlot];
    if (entry.uEpoch != uEpoch || !(entry.footprint == footprint)) return false;
    pair.m_nSamplesWritten = entry.uWritten;
    if (entry.uWritten == 0) return true;
    uint32_t indices[3];
    ChosenSamples(entry.uWritten, indices);
    for (uint32_t i = 0; i < 3; ++i) pair.m_Samples[indices[i]] = entry.samples[i];
    return true;
}

void LandscapeScanMemo::Keep(uint64_t uEpoch, uint32_t uSlot, const Footprint& footprint, const PairTestState& pair)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX) return;
    Entry& entry = m_pEntries[uSlot];
    entry.uEpoch = uEpoch;
    entry.footprint = footprint;
    entry.uWritten = pair.m_nSamplesWritten;
    if (entry.uWritten == 0) return;
    uint32_t indices[3];
    ChosenSamples(entry.uWritten, indices);
    for (uint32_t i = 0; i < 3; ++i) entry.samples[i] = pair.m_Samples[indices[i]];
}

bool LandscapeScanMemo::RecallNormal(uint64_t uEpoch, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample,
                                     XVector2f& vNormal) const
{
    if (!m_bOpen || uSlot >= AVATARS_MAX || uWhich >= kNormalsPerSlot) return false;
    const NormalEntry& entry = m_pNormals[uSlot * kNormalsPerSlot + uWhich];
    if (entry.uEpoch != uEpoch || entry.nColumn != sample.nColumn || entry.nRow != sample.nRow) return false;
    vNormal = entry.vNormal;
    return true;
}

void LandscapeScanMemo::KeepNormal(uint64_t uEpoch, uint32_t uSlot, uint32_t uWhich, const PenetrationSample& sample,
                                   const XVector2f& vNormal)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX || uWhich >= kNormalsPerSlot) return;
    m_pNormals[uSlot * kNormalsPerSlot + uWhich] = {uEpoch, sample.nColumn, sample.nRow, vNormal};
}

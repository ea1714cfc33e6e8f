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
    : m_pEntries(std::make_unique<Entry[]>(AVATARS_MAX * kScansPerSlot)),
      m_pLastKept(std::make_unique<uint8_t[]>(AVATARS_MAX)),
      m_pNormals(std::make_unique<NormalEntry[]>(AVATARS_MAX * kNormalsPerSlot))
{
}

bool LandscapeScanMemo::Recall(uint64_t uEpoch, uint32_t uSlot, const Footprint& footprint, PairTestState& pair) const
{
    if (!m_bOpen || uSlot >= AVATARS_MAX) return false;
    const Entry* pEntries = &m_pEntries[uSlot * kScansPerSlot];
    const Entry* pFound = nullptr;
    for (uint32_t i = 0; i < kScansPerSlot && !pFound; ++i) {
        if (pEntries[i].uEpoch == uEpoch && pEntries[i].footprint == footprint) pFound = &pEntries[i];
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

void LandscapeScanMemo::Keep(uint64_t uEpoch, uint32_t uSlot, const Footprint& footprint, const PairTestState& pair)
{
    if (!m_bOpen || uSlot >= AVATARS_MAX) return;
    Entry* pEntries = &m_pEntries[uSlot * kScansPerSlot];
    // The same footprint's place, else one of an older epoch, else the one not kept last.
    uint32_t uPlace = (m_pLastKept[uSlot] + 1) % kScansPerSlot;
    for (uint32_t i = kScansPerSlot; i-- > 0;) {
        if (pEntries[i].uEpoch != uEpoch) uPlace = i;
    }
    for (uint32_t i = 0; i < kScansPerSlot; ++i) {
        if (pEntries[i].uEpoch == uEpoch && pEntries[i].footprint == footprint) uPlace = i;
    }
    m_pLastKept[uSlot] = static_cast<uint8_t>(uPlace);
    Entry& entry = pEntries[uPlace];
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

/*
 * Produces repeatable pseudo-random draws from a ring of 55 values and two cursors. Seed fills the
 * ring, Next advances it, and Unit and Signed scale what Next returns. Next does not check for a
 * seed, and an unseeded ring of zeros yields only 0, so EnsureSeeded or Seed must come first.
 */
#include "media/XPfxRandom.h"

#include "XBase/Win32Timer.h"

namespace {

XPfxRandom::SeedClock g_pfnSeedClock = nullptr;

}  // namespace

XPfxRandom& XPfxRandom::Geometry()
{
    static XPfxRandom s_generator;
    return s_generator;
}

XPfxRandom& XPfxRandom::Node()
{
    static XPfxRandom s_generator;
    return s_generator;
}

void XPfxRandom::SetSeedClock(SeedClock pfnClock)
{
    g_pfnSeedClock = pfnClock;
    Geometry().m_bSeeded = false;
    Node().m_bSeeded = false;
}

void XPfxRandom::EnsureSeeded()
{
    if (m_bSeeded) return;
    Seed(g_pfnSeedClock ? g_pfnSeedClock() : Win32Timer::GetElapsedMilliseconds());
}

void XPfxRandom::Seed(uint32_t uClock)
{
    m_a = 0;
    m_b = 31;
    m_x[0] = uClock & kMask;
    // The fixed 1 keeps the ring from being all zeros even when the clock reads 0.
    m_x[1] = 1;
    for (int k = 2; k < kCount; ++k) m_x[k] = (m_x[k - 2] + m_x[k - 1]) & kMask;
    m_bSeeded = true;
}

uint32_t XPfxRandom::Next()
{
    // Two 30-bit values sum to less than 2^31, so nothing is lost before the mask.
    m_x[m_a] = (m_x[m_a] + m_x[m_b]) & kMask;
    const uint32_t uResult = m_x[m_a] >> 6;
    if (++m_a == kCount) m_a = 0;
    if (++m_b == kCount) m_b = 0;
    return uResult;
}

float XPfxRandom::Unit()
{
    return static_cast<float>(static_cast<double>(Next()) / 16777215.0);
}

float XPfxRandom::Signed()
{
    return static_cast<float>(static_cast<double>(Next()) / 8388607.0 - 1.0);
}

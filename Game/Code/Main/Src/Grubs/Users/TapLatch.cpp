/*
 * Passes button states on to an input source, holding back a release that arrives before its press
 * was read.
 */
#include "Grubs/Users/TapLatch.h"

#include "Grubs/Users/InputSource.h"

void TapLatch::Set(InputSource& source, uint32_t uIndex, bool bPressed)
{
    if (uIndex >= source.GetValueCount()) {
        source.SetValue(uIndex, bPressed ? 1.0f : 0.0f);  // reported by the source
        return;
    }
    if (uIndex >= m_States.size()) m_States.resize(uIndex + 1, 0);
    uint8_t& uState = m_States[uIndex];
    if (bPressed) {
        // Plain assignment drops a held release, so press, release, press in one frame still reads
        // 1 after Read.
        uState = kUnread;
        source.SetValue(uIndex, 1.0f);
    } else if (uState & kUnread) {
        uState |= kReleaseHeld;
    } else {
        uState = 0;
        source.SetValue(uIndex, 0.0f);
    }
}

void TapLatch::Read(InputSource& source)
{
    for (uint32_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i] & kReleaseHeld) source.SetValue(i, 0.0f);
        m_States[i] = 0;
    }
}

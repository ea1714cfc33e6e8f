/*
 * Keeps the index of the last active particle within what the emitter may use and what its
 * position array really holds. SetLastActive sets the index and TrimLastActive lowers it as
 * particles die, both measured against Limit. The array pointer is read without a test, so it must
 * not be null.
 */
#include "media/XPfxParticleSpan.h"

#include "media/MediaClassSetup.h"
#include "XBase/QelAssert.h"
#include "XMath/XCoord.h"

uint32_t XPfxParticleSpan::Limit(uint32_t nMaxParticles, const QelArray* pPositions)
{
    const uint32_t nHeld = pPositions->GetCount();
    return nMaxParticles < nHeld ? nMaxParticles : nHeld;
}

int32_t XPfxParticleSpan::TrimLastActive(uint32_t nMaxParticles, const QelArray* pPositions, const char* pszSource)
{
    const uint32_t nLimit = Limit(nMaxParticles, pPositions);
    // An empty limit gives -1, the value for no particles. With a limit of 100, an index of 120
    // drops to 99.
    const int32_t nTop = nLimit > uint32_t{INT32_MAX} ? INT32_MAX - 1 : static_cast<int32_t>(nLimit) - 1;
    if (nLastActive > nTop) nLastActive = nTop;
    const XCoord4f* pElements = Media::ArrayElements<XCoord4f>(pPositions);
    // Stops at the first live particle from the top, so dead ones below it stay in the span. The
    // age test is negated, so a NaN age counts as live.
    while (nLastActive >= 0) {
        const float fAge = pElements[nLastActive].w;
        if (!(fAge < 0.0f || fAge > 1.0f)) break;
        --nLastActive;
    }
    if (!((nLastActive >= -1) && (nLastActive <= (int)nMaxParticles)))
        QelAssertFailed(pszSource, __LINE__,
                        "(m_LastActiveParticle >= -1) && (m_LastActiveParticle <= (int) m_MaxParticles)");
    return nLastActive;
}

void XPfxParticleSpan::SetLastActive(int32_t nNewLast, uint32_t nMaxParticles, const QelArray* pPositions,
                                     const char* pszSource)
{
    // With MaxParticles 50 but 20 positions held, index 30 is refused and the old value stays. So
    // is -1; the empty state is reached through TrimLastActive.
    if (!((nNewLast >= 0) && (static_cast<uint32_t>(nNewLast) < Limit(nMaxParticles, pPositions)))) {
        QelAssertFailed(pszSource, __LINE__, "(newLast >= 0) && (newLast < (int)GetMaxParticles())");
        return;
    }
    nLastActive = nNewLast;
}

void XPfxParticleSpan::SetCameraVectors(const XVector3f& position, const XVector3f& up, const XVector3f& look)
{
    cameraPosition = position;
    cameraUp = up;
    cameraLook = look;
}

#pragma once
// The run-time state both emitter families keep beside their stored fields: the last active
// particle, the capacity the runtime sized the arrays to, and the camera vectors the draw handler
// writes each time it draws the emitter. Neither family stores any of it, so one record serves both
// while their field tables stay their own.

#include "XCtr/QelArray.h"
#include "XMath/XVector3.h"

#include <cstdint>

struct XPfxParticleSpan
{
    int32_t nLastActive = -1;
    uint32_t nCapacity = 0;
    XVector3f cameraPosition{0.0f, 0.0f, 0.0f};
    XVector3f cameraUp{0.0f, 0.0f, 0.0f};
    XVector3f cameraLook{0.0f, 0.0f, 0.0f};

    // The smaller of MaxParticles and the particles Positions holds.
    static uint32_t Limit(uint32_t nMaxParticles, const QelArray* pPositions);
    // Lowers the last active particle below the limit, then past the dead ones at the top (age, the
    // w of each position, below 0 or above 1), and answers it. Reports name pszSource.
    int32_t TrimLastActive(uint32_t nMaxParticles, const QelArray* pPositions, const char* pszSource);
    // Refuses (reported under pszSource) an index at or beyond the limit.
    void SetLastActive(int32_t nNewLast, uint32_t nMaxParticles, const QelArray* pPositions, const char* pszSource);
    void SetCameraVectors(const XVector3f& position, const XVector3f& up, const XVector3f& look);
};

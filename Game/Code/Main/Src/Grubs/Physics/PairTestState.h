#pragma once
// The physics manager's scratch of one pair test (PairTests.h): the current pair with the two
// shapes its selector loaded, the pixel samples a test leaves for its penetration hook with what
// the hook needs, and the segment probe's ends and hit. Valid from a pair test until its response
// has run; never saved.

#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/ShapePlacement.h"

#include "XMath/XVector2.h"

#include <cstdint>

class PhysicsMan;
struct PhysicsAvatar;

// A shape of the current pair as the selector loads it: kind without the skip mark, descriptor,
// radius and half size (a selector may narrow the half width).
struct PairShape
{
    int32_t eKind = kAS_None;
    int32_t nDescriptor = -1;
    float fRadius = 0.0f;
    XVector2f vHalfSize = {0.0f, 0.0f};
};

// One pixel sample: a column and a row, a second row where the test has one (the overlap's last
// row), and a spare word nothing reads.
struct PenetrationSample
{
    int32_t nColumn;
    int32_t nRow;
    int32_t nSecondRow;
    int32_t nSpare;
};

// Turns a test's samples into penetration records after the sweep; null is the empty hook of the
// tests that write their records themselves.
using PenetrationHookFn = void (*)(PhysicsMan& man);

struct PairTestState
{
    // Subject (0) and partner (1).
    PhysicsAvatar* m_pA[2] = {nullptr, nullptr};
    uint16_t m_uA[2] = {kPAI_Invalid, kPAI_Invalid};
    PairShape m_Shapes[2];
    // The pair test takes the partner as its first shape.
    bool m_bSwap = false;
    PenetrationHookFn m_pPenetrationHook = nullptr;

    // Samples are written at index modulo 256; a test that reports contact keeps min(written, 256)
    // for its hook.
    PenetrationSample m_Samples[kPenetrationSamplesMax] = {};
    uint32_t m_nSamplesWritten = 0;
    uint32_t m_nSamplesKept = 0;

    // What the hooks need of the test that reported contact.
    XVector2f m_vCircleCentre = {0.0f, 0.0f};
    int64_t m_nBoxLeftColumn = 0;
    int64_t m_nBoxRightColumn = 0;  // the column before the rectangle's right column
    int64_t m_nBoxTopRow = 0;
    int64_t m_nBoxBottomRow = 0;
    ShapePose m_ShapePose;
    bool m_bReferenceIsSubject = true;
    XVector2f m_vCachedPenetration_AvatarVelocity = {0.0f, 0.0f};

    // The segment probe: from start to end, and the fraction of its last hit.
    XVector2f m_vSegmentStart = {0.0f, 0.0f};
    XVector2f m_vSegmentEnd = {0.0f, 0.0f};
    float m_fSegmentHit = 2.0f;

    // Raised by the pixel tests that report contact, lowered by their hooks; bookkeeping only.
    int32_t m_nPendingHookCount = 0;

    void StartSamples() { m_nSamplesWritten = 0; }
    void AddSample(int64_t nColumn, int64_t nRow, int64_t nSecondRow)
    {
        m_Samples[m_nSamplesWritten % kPenetrationSamplesMax] = {static_cast<int32_t>(nColumn), static_cast<int32_t>(nRow),
                                                                 static_cast<int32_t>(nSecondRow), 0};
        ++m_nSamplesWritten;
    }
    void KeepSamples() { m_nSamplesKept = m_nSamplesWritten < kPenetrationSamplesMax ? m_nSamplesWritten : kPenetrationSamplesMax; }
};

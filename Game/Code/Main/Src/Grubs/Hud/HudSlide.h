#pragma once
// A HUD element's slide in or out, counted in frames of the element's graphical update: the
// position moves one step a frame towards the target, which is 0 (hidden) or the slide's length
// (shown). Elements jump by writing target and position together and slide by writing only the
// target. Three bytes, embedded by value in the elements.

#include "XMath/XVector2.h"

#include <cstdint>

struct HudSlide
{
    uint8_t m_Frames = 0;    // the slide's length
    uint8_t m_Target = 0;    // 0 or m_Frames
    uint8_t m_Position = 0;  // 0 .. m_Frames

    // One step towards the target; once a frame.
    void Step()
    {
        if (m_Position < m_Target) ++m_Position;
        else if (m_Position > m_Target) --m_Position;
    }

    // Position over length; 0 for a slide of no length.
    float Fraction() const
    {
        return m_Frames == 0 ? 0.0f : static_cast<float>(m_Position) / static_cast<float>(m_Frames);
    }

    // A new length: a target of 0 stays 0, any other becomes the length, and the position scales
    // (truncated) so that the fraction stays; from a slide of no length the position is 0.
    void SetFrames(uint8_t uFrames)
    {
        const uint8_t uOld = m_Frames;
        m_Frames = uFrames;
        if (m_Target != 0) m_Target = uFrames;
        m_Position = uOld == 0 ? 0 : static_cast<uint8_t>(static_cast<uint32_t>(m_Position) * uFrames / uOld);
    }

    // An element's Show and Hide: towards shown or hidden; a direct switch (per frame 0, not the
    // visibility pass's 1) jumps there.
    void SlideIn(int32_t nPerFrame)
    {
        m_Target = m_Frames;
        if (nPerFrame == 0) m_Position = m_Frames;
    }
    void SlideOut(int32_t nPerFrame)
    {
        m_Target = 0;
        if (nPerFrame == 0) m_Position = 0;
    }

    uint8_t Frames() const { return m_Frames; }
    // Moving towards shown.
    bool IsRising() const { return m_Frames == m_Target && m_Position != m_Frames; }
    // Moving towards hidden.
    bool IsFalling() const { return m_Target == 0 && m_Position != 0; }

    // Between the hidden and the shown point by the fraction, eased out (quick at first, slow at
    // the end): the shown point when fully in, the hidden one when fully out.
    XVector2f Interpolate(const XVector2f& shown, const XVector2f& hidden) const
    {
        const float f = Fraction();
        const float b = 1.0f - (1.0f - f) * (1.0f - f);
        return {hidden.x + (shown.x - hidden.x) * b, hidden.y + (shown.y - hidden.y) * b};
    }
};

static_assert(sizeof(HudSlide) == 3, "a slide is three bytes");

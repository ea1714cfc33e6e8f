#pragma once
// A link between two avatars, as the physics manager's live block holds it (44 bytes, no
// padding): the avatars are slot numbers, the anchors lie in each avatar's own frame.

#include "Grubs/Physics/PhysicsDefs.h"

#include "XMath/XVector2.h"

#include <cstdint>

struct PhysicsLink
{
    // Largest distance between the anchors of a rigid link.
    float m_fMaxLength = 0.0f;
    uint16_t m_uFirst = kPAI_Invalid;
    uint16_t m_uSecond = kPAI_Invalid;
    XVector2f m_vFirstAnchor = {0.0f, 0.0f};
    XVector2f m_vSecondAnchor = {0.0f, 0.0f};
    float m_fStretchStiffness = 0.0f;
    float m_fCompressStiffness = 0.0f;
    // Natural length of an elastic link; smallest distance of a rigid one.
    float m_fLength = 0.0f;
    uint8_t m_bRigid = 0;
    uint8_t m_Padding[3] = {0, 0, 0};
    // 0 not drawn, 1 rope, 2 metal, 3 rubber.
    uint32_t m_eMaterial = 0;

    // All zero, both slots kPAI_Invalid.
    void Clear() { *this = PhysicsLink(); }
};

static_assert(sizeof(PhysicsLink) == 44, "PhysicsLink is the 44-byte record of the live block");

#pragma once
// The rope's band: at most 49 textured quads (one per segment gap, one from the last segment to
// the holder's hand, one from the anchor point to the grapple), 196 vertices and the 294 indices
// made once, quad q using 4q, 4q+1, 4q+2, 4q+1, 4q+3, 4q+2. The band is computed into plain arrays
// every graphical frame, so that it can be read without a renderer; where the resource manager
// holds the custom resource "GrappleRope", the arrays are handed to a ribbon's scene objects
// under the rope's own instance of it in "Main:PhysicsLinks". Nothing of it is live state.

#include "Grubs/Physics/RibbonGraphics.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class XCustomInstance;

class GrappleRopeBand
{
public:
    static constexpr uint32_t kMaxQuads = 49;
    static constexpr uint32_t kVertices = 4 * kMaxQuads;
    static constexpr uint32_t kIndices = 6 * kMaxQuads;
    // The band's width in world units, and the texture's repeat along it: v grows by half a unit
    // a world unit.
    static constexpr float kWidth = 1.0f;
    static constexpr float kTexturePerUnit = 0.5f;

    GrappleRopeBand();
    ~GrappleRopeBand();
    GrappleRopeBand(const GrappleRopeBand&) = delete;
    GrappleRopeBand& operator=(const GrappleRopeBand&) = delete;

    // The scene objects, once; nothing (and no report) without a resource manager or "GrappleRope".
    void Create();
    // The arrays into the scene objects, with the shape shown while it has quads.
    void Upload();

    uint32_t GetQuadCount() const { return m_uQuads; }
    uint32_t GetPrimitiveCount() const { return 2 * m_uQuads; }
    bool IsShown() const { return m_uQuads > 0; }
    const float* GetPositions() const { return m_afPositions; }
    const float* GetTexCoords() const { return m_afTexCoords; }
    const uint16_t* GetIndices() const { return m_auIndices; }
    const RibbonGraphics& GetRibbon() const { return m_Ribbon; }
    XCustomInstance* GetNode() const { return m_pNode; }

    // ---- Filling (the rope's drawing).
    void SetQuadCount(uint32_t uQuads) { m_uQuads = uQuads < kMaxQuads ? uQuads : kMaxQuads; }
    // Vertex v of the band: its point (z 0) and texture coordinates.
    void SetVertex(uint32_t uVertex, const XVector2f& at, float u, float v);

private:
    float m_afPositions[3 * kVertices] = {};
    float m_afTexCoords[2 * kVertices] = {};
    uint16_t m_auIndices[kIndices] = {};
    uint32_t m_uQuads = 0;
    RibbonGraphics m_Ribbon;
    QelPtr<XCustomInstance> m_pNode;
};

#pragma once
// The scene objects of a textured ribbon, as ropes and physics links are drawn: a programmable
// shape over indexed triangles whose vertices come in two streams, "INvert.Position" (three floats)
// and "INvert.TexCoord1" (two floats), with a shader instance of the programs
// "Root.GrappleRope.Vert" and "Root.GrappleRope.Frag" of the graphical resource manager's library,
// the uniforms "xWorldView" and "xWorldViewProjection" and one texture as "Texture0".
//
// Objects are made by class id; the programs are resolved from the library when it holds them
// (an unresolved reference is the draw's to report). The shape draws nothing while its primitive
// count is 0.

#include "XBase/QelPtr.h"

#include <cstdint>

class XCustomInstance;
class XInteriorNode;
class XPsGeoSet;
class XPsShape;
class XPsVertexDataSet;

class RibbonGraphics
{
public:
    // The render layer ropes and links are shown in.
    static constexpr const char* kLayers = "Main:PhysicsLinks";

    RibbonGraphics();
    ~RibbonGraphics();
    RibbonGraphics(const RibbonGraphics&) = delete;
    RibbonGraphics& operator=(const RibbonGraphics&) = delete;

    // Builds the shape with streams of uVertices vertices (zero positions and texture
    // coordinates), the index list and the primitive count. False, and nothing kept, when an
    // object could not be made.
    bool Build(const char* pszShapeName, uint32_t uVertices, const uint16_t* pIndices, uint32_t uIndices,
               uint32_t uPrimitives);
    // Binds the named texture as "Texture0": the map of the bitmap resource of that name. False
    // when there is no such loaded bitmap with a texture.
    bool BindTexture(const char* pszTexture);
    void Release();

    // Hangs the shape in the instance of a rope's or links' custom resource: under the instance's
    // own copy of the node its creator made ("GrappleRopeCreate", "PhysicsLinkCreate"), else
    // under the instance's graph. False when the instance has neither.
    bool AttachTo(XCustomInstance& Instance) const;

    bool IsBuilt() const;
    XPsShape* GetShape() const;
    XPsGeoSet* GetGeometry() const;
    XPsVertexDataSet* GetPositions() const;
    XPsVertexDataSet* GetTexCoords() const;

    // Resizes both streams to uVertices (keeping what fits) and answers their writable floats.
    float* EditPositions(uint32_t uVertices);
    float* EditTexCoords(uint32_t uVertices);
    void SetPrimitiveCount(uint32_t uPrimitives);
    // Resizes the index list and answers its writable entries.
    uint16_t* EditIndices(uint32_t uIndices);
    // The streams were written: the renderer takes them again.
    void MarkChanged();

private:
    QelPtr<XPsShape> m_pShape;
    QelPtr<XPsGeoSet> m_pGeometry;
    QelPtr<XPsVertexDataSet> m_pPositions;
    QelPtr<XPsVertexDataSet> m_pTexCoords;
};

/*
 * Makes and holds the scene objects of one drawn ribbon. Build creates the shape, geometry, index
 * set, two vertex streams and shader as locals, links them, and stores them in the members only
 * once all of them exist, so the four members are set together or are all null. After that,
 * callers write vertices and indices through the Edit methods, adjust the primitive count and call
 * MarkChanged. BindTexture and AttachTo work on the built shape and answer false before Build.
 */
#include "Grubs/Physics/RibbonGraphics.h"

#include "XRm/GrmFunctions.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XRmObjects.h"

#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <algorithm>

namespace {

constexpr int32_t kRibbonStreamFloat = 0x1406;  // the GL type of the streams' values

QelPtr<XPsVertexDataSet> MakeRibbonStream(const char* pszParameter, PsVertexStreamUsageEnum eUsage, int32_t nDimensions)
{
    QelPtr<XPsVertexDataSet> pStream = XRmObjects::Create<XPsVertexDataSet>();
    if (!pStream) return nullptr;
    pStream->SetPsParameterName(pszParameter);
    pStream->SetUsageType(eUsage);
    pStream->SetFormat(kRibbonStreamFloat);
    pStream->SetDimensions(nDimensions);
    pStream->SetLittleEndian(true);
    pStream->SetDynamic(true);
    return pStream;
}

// Sizes the stream and answers its storage as floats. The byte count comes from the stream's own
// dimensions: 10 vertices of a three-float stream are 30 floats, so 120 bytes are asked for. Null
// stream, null answer, which lets the Edit methods be called before Build.
float* EditRibbonStream(XPsVertexDataSet* pStream, uint32_t uVertices)
{
    if (!pStream) return nullptr;
    const uint32_t uFloats = uVertices * static_cast<uint32_t>(pStream->GetDimensions());
    pStream->SetElementCount(static_cast<int32_t>(uVertices));
    return reinterpret_cast<float*>(pStream->EditData(uFloats * sizeof(float)));
}

// A reference to the library's program of that name, resolved when the library holds it.
QelPtr<XPsProgReference> MakeRibbonProgram(const char* pszName, PsProgTypeEnum eType)
{
    QelPtr<XPsProgReference> pReference = XRmObjects::Create<XPsProgReference>();
    if (!pReference) return nullptr;
    pReference->SetName(pszName);
    pReference->SetType(eType);
    // Without a manager the reference is still returned, carrying its name and type but no
    // program, so a non-null result does not mean that the program was found.
    if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr())
        pReference->SetProg(pManager->GetShaderProg(pszName));
    return pReference;
}

// The name goes on the contents object, whose class decides which matrix is supplied; the uniform
// instance only wraps it.
template <class Contents>
QelPtr<XUniformInstance> MakeRibbonUniform(const char* pszName)
{
    QelPtr<Contents> pContents = XRmObjects::Create<Contents>();
    QelPtr<XUniformInstance> pUniform = XRmObjects::Create<XUniformInstance>();
    if (!pContents || !pUniform) return nullptr;
    pContents->SetName(pszName);
    pUniform->SetContents(pContents);
    return pUniform;
}

QelPtr<XPsShaderInstance> MakeRibbonShader()
{
    QelPtr<XPsShaderPrototype> pPrototype = XRmObjects::Create<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = XRmObjects::Create<XPsShaderInstance>();
    QelPtr<XPsProgReference> pVert = MakeRibbonProgram("Root.GrappleRope.Vert", kPsProgType_Vert);
    QelPtr<XPsProgReference> pFrag = MakeRibbonProgram("Root.GrappleRope.Frag", kPsProgType_Frag);
    QelPtr<XUniformInstance> pWorldView = MakeRibbonUniform<XUniformWorldViewMatrix>("xWorldView");
    QelPtr<XUniformInstance> pWorldViewProjection = MakeRibbonUniform<XUniformWorldViewProjectionMatrix>("xWorldViewProjection");
    // Everything is made before anything is linked, so one failed creation gives null and not a
    // shader lacking a program or a matrix.
    if (!pPrototype || !pShader || !pVert || !pFrag || !pWorldView || !pWorldViewProjection) return nullptr;
    pPrototype->AppendProgram(pVert);
    pPrototype->AppendProgram(pFrag);
    pShader->SetPrototype(pPrototype);
    pShader->AppendUniform(pWorldView);
    pShader->AppendUniform(pWorldViewProjection);
    return pShader;
}

}  // namespace

RibbonGraphics::RibbonGraphics() = default;

RibbonGraphics::~RibbonGraphics() = default;

bool RibbonGraphics::Build(const char* pszShapeName, uint32_t uVertices, const uint16_t* pIndices, uint32_t uIndices,
                           uint32_t uPrimitives)
{
    // Dropping the old objects first means that a failed rebuild leaves IsBuilt false; the
    // previous ribbon is not kept.
    Release();
    QelPtr<XPsShape> pShape = XRmObjects::Create<XPsShape>();
    QelPtr<XPsGeoSet> pGeometry = XRmObjects::Create<XPsGeoSet>();
    QelPtr<XIndexSet> pIndexSet = XRmObjects::Create<XIndexSet>();
    QelPtr<XPsVertexDataSet> pPositions = MakeRibbonStream("INvert.Position", kPsVertexStreamUsage_Position, 3);
    QelPtr<XPsVertexDataSet> pTexCoords = MakeRibbonStream("INvert.TexCoord1", kPsVertexStreamUsage_TexCoord1, 2);
    QelPtr<XPsShaderInstance> pShader = MakeRibbonShader();
    if (!pShape || !pGeometry || !pIndexSet || !pPositions || !pTexCoords || !pShader) return false;

    // The factors 3 and 2 here must equal the dimensions given to MakeRibbonStream above, since
    // EditRibbonStream sizes the storage from those. For 8 vertices that is 24 position floats and
    // 16 texture floats.
    std::fill_n(EditRibbonStream(pPositions, uVertices), 3 * uVertices, 0.0f);
    std::fill_n(EditRibbonStream(pTexCoords, uVertices), 2 * uVertices, 0.0f);
    // The caller's list is copied, so pIndices need only stay valid during this call and must hold
    // uIndices entries.
    std::copy_n(pIndices, uIndices, pIndexSet->EditData(uIndices));
    pGeometry->SetType(XPsGeoSet::kPsGeoType_IndexedTriangles);
    pGeometry->AppendVertexData(pPositions);
    pGeometry->AppendVertexData(pTexCoords);
    pGeometry->SetIndexSet(pIndexSet);
    pGeometry->SetPrimitiveCount(uPrimitives);
    // The bounds follow the positions as they move.
    pGeometry->SetBoundMode(kUpdateModeDynamic);
    pShape->SetName(pszShapeName);
    pShape->SetBoundMode(kUpdateModeDynamic);
    pShape->SetGeometry(pGeometry);
    pShape->SetShader(pShader);

    m_pShape = pShape;
    m_pGeometry = pGeometry;
    m_pPositions = pPositions;
    m_pTexCoords = pTexCoords;
    return true;
}

bool RibbonGraphics::BindTexture(const char* pszTexture)
{
    // The shader has no member of its own; it is fetched back from the shape, which also makes
    // this fail cleanly before Build.
    auto* pShader = m_pShape ? QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(m_pShape->GetShader())) : nullptr;
    if (!pShader) return false;
    IXBaseResourceDescriptor* pDescriptor = GrmFindDescriptor(pszTexture);
    // The type is compared before the descriptor is cast to a bitmap descriptor below.
    if (!pDescriptor || pDescriptor->GetType() != XBitmapDescriptor::GetStaticType()) return false;
    XOglTextureMap* pMap = ResourceDescriptorCast<XBitmapDescriptor>(pDescriptor)->GetTextureMap();
    QelPtr<XPsTextureReference> pTexture = XRmObjects::Create<XPsTextureReference>();
    if (!pMap || !pTexture) return false;
    pTexture->SetPsParameterName("Texture0");
    pTexture->SetTextureMap(pMap);
    // The reference is appended, not swapped for an earlier one. A new Build starts with a new
    // shader that has no texture, so the binding must be made again.
    pShader->AppendTexture(pTexture);
    return true;
}

// Gives up this object's references only; it does not take the shape out of a parent that AttachTo
// put it under.
void RibbonGraphics::Release()
{
    m_pShape = nullptr;
    m_pGeometry = nullptr;
    m_pPositions = nullptr;
    m_pTexCoords = nullptr;
}

bool RibbonGraphics::IsBuilt() const
{
    return m_pShape != nullptr;
}

XPsShape* RibbonGraphics::GetShape() const
{
    return m_pShape;
}

XPsGeoSet* RibbonGraphics::GetGeometry() const
{
    return m_pGeometry;
}

XPsVertexDataSet* RibbonGraphics::GetPositions() const
{
    return m_pPositions;
}

XPsVertexDataSet* RibbonGraphics::GetTexCoords() const
{
    return m_pTexCoords;
}

float* RibbonGraphics::EditPositions(uint32_t uVertices)
{
    return EditRibbonStream(m_pPositions, uVertices);
}

float* RibbonGraphics::EditTexCoords(uint32_t uVertices)
{
    return EditRibbonStream(m_pTexCoords, uVertices);
}

void RibbonGraphics::SetPrimitiveCount(uint32_t uPrimitives)
{
    if (m_pGeometry) m_pGeometry->SetPrimitiveCount(uPrimitives);
}

uint16_t* RibbonGraphics::EditIndices(uint32_t uIndices)
{
    // The index set is reached through the geometry, as no member holds it. Null before Build.
    auto* pIndexSet = m_pGeometry ? QelDynamicCast<XIndexSet>(static_cast<XContainer*>(m_pGeometry->GetIndexSet())) : nullptr;
    return pIndexSet ? pIndexSet->EditData(uIndices) : nullptr;
}

// To be called after writing through the Edit pointers, which mark nothing themselves.
void RibbonGraphics::MarkChanged()
{
    if (m_pPositions) m_pPositions->SetChanged();
    if (m_pTexCoords) m_pTexCoords->SetChanged();
    if (m_pGeometry) m_pGeometry->SetChanged();
}

bool RibbonGraphics::AttachTo(XCustomInstance& Instance) const
{
    if (!m_pShape) return false;
    // The instance's child is preferred when it is an interior node, as only such a node can take
    // children; otherwise the graph becomes the parent.
    XInteriorNode* pParent = QelDynamicCast<XInteriorNode>(Instance.GetChild());
    if (!pParent) pParent = Instance.GetGraph();
    if (!pParent) return false;
    pParent->AppendChild(m_pShape);
    return true;
}

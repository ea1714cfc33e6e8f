// Fixed-function geometry: vertex data sets become client arrays through the GL state cache,
// primitive sets draw what their data can hold (XDrawableSpan), and skinned positions and normals
// are computed on the processor into the action's buffers.
//
// Data from files is never trusted for drawing: an index past the vertex arrays skips the draw,
// a bone index past the bone list counts as the identity, and weights too short for the vertices
// (or a weight set outside a skin shape) draw the mesh unskinned. Each fault is reported once
// per action.
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XSOglLibrary.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XS/XBone.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XLineSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSClassSetup.h"
#include "XS/XStateManager.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XAutoInit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

// An unchecked downcast in two steps: the handlers in these tables may only be run by an
// XOglDrawAction.
XOglDrawAction* OglDrawAction(XActionBase* pAction)
{
    return static_cast<XOglDrawAction*>(static_cast<XDrawActionBase*>(pAction));
}

// ---- Fast reciprocal square root ------------------------------------------------------------------

namespace {

// Holds the table only between module start and stop. SkinInvSqrt tests it and falls back to
// std::sqrt when it is null.
std::unique_ptr<uint8_t[]> g_pSkinInvSqrtTable;

// Fills 128 first guesses for 1/sqrt(t), keeping the top 8 mantissa bits of each. For i = 0, t is
// 0.5 and the root 1.41421; the stored byte is 106, which reads back as 1 + 106/256 = 1.4141. The
// exponent isn't stored, as SkinInvSqrt derives it from its argument.
HRESULT StartSkinInvSqrt()
{
    auto pTable = std::make_unique<uint8_t[]>(128);
    for (uint32_t i = 0; i < 128; ++i) {
        // t runs over [0.5, 2): bit 6 of i is the lowest exponent bit, bits 0-5 the top mantissa bits.
        const float t = std::bit_cast<float>((0x1F80u + i) << 17);
        const float g = 1.0f / std::sqrt(t);
        pTable[i] = static_cast<uint8_t>(((std::bit_cast<uint32_t>(g) + 0x2000u) >> 15) & 0xFF);
    }
    // Entry 64 is t = 1, whose root is exactly 1.0 with mantissa 0. SkinInvSqrt pairs entries from
    // 64 up with the next lower exponent, so a 0 would read back as 0.5. 255 reads back as 0.998,
    // the nearest value below 1.
    pTable[64] = 255;
    g_pSkinInvSqrtTable = std::move(pTable);
    return S_OK;
}

HRESULT StopSkinInvSqrt()
{
    g_pSkinInvSqrtTable.reset();
    return S_OK;
}

// Ties the table's life to the library unit's start and stop. Registration is a separate step,
// made by the function below.
XModule g_skinInvSqrtModule("SkinInvSqrt", &StartSkinInvSqrt, &StopSkinInvSqrt, 0, GetXSOglUnit());

}  // namespace

void RegisterSkinInvSqrtModule()
{
    XAutoInit::RegisterModule(&g_skinInvSqrtModule);
}

// Null before the module has started and after it has stopped. The table stays owned here, so the
// pointer must not be kept beyond the stop.
const uint8_t* GetSkinInvSqrtTable()
{
    return g_pSkinInvSqrtTable.get();
}

// Approximates 1/sqrt(fSquare) from a table guess and one Newton step. The argument must be a
// positive, normal number, since its exponent and mantissa bits are used directly; GeomSkin leaves
// out zero lengths before calling.
float SkinInvSqrt(float fSquare)
{
    if (!g_pSkinInvSqrtTable) return 1.0f / std::sqrt(fSquare);
    const uint32_t a = std::bit_cast<uint32_t>(fSquare);
    const uint32_t e = (a >> 23) & 0xFF;
    // Subtracting the exponent from 380 and shifting by 22 instead of 23 negates and halves it;
    // the mask drops the odd half bit, which the table index accounts for. For 4.0, e is 129 and
    // the exponent part gives 0.25; entry 64 adds 255/256, so r0 = 0.25 x 1.996 = 0.499.
    const uint32_t uBits = (((380u - e) << 22) & 0xFF800000u) | (uint32_t{g_pSkinInvSqrtTable[(a >> 17) & 0x7F]} << 15);
    const float r0 = std::bit_cast<float>(uBits);
    // One Newton step sharpens the guess: for fSquare = 1, r0 = 0.998047 becomes 0.999994.
    return r0 * (3.0f - fSquare * r0 * r0) * 0.5f;
}

// ---- Skinning ---------------------------------------------------------------------------------------

namespace {

// The skin matrices of the current bones, each bone's world matrix times `post`; a null entry of
// the bone list gives the identity.
void GeomSkinMatrices(const XOglDrawAction& action, const XMatrix4f& post, std::vector<XMatrix4f>& matrices)
{
    const QelArray* pBones = action.GetCurrentBones();
    // Without a bone list the result is empty, and GeomSkinVertex then treats every bone index as
    // the identity.
    const uint32_t nBones = pBones ? pBones->GetCount() : 0;
    matrices.resize(nBones);
    for (uint32_t j = 0; j < nBones; ++j) {
        const auto* pBone = static_cast<const XBone*>(XS::ReferenceAt(pBones, j));
        if (pBone)
            XMatrix4f::Multiply(pBone->GetTransform(), post, matrices[j]);
        else
            matrices[j].SetIdentity();
    }
}

// Multiplies p as a row vector from the left, so the translation sits in row 3 of the matrix.
// Directions pass bTranslate = false, because moving a bone must not change where a normal points.
XVector3f GeomTransform(const XMatrix4f& m, const XVector3f& p, bool bTranslate)
{
    XVector3f out;
    out.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + (bTranslate ? m.m[3][0] : 0.0f);
    out.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + (bTranslate ? m.m[3][1] : 0.0f);
    out.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + (bTranslate ? m.m[3][2] : 0.0f);
    return out;
}

// Weights per vertex and whether the set can skin nVertices: a bone list is current, the weights
// cover every vertex and, for a palette set, each weight has its bone index.
uint32_t GeomSkinStride(XOglDrawAction& action, XWeightSet& weights, uint32_t nVertices)
{
    const bool bPalette = weights.GetClass()->IsKindOf(&XPaletteWeightSet::c_class);
    // A palette set states its own number of weights per vertex; a plain set holds one weight for
    // each current bone, in bone order.
    const uint32_t c = bPalette ? weights.GetWeightCount() : action.GetBoneCount();
    // The product is taken in 64 bits: 65536 vertices with 65536 weights each would wrap to 0 in
    // 32 bits and make any set look long enough.
    bool bUsable = action.GetCurrentBones() != nullptr && c != 0 &&
                   uint64_t{weights.GetWeightArrayCount()} >= uint64_t{nVertices} * c;
    // The cast holds only for a palette set, so bPalette is tested first.
    if (bUsable && bPalette) bUsable = static_cast<XPaletteWeightSet&>(weights).HasIndexPerWeight();
    if (bUsable) return c;
    if (action.FirstReport(XOglDrawAction::kReportSkinData))
        QELASSERT(bUsable && "Skin weights that do not fit the vertices or bones draw unskinned");
    // A stride of 0 tells GeomSkin to give up, and its callers then hand GL the set's own data.
    return 0;
}

// The sum over one vertex's weights of weight x (p x skin matrix); the first term always, the
// others only for non-zero weights.
XVector3f GeomSkinVertex(const XVector3f& p, const float* pWeights, const uint8_t* pIndices, uint32_t c,
                        const std::vector<XMatrix4f>& matrices, bool bTranslate)
{
    XVector3f sum = {0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < c; ++k) {
        const float w = pWeights[k];
        // Skipping zero weights saves a matrix product per unused slot, which palette sets with a
        // fixed number of weights often have.
        if (k != 0 && w == 0.0f) continue;
        // Without indices, weight k belongs to bone k.
        const uint32_t j = pIndices ? pIndices[k] : k;
        // An index past the matrices takes p itself, which equals the identity and avoids reading
        // outside the vector.
        const XVector3f q = j < matrices.size() ? GeomTransform(matrices[j], p, bTranslate) : p;
        // The sum isn't divided by the total weight, so the weights should add up to 1: 0.75 of x
        // = 4 and 0.25 of x = 8 give 5.
        sum.x += w * q.x;
        sum.y += w * q.y;
        sum.z += w * q.z;
    }
    return sum;
}

// Skins n points (or directions) into out; false when the weight set cannot skin them.
bool GeomSkin(XOglDrawAction& action, const XVector3f* pIn, uint32_t n, bool bNormals, std::vector<XVector3f>& out)
{
    // The weight set must already be current, which is why GeomSetStep dispatches weights before
    // coordinates and normals. On failure out isn't touched.
    XWeightSet* pWeights = action.GetCurrentWeightSet();
    const uint32_t c = pWeights ? GeomSkinStride(action, *pWeights, n) : 0;
    if (c == 0) return false;
    const bool bPalette = pWeights->GetClass()->IsKindOf(&XPaletteWeightSet::c_class);
    std::vector<XMatrix4f> matrices;
    // Palette skinning removes the shape's world matrix again, so its results are in the shape's
    // own space and GL's model-view matrix can place them as usual. Plain skinning multiplies by
    // the view matrix instead, so its results are already in view space.
    if (bPalette) {
        XMatrix4f inverseWorld;
        inverseWorld.SetIdentity();
        XMatrix4f::InvertAffine(inverseWorld, action.GetWorldMatrix());
        GeomSkinMatrices(action, inverseWorld, matrices);
    } else {
        GeomSkinMatrices(action, action.GetViewMatrix(), matrices);
    }
    const float* pW = pWeights->GetWeights();
    const uint8_t* pIdx = bPalette ? static_cast<XPaletteWeightSet*>(pWeights)->GetIndices() : nullptr;
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Weights and indices lie in runs of c per vertex: with c = 4, vertex 3 uses entries 12 to
        // 15. The offset is computed as size_t so that i x c doesn't wrap.
        XVector3f v = GeomSkinVertex(pIn[i], pW + size_t{i} * c, pIdx ? pIdx + size_t{i} * c : nullptr, c, matrices, !bNormals);
        if (bNormals) {
            const float s = v.x * v.x + v.y * v.y + v.z * v.z;
            // Blended directions are no longer of unit length and are rescaled. Opposite normals
            // can cancel to zero, which has no reciprocal root, so such a vector stays zero.
            if (s != 0.0f) {
                const float r = SkinInvSqrt(s);
                v = {v.x * r, v.y * r, v.z * r};
            }
        }
        out[i] = v;
    }
    return true;
}

// ---- Vertex data ------------------------------------------------------------------------------------

HRESULT GeomCoord3f(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XCoord3fSet*>(pContainer);
    const uint32_t n = pSet->GetCount();
    // An empty set switches the array off, so that GL isn't left with the pointer of an earlier
    // set.
    if (n == 0) {
        xglDisableClientState(GL_VERTEX_ARRAY);
        pDraw->SetVertexCount(0);
        return S_OK;
    }
    const auto* pCoords = reinterpret_cast<const XVector3f*>(pSet->GetData());
    const void* pArray = pCoords;
    if (GeomSkin(*pDraw, pCoords, n, false, pDraw->SkinnedPositions())) pArray = pDraw->SkinnedPositions().data();
    port::gl::Gl().glVertexPointer(3, GL_FLOAT, 0, pArray);
    xglEnableClientState(GL_VERTEX_ARRAY);
    pDraw->SetVertexCount(n);
    return S_OK;
}

HRESULT GeomCoord4f(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XCoord4fSet*>(pContainer);
    const uint32_t n = pSet->GetCount();
    if (n == 0) {
        xglDisableClientState(GL_VERTEX_ARRAY);
        pDraw->SetVertexCount(0);
        return S_OK;
    }
    // Reads three floats out of every 16 bytes, so the fourth component is skipped. These
    // positions aren't skinned, even when a weight set is current.
    port::gl::Gl().glVertexPointer(3, GL_FLOAT, 16, pSet->GetData());
    xglEnableClientState(GL_VERTEX_ARRAY);
    pDraw->SetVertexCount(n);
    return S_OK;
}

HRESULT GeomNormal3f(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XNormal3fSet*>(pContainer);
    const uint32_t n = pSet->GetCount();
    if (n == 0) {
        xglDisableClientState(GL_NORMAL_ARRAY);
        return S_OK;
    }
    const auto* pNormals = reinterpret_cast<const XVector3f*>(pSet->GetData());
    const void* pArray = pNormals;
    // Only palette sets skin normals; with a plain weight set GL gets the set's own normals.
    XWeightSet* pWeights = pDraw->GetCurrentWeightSet();
    // Normals have a buffer of their own: GL still holds the pointer to the skinned positions when
    // they are computed. If skinning fails, the set's own normals are used.
    if (pWeights && pWeights->GetClass()->IsKindOf(&XPaletteWeightSet::c_class) &&
        GeomSkin(*pDraw, pNormals, n, true, pDraw->SkinnedNormals()))
        pArray = pDraw->SkinnedNormals().data();
    port::gl::Gl().glNormalPointer(GL_FLOAT, 0, pArray);
    xglEnableClientState(GL_NORMAL_ARRAY);
    pDraw->SetVertexCount(n);
    return S_OK;
}

// An empty set leaves the colour array off, so the current colour applies.
HRESULT BindColourArray(uint32_t uCount, GLenum eType, const void* pData)
{
    if (uCount == 0) {
        xglDisableClientState(GL_COLOR_ARRAY);
        return S_OK;
    }
    // Four components per colour, tightly packed. GL scales unsigned bytes to 0..1, so 255 becomes
    // 1.0.
    port::gl::Gl().glColorPointer(4, eType, 0, pData);
    xglEnableClientState(GL_COLOR_ARRAY);
    return S_OK;
}

HRESULT GeomColor4f(XActionBase*, XContainer* pContainer)
{
    auto* pSet = static_cast<XColor4fSet*>(pContainer);
    return BindColourArray(pSet->GetCount(), GL_FLOAT, pSet->GetData());
}

HRESULT GeomColor4ub(XActionBase*, XContainer* pContainer)
{
    auto* pSet = static_cast<XColor4ubSet*>(pContainer);
    return BindColourArray(pSet->GetCount(), GL_UNSIGNED_BYTE, pSet->GetData());
}

HRESULT GeomConstColor(XActionBase*, XContainer* pContainer)
{
    const XColor4f& colour = static_cast<XConstColorSet*>(pContainer)->GetColor();
    // With the array off, GL uses the current colour for every vertex, so the constant set needs
    // no per-vertex data.
    xglDisableClientState(GL_COLOR_ARRAY);
    xglSetColor(colour.r, colour.g, colour.b, colour.a);
    return S_OK;
}

// The client-active unit's coordinate array from nSize floats per vertex (none when empty).
void GeomTexCoordArray(const void* pData, uint32_t nCount, GLint nSize)
{
    if (nCount == 0) {
        xglDisableTexCoordArray();
        return;
    }
    port::gl::Gl().glTexCoordPointer(nSize, GL_FLOAT, 0, pData);
    xglEnableTexCoordArray();
}

// Units that have a coordinate array: the used ones, up to the coordinate sets GL has.
uint32_t GeomCoordUnitCount()
{
    if (!g_pApiState) return 0;
    return std::min<uint32_t>(g_pApiState->m_uUsedUnitCount, g_pApiState->m_uTextureUnitCount);
}

HRESULT GeomTexCoord2f(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XTexCoord2fSet*>(pContainer);
    // Inside a multi-set, GeomMultiTexCoord has already selected the unit for this channel.
    // Feeding all units here would overwrite the other channels.
    if (pDraw->GetFlags() & XOglDrawAction::kFlagMultiTexCoordSet) {
        GeomTexCoordArray(pSet->GetData(), pSet->GetCount(), 2);
        return S_OK;
    }
    // One set feeds every used unit.
    const uint32_t nUnits = std::max<uint32_t>(GeomCoordUnitCount(), 1);
    for (uint32_t n = 0; n < nUnits; ++n) {
        xglClientActiveTexture(n);
        GeomTexCoordArray(pSet->GetData(), pSet->GetCount(), 2);
    }
    // Unit 0 is made client-active again because other code here, such as GeomTexCoord3f, sets an
    // array without selecting a unit.
    xglClientActiveTexture(0);
    return S_OK;
}

HRESULT GeomTexCoord3f(XActionBase*, XContainer* pContainer)
{
    auto* pSet = static_cast<XTexCoord3fSet*>(pContainer);
    GeomTexCoordArray(pSet->GetData(), pSet->GetCount(), 3);
    return S_OK;
}

// Sends channel n to texture unit n by dispatching each channel as a set of its own. The flag is
// up only for the length of the loop; if it stayed set, a later single 2D set would feed one unit
// instead of all used ones.
HRESULT GeomMultiTexCoord(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XMultiTexCoordSet*>(pContainer);
    pDraw->SetFlags(pDraw->GetFlags() | XOglDrawAction::kFlagMultiTexCoordSet);
    const uint32_t nUnits = g_pApiState ? g_pApiState->m_uTextureUnitCount : 0;
    // Channels beyond the units GL has are ignored, and without an API state none is sent.
    const uint32_t nChannels = std::min(pSet->GetChannelCount(), nUnits);
    for (uint32_t n = 0; n < nChannels; ++n) {
        XTexCoordSet* pChannel = pSet->GetChannel(n);
        // A missing channel is skipped before its unit is selected, so that unit's array is left
        // as it was.
        if (!pChannel) continue;
        xglClientActiveTexture(n);
        Dispatch(pAction, pChannel);
    }
    xglClientActiveTexture(0);
    pDraw->SetFlags(pDraw->GetFlags() & ~XOglDrawAction::kFlagMultiTexCoordSet);
    return S_OK;
}

HRESULT GeomIndexSet(XActionBase* pAction, XContainer* pContainer)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    auto* pSet = static_cast<XIndexSet*>(pContainer);
    const uint32_t n = pSet->GetCount();
    const uint16_t* pIndices = n ? pSet->GetData() : nullptr;
    pDraw->SetIndices(GL_UNSIGNED_SHORT, pIndices, n);
    // Finds the highest index by scanning the whole set, so that GeomIndicesFit can check the
    // range with one comparison. An empty set is kept out of the scan, as max_element would give
    // an end iterator that must not be read.
    pDraw->SetHighestIndex(n ? *std::max_element(pIndices, pIndices + n) : 0);
    return S_OK;
}

HRESULT GeomWeightSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XWeightSet*>(pContainer);
    // A set without weights counts as none, so the geometry draws unskinned without a report.
    OglDrawAction(pAction)->SetCurrentWeightSet(pSet->GetWeightArrayCount() ? pSet : nullptr);
    return S_OK;
}

// ---- Geometry sets and primitives ---------------------------------------------------------------

// 1 when the set was drawn from its display list; else its vertex sets are made current.
HRESULT GeomSetStep(XActionBase* pAction, XGeoSet* pSet)
{
    // A display list replaces the whole draw. The cache is flushed first because glCallList
    // bypasses it. The result 1 isn't S_OK, so callers return at once and neither draw again nor
    // add primitives.
    if (const uint32_t uList = pSet->GetDisplayList()) {
        xglFlush();
        port::gl::Gl().glCallList(uList);
        return 1;
    }
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    // Every array starts off: a set of a class without a handler leaves it off instead of
    // leaving GL the pointer of an earlier geometry.
    pDraw->SetCurrentWeightSet(nullptr);
    pDraw->SetVertexCount(0);
    xglDisableClientState(GL_VERTEX_ARRAY);
    xglDisableClientState(GL_COLOR_ARRAY);
    xglDisableClientState(GL_NORMAL_ARRAY);
    for (uint32_t n = 0; n < GeomCoordUnitCount(); ++n) {
        xglClientActiveTexture(n);
        xglDisableTexCoordArray();
    }
    // Unit 0 is client-active from here on, as the texture coordinate handlers expect.
    xglClientActiveTexture(0);
    // Weights go first: the coordinate and normal handlers skin with the current weight set while
    // they run, so weights dispatched later would come too late for them.
    if (XWeightSet* pWeights = pSet->GetWeightSet()) Dispatch(pAction, pWeights);
    if (XCoordSet* pCoords = pSet->GetCoordSet()) Dispatch(pAction, pCoords);
    if (XColorSet* pColours = pSet->GetColorSet()) Dispatch(pAction, pColours);
    if (XTexCoordSet* pTexCoords = pSet->GetTexCoordSet())
        Dispatch(pAction, pTexCoords);
    else
        xglDisableAllTexCoordArrays();
    if (XNormalSet* pNormals = pSet->GetNormalSet()) Dispatch(pAction, pNormals);
    return S_OK;
}

// Adds the indices to the step above. A set drawn from its display list returns before the indices
// are touched.
HRESULT GeomIndexedSetStep(XActionBase* pAction, XIndexedGeoSet* pSet)
{
    const HRESULT hr = GeomSetStep(pAction, pSet);
    if (hr != S_OK) return hr;
    // Only the index set's own handler gives indices: a class without one draws nothing.
    OglDrawAction(pAction)->SetIndices(GL_UNSIGNED_SHORT, nullptr, 0);
    if (XIndexArray* pIndices = pSet->GetIndexSet()) Dispatch(pAction, pIndices);
    return S_OK;
}

// Whether nIndices indices of the current array can be drawn: it exists, holds them, and none of
// its indices lies past the vertex arrays (reported once).
bool GeomIndicesFit(XOglDrawAction& action, XIndexedGeoSet& set, uint32_t nIndices)
{
    // Missing or too few indices skip the draw without a report.
    if (!action.GetIndices() || nIndices > action.GetIndexCount()) return false;
    // With 24 vertices, a highest index of 23 fits and 24 doesn't. The highest index covers the
    // whole index set, so a bad one beyond the part to be drawn also stops the draw.
    if (action.GetHighestIndex() < set.GetAvailableVertexCount()) return true;
    if (action.FirstReport(XOglDrawAction::kReportIndexRange))
        QELASSERT(false && "An index lies past the vertex arrays: the draw is skipped");
    return false;
}

// Only makes the vertex arrays current, or runs the display list; a plain geometry set has no
// primitive type to draw.
HRESULT GeomGeoSet(XActionBase* pAction, XContainer* pContainer)
{
    return GeomSetStep(pAction, static_cast<XGeoSet*>(pContainer));
}

HRESULT GeomIndexedGeoSet(XActionBase* pAction, XContainer* pContainer)
{
    return GeomIndexedSetStep(pAction, static_cast<XIndexedGeoSet*>(pContainer));
}

// Draws a set whose primitives all lie in one list, as a single call. The count comes from the
// drawable span and not from the stored primitive count, so data that is too short draws fewer
// primitives.
template <class Set>
HRESULT GeomList(XActionBase* pAction, Set* pSet, GLenum eMode)
{
    const HRESULT hr = GeomSetStep(pAction, pSet);
    if (hr != S_OK) return hr;
    const XDrawableSpan span = pSet->GetDrawableSpan();
    if (span.uElements) xglDrawArrays(eMode, 0, static_cast<GLsizei>(span.uElements));
    OglDrawAction(pAction)->AddPrimitives(span.uPrimitives);
    return S_OK;
}

HRESULT GeomTriangleSet(XActionBase* pAction, XContainer* pContainer)
{
    return GeomList(pAction, static_cast<XTriangleSet*>(pContainer), GL_TRIANGLES);
}

HRESULT GeomLineSet(XActionBase* pAction, XContainer* pContainer)
{
    port::gl::Gl().glEnable(GL_LINE_SMOOTH);
    port::gl::Gl().glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    return GeomList(pAction, static_cast<XLineSet*>(pContainer), GL_LINES);
}

// Reports a run count that differs from the primitive count, but doesn't stop the draw: the
// callers' loops are bounded by the drawable span.
void GeomCheckRuns(uint32_t nRuns, uint32_t nCount, bool bFans)
{
    if (nRuns != nCount) QelAssertFailed(__FILE__, __LINE__, bFans ? "nFanCount == nCount" : "nStripCount == nCount");
}

// One draw per run, from the running first vertex; each run adds its length.
template <class Set>
HRESULT GeomRuns(XActionBase* pAction, Set* pSet, const uint16_t* pLengths, uint32_t nRuns, GLenum eMode, bool bFans)
{
    const HRESULT hr = GeomSetStep(pAction, pSet);
    if (hr != S_OK) return hr;
    GeomCheckRuns(nRuns, pSet->GetPrimitiveCount(), bFans);
    const XDrawableSpan span = pSet->GetDrawableSpan();
    GLint nFirst = 0;
    // For lengths 5 and 4, the first draw starts at vertex 0 and the second at vertex 5. The span
    // bounds the loop, and with it the reads from pLengths.
    for (uint32_t i = 0; i < span.uPrimitives; ++i) {
        xglDrawArrays(eMode, nFirst, pLengths[i]);
        nFirst += pLengths[i];
        OglDrawAction(pAction)->AddPrimitives(pLengths[i]);
    }
    return S_OK;
}

HRESULT GeomTriangleStripSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XTriangleStripSet*>(pContainer);
    return GeomRuns(pAction, pSet, pSet->GetStripLengths(), pSet->GetStripCount(), GL_TRIANGLE_STRIP, false);
}

HRESULT GeomLineStripSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XLineStripSet*>(pContainer);
    return GeomRuns(pAction, pSet, pSet->GetStripLengths(), pSet->GetStripCount(), GL_LINE_STRIP, false);
}

HRESULT GeomTriangleFanSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XTriangleFanSet*>(pContainer);
    return GeomRuns(pAction, pSet, pSet->GetFanLengths(), pSet->GetFanCount(), GL_TRIANGLE_FAN, true);
}

// The indexed counterpart of GeomList: one draw call, made only if the span isn't empty and the
// indices pass GeomIndicesFit. A skipped draw still returns S_OK and adds no primitives.
template <class Set>
HRESULT GeomIndexedList(XActionBase* pAction, Set* pSet, GLenum eMode)
{
    const HRESULT hr = GeomIndexedSetStep(pAction, pSet);
    if (hr != S_OK) return hr;
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const XDrawableSpan span = pSet->GetDrawableSpan();
    if (span.uElements == 0 || !GeomIndicesFit(*pDraw, *pSet, span.uElements)) return S_OK;
    xglDrawElements(eMode, static_cast<GLsizei>(span.uElements), pDraw->GetIndexType(), pDraw->GetIndices());
    pDraw->AddPrimitives(span.uPrimitives);
    return S_OK;
}

HRESULT GeomIndexedLineSet(XActionBase* pAction, XContainer* pContainer)
{
    return GeomIndexedList(pAction, static_cast<XIndexedLineSet*>(pContainer), GL_LINES);
}

}  // namespace

// Counts the indexed draw before drawing, and only when there is no display list, since
// GeomSetStep would then bypass the indexed path. It stands outside the unnamed namespace so that
// other sources can call it.
HRESULT DrawIndexedTriangleSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XIndexedTriangleSet*>(pContainer);
    if (pSet->GetDisplayList() == 0) OglDrawAction(pAction)->CountIndexedDraw();
    return GeomIndexedList(pAction, pSet, GL_TRIANGLES);
}

namespace {

// One draw per run from the running index; a triangle strip adds its length minus 2.
template <class Set>
HRESULT GeomIndexedRuns(XActionBase* pAction, Set* pSet, const uint16_t* pLengths, uint32_t nRuns, GLenum eMode,
                        bool bFans, bool bCheck, uint32_t nPerRunOverhead)
{
    const HRESULT hr = GeomIndexedSetStep(pAction, pSet);
    if (hr != S_OK) return hr;
    // Triangle strips pass bCheck = false and so skip this comparison; line strips and fans make
    // it.
    if (bCheck) GeomCheckRuns(nRuns, pSet->GetPrimitiveCount(), bFans);
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const XDrawableSpan span = pSet->GetDrawableSpan();
    // The check covers the indices of all runs together, so one bad index skips the whole set, not
    // just its own run.
    if (span.uElements == 0 || !GeomIndicesFit(*pDraw, *pSet, span.uElements)) return S_OK;
    // The cast to 16-bit indices matches GeomIndexSet, which sets GL_UNSIGNED_SHORT; another index
    // type would need a different step per run.
    const auto* pIndex = static_cast<const uint16_t*>(pDraw->GetIndices());
    for (uint32_t i = 0; i < span.uPrimitives; ++i) {
        xglDrawElements(eMode, pLengths[i], pDraw->GetIndexType(), pIndex);
        pIndex += pLengths[i];
        // Example with an overhead of 2: a strip of 5 indices adds 3 triangles. A strip of 1 adds
        // 0, because the comparison keeps the unsigned subtraction from wrapping.
        pDraw->AddPrimitives(pLengths[i] > nPerRunOverhead ? pLengths[i] - nPerRunOverhead : 0);
    }
    return S_OK;
}

HRESULT GeomIndexedLineStripSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XIndexedLineStripSet*>(pContainer);
    return GeomIndexedRuns(pAction, pSet, pSet->GetStripLengths(), pSet->GetStripCount(), GL_LINE_STRIP, false, true, 0);
}

HRESULT GeomIndexedTriangleStripSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XIndexedTriangleStripSet*>(pContainer);
    return GeomIndexedRuns(pAction, pSet, pSet->GetStripLengths(), pSet->GetStripCount(), GL_TRIANGLE_STRIP, false,
                           false, 2);
}

HRESULT GeomIndexedTriangleFanSet(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSet = static_cast<XIndexedTriangleFanSet*>(pContainer);
    return GeomIndexedRuns(pAction, pSet, pSet->GetFanLengths(), pSet->GetFanCount(), GL_TRIANGLE_FAN, true, true, 0);
}

// A pass over the whole target: identity matrices, no culling, one quad of byte colour 1, so that
// without a program only a replacing texture shows unchanged. The fragment program of the shape's
// programmable instance stays bound: post-process passes draw through it.
HRESULT GeomFullScreenQuad(XActionBase* pAction, XContainer*)
{
    XOglDrawAction* pDraw = OglDrawAction(pAction);
    const port::gl::GlFunctions& gl = port::gl::Gl();
    // Both matrices are pushed so that the scene's own come back afterwards. With identity
    // matrices the corners are clip coordinates, so -1 to 1 spans the viewport and z = -1 lies on
    // the near plane.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    XPsShaderInstance* pInstance = pDraw->GetCurrentPsInstance();
    // A program is looked for through the current instance's prototype; only when there is none is
    // the fragment profile switched off, so that a program of an earlier shape doesn't shade the
    // quad.
    const bool bFragmentProgram = pInstance && XPsShaderPrototype::GetFragProg(pInstance->GetPrototype());
    if (!bFragmentProgram)
        if (IXOglRenderContext* pContext = pDraw->GetContext()) pContext->DisableFragmentProfile();
    // The corners run clockwise on screen, which is a back face under GL's default winding, so
    // culling could remove the quad.
    gl.glDisable(GL_CULL_FACE);
    // Culling was changed behind the render-state manager's back. Invalidating the attribute makes
    // it apply the cull mode again instead of taking it as still set.
    if (XStateManager* pStates = pDraw->GetRenderStateManager())
        pStates->InvalidateAttribute(XCullFace::c_class);
    gl.glColor4ub(1, 1, 1, 1);
    gl.glBegin(GL_QUADS);
    // Each texture coordinate is set before its vertex, because glVertex takes the values current
    // at that moment. (0, 0) falls on the lower left corner and (1, 1) on the upper right.
    gl.glTexCoord2f(0.0f, 0.0f);
    gl.glVertex3f(-1.0f, -1.0f, -1.0f);
    gl.glTexCoord2f(0.0f, 1.0f);
    gl.glVertex3f(-1.0f, 1.0f, -1.0f);
    gl.glTexCoord2f(1.0f, 1.0f);
    gl.glVertex3f(1.0f, 1.0f, -1.0f);
    gl.glTexCoord2f(1.0f, 0.0f);
    gl.glVertex3f(1.0f, -1.0f, -1.0f);
    gl.glEnd();
    // The model-view matrix is popped while its mode is still selected, then the projection. The
    // mode ends on GL_MODELVIEW.
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

// Binds each geometry class to its handler, both for whole sets and for the vertex data that
// GeomSetStep dispatches. The handlers cast without a check, so class and handler must match in
// each row.
const XActionMethodBinding kGeometryRows[] = {
    {&CLSID_XGeoSet, &GeomGeoSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedGeoSet, &GeomIndexedGeoSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexSet, &GeomIndexSet, kActionBindIndex_Own, 0},
    {&CLSID_XCoord3fSet, &GeomCoord3f, kActionBindIndex_Own, 0},
    {&CLSID_XCoord4fSet, &GeomCoord4f, kActionBindIndex_Own, 0},
    {&CLSID_XConstColorSet, &GeomConstColor, kActionBindIndex_Own, 0},
    {&CLSID_XColor4fSet, &GeomColor4f, kActionBindIndex_Own, 0},
    {&CLSID_XColor4ubSet, &GeomColor4ub, kActionBindIndex_Own, 0},
    {&CLSID_XNormal3fSet, &GeomNormal3f, kActionBindIndex_Own, 0},
    {&CLSID_XMultiTexCoordSet, &GeomMultiTexCoord, kActionBindIndex_Own, 0},
    {&CLSID_XTexCoord2fSet, &GeomTexCoord2f, kActionBindIndex_Own, 0},
    {&CLSID_XTexCoord3fSet, &GeomTexCoord3f, kActionBindIndex_Own, 0},
    {&CLSID_XWeightSet, &GeomWeightSet, kActionBindIndex_Own, 0},
    {&CLSID_XTriangleSet, &GeomTriangleSet, kActionBindIndex_Own, 0},
    {&CLSID_XTriangleStripSet, &GeomTriangleStripSet, kActionBindIndex_Own, 0},
    {&CLSID_XTriangleFanSet, &GeomTriangleFanSet, kActionBindIndex_Own, 0},
    {&CLSID_XLineSet, &GeomLineSet, kActionBindIndex_Own, 0},
    {&CLSID_XLineStripSet, &GeomLineStripSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedLineSet, &GeomIndexedLineSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedLineStripSet, &GeomIndexedLineStripSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedTriangleSet, &DrawIndexedTriangleSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedTriangleStripSet, &GeomIndexedTriangleStripSet, kActionBindIndex_Own, 0},
    {&CLSID_XIndexedTriangleFanSet, &GeomIndexedTriangleFanSet, kActionBindIndex_Own, 0},
    {&CLSID_XFullScreenQuad, &GeomFullScreenQuad, kActionBindIndex_Own, 0},
};

}  // namespace

std::span<const XActionMethodBinding> OglGeometryRows()
{
    // As with the attribute rows, the span refers to a static table and needs no release.
    return kGeometryRows;
}

// Creates a new, non-indexed set of the same primitive type: an indexed or a plain triangle strip
// set both give a plain one. Nothing is copied from pSet, which is only asked for its class. The
// result is null for a null set, a class without a GUID, a class not in the table or a failed
// creation.
QelPtr<XGeoSet> CreatePlainPrimitiveSet(XContainer* pSet)
{
    // Each pair holds the plain class first, the one that is created, and then its indexed form.
    // Line strips have no pair and give null.
    static const GUID* const kPairs[][2] = {
        {&CLSID_XTriangleSet, &CLSID_XIndexedTriangleSet},
        {&CLSID_XTriangleStripSet, &CLSID_XIndexedTriangleStripSet},
        {&CLSID_XTriangleFanSet, &CLSID_XIndexedTriangleFanSet},
        {&CLSID_XLineSet, &CLSID_XIndexedLineSet},
    };
    if (!pSet) return nullptr;
    const GUID* pClassId = pSet->GetClass()->GetGuid();
    if (!pClassId) return nullptr;
    for (const auto& pair : kPairs) {
        // The class GUID must match exactly, so a class derived from one of these isn't
        // recognised.
        if (!QelIsEqualGUID(*pClassId, *pair[0]) && !QelIsEqualGUID(*pClassId, *pair[1])) continue;
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*pair[0]));
        if (!pUnknown) return nullptr;
        // The casts go down the bases one step at a time, so each can adjust the pointer. They are
        // unchecked and rely on the plain classes in the table being geometry sets.
        return static_cast<XGeoSet*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
    }
    return nullptr;
}

/*
 * Computes bounding volumes by visiting a scene graph, with static methods bound to node and
 * geometry classes in RegisterBoundMethods. The methods pass results through members of the
 * action, not through return values: a visited object leaves its result in m_Sphere and m_Box, and
 * the caller picks it up right after Dispatch returns. Coordinate data goes through SetBoundBox,
 * which derives the sphere from the box; interior nodes unite their children's spheres and go
 * through SetBoundSphere, which derives the box. On the way down m_Matrix gathers the transforms,
 * and coordinate sets use it to grow m_TotalBox.
 */
#include "XS/XBoundAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XInterleavedGeoSet.h"
#include "XS/XMatrix.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XShape.h"
#include "XS/XSkeletonRoot.h"
#include "XS/XSkin.h"
#include "XS/XUniform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

XACTION_IMPLEMENT_CLASS(XBoundAction, XAction, &CLSID_XBoundAction);

namespace {

// Internal flag 0x04: the group is hidden from the bound action.
constexpr uint8_t kBoundHiddenFlag = 0x04;
constexpr float kInterleavedExtent = 10000.0f;
// Maps signed 16-bit values to the range from -1 to just below 1: -32768 gives -1 and 16384 gives
// 0.5.
constexpr float kQuantisedUnit = 1.0f / 32768.0f;
// GL's type code of signed 16-bit values.
constexpr int32_t kPsStreamFormatShort = 0x1402;

// Radius -1 stands for no volume at all, as against radius 0, which is a single point at the
// origin.
constexpr XBoundSphere kEmptyBoundSphere = {{0.0f, 0.0f, 0.0f}, -1.0f};

// Points are row vectors: rows 0 to 2 of the matrix hold the images of the axes and row 3 the
// translation, so (0, 0, 0) lands on row 3.
XVector3f BoundTransformPoint(const XMatrix43f& m, const XVector3f& p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

void GrowBoundBox(XBoundBox& box, const XVector3f& p)
{
    // When one operand is NaN, fmin and fmax return the other, so a NaN coordinate leaves that
    // extreme as it was.
    box.minimum = {std::fmin(box.minimum.x, p.x), std::fmin(box.minimum.y, p.y), std::fmin(box.minimum.z, p.z)};
    box.maximum = {std::fmax(box.maximum.x, p.x), std::fmax(box.maximum.y, p.y), std::fmax(box.maximum.z, p.z)};
}

// The box of 16-bit points taken on the integers, each axis then scaled (a negative scale leaves
// that axis inverted), and the box of the scaled points through a matrix. No points, no box.
template <class TPoint>
void QuantisedBoxes(const TPoint* pPoints, uint32_t nCount, const XVector3f& scale, const XMatrix43f& matrix,
                    XBoundBox& own, XBoundBox& transformed)
{
    own = XBoundBox::kEmpty;
    transformed = XBoundBox::kEmpty;
    if (nCount == 0) return;
    // Seeding from the first point needs at least one, which the early return ensures.
    int32_t lo[3] = {pPoints[0].x, pPoints[0].y, pPoints[0].z};
    int32_t hi[3] = {lo[0], lo[1], lo[2]};
    for (uint32_t n = 0; n < nCount; ++n) {
        const int32_t v[3] = {pPoints[n].x, pPoints[n].y, pPoints[n].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
        // Each point goes through the matrix by itself, not just the corners of the finished box,
        // so the transformed box stays tight under a rotation.
        GrowBoundBox(transformed, BoundTransformPoint(matrix, {v[0] * scale.x, v[1] * scale.y, v[2] * scale.z}));
    }
    // Raw x values of -100 and 300 with a scale of 0.5 give -50 to 150; with -0.5 they give a
    // minimum of 50 and a maximum of -150. The transformed box is grown from points already
    // scaled, so the sign does not invert it.
    own.minimum = {lo[0] * scale.x, lo[1] * scale.y, lo[2] * scale.z};
    own.maximum = {hi[0] * scale.x, hi[1] * scale.y, hi[2] * scale.z};
}

// Float points of nStride floats from p, x, y and z read; without a matrix in their own space.
void FloatPointBox(const float* p, uint32_t nCount, uint32_t nStride, const XMatrix43f* pMatrix, XBoundBox& box)
{
    // The box is grown from whatever the caller put in it, and without points it comes back
    // unchanged.
    for (uint32_t n = 0; n < nCount; ++n, p += nStride) {
        const XVector3f point = {p[0], p[1], p[2]};
        GrowBoundBox(box, pMatrix ? BoundTransformPoint(*pMatrix, point) : point);
    }
}

HRESULT DispatchBound(XActionBase* pAction, XContainer* pContainer)
{
    // A missing object counts as success and leaves m_Sphere and m_Box as they were.
    return pContainer ? Dispatch(pAction, pContainer) : S_OK;
}

// The last eight characters of the name (all of a shorter one) are "Position".
bool NamesPositions(const XString& name)
{
    static constexpr char kSuffix[] = "Position";
    const uint32_t nLength = name.GetLength();
    const uint32_t nSuffix = sizeof kSuffix - 1;
    // "InPosition" has ten characters, so the tail starts at index 2 and matches. A name shorter
    // than eight characters is compared whole and cannot match; the comparison is case-sensitive.
    const char* pszTail = name.CStr() + (nLength > nSuffix ? nLength - nSuffix : 0);
    return std::strcmp(pszTail, kSuffix) == 0;
}

}  // namespace

XBoundAction::XBoundAction()
    : QelGraphFilterActionImpl(c_class),
      m_Sphere(kEmptyBoundSphere),
      m_Box(XBoundBox::kEmpty),
      m_TotalBox(XBoundBox::kEmpty),
      m_Matrix(XMatrix43f::Identity),
      m_DequantisationScale{1.0f, 1.0f, 1.0f},
      m_pCurrentShape(nullptr)
{
}

HRESULT XBoundAction::BeginApply(XContainer*)
{
    // One action object can be applied many times, so everything the last run gathered is dropped
    // here. The shape pointer is cleared too, because it is not held and its shape may be gone by
    // now.
    m_Sphere = kEmptyBoundSphere;
    m_Box = XBoundBox::kEmpty;
    m_TotalBox = XBoundBox::kEmpty;
    m_Matrix = XMatrix43f::Identity;
    m_DequantisationScale = {1.0f, 1.0f, 1.0f};
    m_pCurrentShape = nullptr;
    return S_OK;
}

HRESULT XBoundAction::TransformBoundSphere(const XBoundSphere& sphere, const XMatrix43f& matrix)
{
    // Copied first because MatrixMethod passes m_Sphere itself, which is also where the result
    // goes.
    const XBoundSphere in = sphere;
    XBoundSphere::Transform(m_Sphere, in, matrix);
    return S_OK;
}

HRESULT XBoundAction::SetBoundSphere(const XBoundSphere& sphere)
{
    m_Sphere = sphere;
    XBoundBox::FromSphere(m_Box, m_Sphere);
    return S_OK;
}

HRESULT XBoundAction::SetBoundBox(const XBoundBox& box)
{
    m_Box = box;
    XBoundSphere::FromBox(m_Sphere, m_Box);
    return S_OK;
}

HRESULT XBoundAction::GrowTotalBox(const XBoundBox& box)
{
    XVector3f& lo = m_TotalBox.minimum;
    XVector3f& hi = m_TotalBox.maximum;
    // The box is merged before it is checked; the checks below only report and do not undo the
    // growth.
    lo = {std::fmin(lo.x, box.minimum.x), std::fmin(lo.y, box.minimum.y), std::fmin(lo.z, box.minimum.z)};
    hi = {std::fmax(hi.x, box.maximum.x), std::fmax(hi.y, box.maximum.y), std::fmax(hi.z, box.maximum.z)};
    // Geometry without points gives the empty box, which grows nothing and is no fault.
    if (std::memcmp(&box, &XBoundBox::kEmpty, sizeof box) == 0) return S_OK;
    // Written as a negated <= so that a NaN extreme is reported as well, which a plain > would let
    // through.
    if (!(box.minimum.x <= box.maximum.x)) QelAssertFailed(__FILE__, __LINE__, "pBox->m_Min.x <= pBox->m_Max.x");
    if (!(box.minimum.y <= box.maximum.y)) QelAssertFailed(__FILE__, __LINE__, "pBox->m_Min.y <= pBox->m_Max.y");
    if (!(box.minimum.z <= box.maximum.z)) QelAssertFailed(__FILE__, __LINE__, "pBox->m_Min.z <= pBox->m_Max.z");
    return S_OK;
}

HRESULT XBoundAction::MultiplyMatrix(const XMatrix43f& matrix)
{
    // The new matrix comes first because points are row vectors. With a translation by (1, 0, 0)
    // under an outer scale of 2, a child's origin moves to (1, 0, 0) and then to (2, 0, 0).
    XMatrix43f::Multiply(matrix, m_Matrix, m_Matrix);
    return S_OK;
}

HRESULT XBoundAction::SetMatrix(const XMatrix43f& matrix)
{
    m_Matrix = matrix;
    return S_OK;
}

// ---- Nodes ---------------------------------------------------------------------------------------

HRESULT XBoundAction::BoundInteriorNode(XInteriorNode* pNode)
{
    // Held until this function returns, so nested nodes each hold a level on the way down. If it
    // cannot be entered, the node fails before its bounds are written.
    const TraversalLevel level;
    if (!level.IsEntered()) return E_FAIL;
    // The union is built in a local because visiting a child overwrites m_Sphere.
    XBoundSphere sphere = kEmptyBoundSphere;
    for (uint32_t n = 0; n < pNode->GetChildCount(); ++n) {
        XNode* pChild = pNode->GetChild(n);
        if (!pChild) continue;
        const HRESULT hr = Dispatch(this, pChild);
        // A failing child ends the walk at once, and this node keeps the bounds it had.
        if (XFAILED(hr)) return hr;
        XBoundSphere::Union(sphere, sphere, m_Sphere);
    }
    // The check only reports; the sphere is stored either way.
    if (!std::isfinite(sphere.radius) || !std::isfinite(sphere.center.x) || !std::isfinite(sphere.center.y) ||
        !std::isfinite(sphere.center.z))
        QelAssertFailed(__FILE__, __LINE__,
                        "QelFinite(Bounds.m_fRadius) && QelFinite(Bounds.m_Center.x) && QelFinite(Bounds.m_Center.y) && "
                        "QelFinite(Bounds.m_Center.z)");
    pNode->SetBounds(sphere);
    pNode->SetBoundBox(m_TotalBox);
    // Leaves the union as the current sphere, where the parent's loop, a matrix core or a skin
    // picks it up.
    SetBoundSphere(sphere);
    return S_OK;
}

HRESULT XBoundAction::BoundGroup(XGroup* pGroup)
{
    XCore* pCore = pGroup->GetCore();
    // With a core the work is the core's: it finds the group through the current-group setting and
    // runs BoundInteriorNode on it, and a matrix core wraps that in its transform.
    if (!pCore) return BoundInteriorNode(pGroup);
    XContainer* pOuterGroup = GetCurrentGroup();
    SetCurrentGroup(pGroup);
    Dispatch(this, pCore);
    // Groups nest, so the outer group has to be put back; a core that is still at work further up
    // relies on it.
    SetCurrentGroup(pOuterGroup);
    // BoundInteriorNode has already stored a sphere in the group's inner coordinates. A matrix
    // core has since carried m_Sphere into the parent's coordinates, so the stored sphere is
    // replaced by that one.
    pGroup->SetBounds(m_Sphere);
    return S_OK;
}

// The methods are static because the binding table takes plain function pointers. The table is
// registered under CLSID_XBoundAction, and the cast of pAction rests on that.
HRESULT XBoundAction::InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XBoundAction*>(pAction)->BoundInteriorNode(static_cast<XInteriorNode*>(pContainer));
}

HRESULT XBoundAction::GroupMethod(XActionBase* pAction, XContainer* pContainer)
{
    // A hidden group keeps its bounds, and nothing below it is visited.
    if (pContainer->GetFlags() & kBoundHiddenFlag) return S_OK;
    return static_cast<XBoundAction*>(pAction)->BoundGroup(static_cast<XGroup*>(pContainer));
}

HRESULT XBoundAction::SkeletonRootMethod(XActionBase* pAction, XContainer* pContainer)
{
    // No test of the hidden flag here, unlike GroupMethod: a skeleton root is visited whatever its
    // flags say.
    return static_cast<XBoundAction*>(pAction)->BoundGroup(static_cast<XGroup*>(pContainer));
}

HRESULT XBoundAction::CoreMethod(XActionBase* pAction, XContainer*)
{
    // The children belong to the group and not to the core, so the walk runs over the current
    // group. A core met without one has nothing to bound.
    auto* pGroup = static_cast<XGroup*>(pAction->GetCurrentGroup());
    return pGroup ? static_cast<XBoundAction*>(pAction)->BoundInteriorNode(pGroup) : S_OK;
}

HRESULT XBoundAction::MatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    const XMatrix43f& matrix = static_cast<XMatrix*>(pContainer)->GetMatrix();
    // Two things are carried separately. m_Matrix takes points all the way to the root for the
    // total box, while the sphere climbs one level at a time: under a translation by (5, 0, 0), a
    // sphere centred at (1, 0, 0) leaves here centred at (6, 0, 0), whatever transforms lie above.
    const XMatrix43f outer = pThis->m_Matrix;
    pThis->MultiplyMatrix(matrix);
    const HRESULT hr = CoreMethod(pAction, pContainer);
    // Restored before the result is looked at, so that a failing subtree does not leave its matrix
    // behind in the action.
    pThis->m_Matrix = outer;
    if (XFAILED(hr)) return hr;
    // The children's sphere, in the parent's coordinates.
    pThis->TransformBoundSphere(pThis->m_Sphere, matrix);
    return S_OK;
}

HRESULT XBoundAction::SkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSkin = static_cast<XSkin*>(pContainer);
    const HRESULT hr = pThis->BoundInteriorNode(pSkin);
    if (XFAILED(hr)) return hr;
    XNode* pSkeleton = pSkin->GetSkeleton();
    if (!pSkeleton) return S_OK;
    // A skeleton that is not an interior node is reported and ignored; the sphere of the skin's
    // children then stands unmoved.
    if (!pSkeleton->GetClass()->IsKindOf(&XInteriorNode::c_class)) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return S_OK;
    }
    // The skin's sphere follows the skeleton: it moves by the centre of the skeleton's sphere.
    const XBoundSphere children = pThis->m_Sphere;
    {
        // The level taken inside BoundInteriorNode ended when that call returned, so the descent
        // into the skeleton takes its own.
        const TraversalLevel level;
        if (!level.IsEntered()) return E_FAIL;
        Dispatch(pAction, pSkeleton);
    }
    const XVector3f& c = pThis->m_Sphere.center;
    // Only the centre moves and the radius stays that of the children: centre (1, 0, 0) and radius
    // 2, with a skeleton sphere centred at (0, 3, 0), give centre (1, 3, 0) and radius 2.
    XBoundSphere moved = children;
    moved.center = {children.center.x + c.x, children.center.y + c.y, children.center.z + c.z};
    pThis->SetBoundSphere(moved);
    // Null until a programmable-shader shape has been entered in this application.
    if (pThis->m_pCurrentShape) pThis->m_pCurrentShape->SetBounds(moved);
    return S_OK;
}

HRESULT XBoundAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pShape = static_cast<XShape*>(pContainer);
    // Without this reset, a shape that has no geometry, or whose geometry leaves the sphere alone
    // as FixedBoxMethod does, would store the sphere of whatever was visited before it.
    pThis->SetBoundSphere(kEmptyBoundSphere);
    DispatchBound(pAction, pShape->GetGeometry());
    pShape->SetBounds(pThis->m_Sphere);
    return S_OK;
}

HRESULT XBoundAction::PsShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pShape = static_cast<XPsShape*>(pContainer);
    // The sphere is not reset: a shape without geometry takes what the last node left.
    pThis->m_DequantisationScale = {1.0f, 1.0f, 1.0f};
    pThis->m_pCurrentShape = pShape;
    // The shader has to come before the geometry: a shader instance may set the dequantisation
    // scale that BoundPositionStream applies to 16-bit positions. The reset above keeps an earlier
    // shape's scale from reaching this one.
    DispatchBound(pAction, pShape->GetShader());
    const HRESULT hr = DispatchBound(pAction, pShape->GetGeometry());
    pShape->SetBounds(pThis->m_Sphere);
    return hr;
}

HRESULT XBoundAction::BatchesMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pShape = static_cast<XPsMultiShape*>(pContainer);
    HRESULT hr = S_OK;
    // A missing batch counts as S_OK; the others reach their geometry through BatchGeometryMethod.
    for (uint32_t n = 0; n < pShape->GetBatchCount(); ++n) hr = DispatchBound(pAction, pShape->GetBatch(n));
    return hr;
}

HRESULT XBoundAction::BatchGeometryMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DispatchBound(pAction, static_cast<XPsGeoBatch*>(pContainer)->GetGeometry());
}

HRESULT XBoundAction::DequantisationMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pInstance = static_cast<XPsShaderInstance*>(pContainer);
    for (uint32_t n = 0; n < pInstance->GetUniformCount(); ++n) {
        const XUniformInstance* pUniform = pInstance->GetUniform(n);
        auto* pMatrix = QelDynamicCast<XUniformMatrix4f>(pUniform ? pUniform->GetContents() : nullptr);
        // The search goes on after a match, so the last uniform of this name decides. With none,
        // the unit scale set by PsShapeMethod stays.
        if (!pMatrix || std::strcmp(pMatrix->GetName().CStr(), "deQuantValues") != 0) continue;
        // The first element of each of the first three rows.
        const auto& v = pMatrix->GetValue().m;
        pThis->m_DequantisationScale = {v[0][0], v[1][0], v[2][0]};
    }
    return S_OK;
}

// ---- Geometry ------------------------------------------------------------------------------------

HRESULT XBoundAction::GeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XGeoSet*>(pContainer);
    // The coordinate set leaves its box in m_Box, in the geometry's own coordinates, and that is
    // the box the geometry set stores below.
    DispatchBound(pAction, pSet->GetCoordSet());
    pThis->GrowTotalBox(pThis->m_Box);
    pSet->SetBoundBox(pThis->m_Box);
    return S_OK;
}

HRESULT XBoundAction::FixedBoxMethod(XActionBase*, XContainer* pContainer)
{
    static_cast<XInterleavedGeoSet*>(pContainer)->SetBoundBox(
        {{-kInterleavedExtent, -kInterleavedExtent, -kInterleavedExtent},
         {kInterleavedExtent, kInterleavedExtent, kInterleavedExtent}});
    return S_OK;
}

HRESULT XBoundAction::Coord3fMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XCoord3fSet*>(pContainer);
    const auto* pFloats = reinterpret_cast<const float*>(pSet->GetData());
    // The same points are boxed twice: own, in the geometry's coordinates, becomes the current box
    // and sphere, while transformed, in the root's, goes only into the total box.
    XBoundBox own = XBoundBox::kEmpty;
    XBoundBox transformed = XBoundBox::kEmpty;
    FloatPointBox(pFloats, pSet->GetCount(), 3, nullptr, own);
    FloatPointBox(pFloats, pSet->GetCount(), 3, &pThis->m_Matrix, transformed);
    pThis->SetBoundBox(own);
    pThis->GrowTotalBox(transformed);
    return S_OK;
}

HRESULT XBoundAction::Coord4fMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XCoord4fSet*>(pContainer);
    const auto* pFloats = reinterpret_cast<const float*>(pSet->GetData());
    XBoundBox own = XBoundBox::kEmpty;
    XBoundBox transformed = XBoundBox::kEmpty;
    // With a stride of 4 the fourth float of each point is stepped over; x, y and z are not
    // divided by it.
    FloatPointBox(pFloats, pSet->GetCount(), 4, nullptr, own);
    FloatPointBox(pFloats, pSet->GetCount(), 4, &pThis->m_Matrix, transformed);
    pThis->SetBoundBox(own);
    pThis->GrowTotalBox(transformed);
    return S_OK;
}

HRESULT XBoundAction::Coord3sScaledMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XCoord3sSet_4fScale*>(pContainer);
    const XCoord4f& s = pSet->GetScale();
    XBoundBox own;
    XBoundBox transformed;
    // A scale of 10 takes a raw value of 16384 to 5. The fourth component of the scale plays no
    // part.
    QuantisedBoxes(pSet->GetData(), pSet->GetCount(), {s.x * kQuantisedUnit, s.y * kQuantisedUnit, s.z * kQuantisedUnit},
                   pThis->m_Matrix, own, transformed);
    pThis->SetBoundBox(own);
    pThis->GrowTotalBox(transformed);
    return S_OK;
}

HRESULT XBoundAction::Coord3sFixedPointMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XCoord3sSet_1uScale*>(pContainer);
    // Any count of fractional bits a file holds: beyond the float range the factor is 0.
    const float fUnit = std::ldexp(1.0f, -static_cast<int>(pSet->GetFractionalBits()));
    XBoundBox own;
    XBoundBox transformed;
    // With 8 fractional bits the unit is 1/256, so a raw 384 becomes 1.5 on any axis.
    QuantisedBoxes(pSet->GetData(), pSet->GetCount(), {fUnit, fUnit, fUnit}, pThis->m_Matrix, own, transformed);
    pThis->SetBoundBox(own);
    pThis->GrowTotalBox(transformed);
    return S_OK;
}

void XBoundAction::BoundPositionStream(const XPsVertexDataSet* pStream, XBoundBox& box) const
{
    uint32_t nBytes = 0;
    const uint8_t* pData = pStream->GetData(&nBytes);
    const int32_t nDimensions = pStream->GetDimensions();
    if (pStream->GetFormat() == kPsStreamFormatShort) {
        if (nDimensions != 3 && nDimensions != 4) {
            QELASSERT(!"don't know how to deal with this dimension of quantised position set");
            return;
        }
        // Quantised positions stay in the geometry's coordinates.
        const uint32_t nPointBytes = 2 * static_cast<uint32_t>(nDimensions);
        // With a dequantisation scale of 200, a raw 16384 becomes 100.
        const XVector3f scale = {m_DequantisationScale.x * kQuantisedUnit, m_DequantisationScale.y * kQuantisedUnit,
                                 m_DequantisationScale.z * kQuantisedUnit};
        // The division drops an incomplete point at the end: 20 bytes at 6 bytes a point give 3
        // points.
        for (uint32_t n = 0; n < nBytes / nPointBytes; ++n) {
            int16_t v[3];
            // Copied rather than read through a cast pointer, since a byte buffer promises no
            // alignment for wider types. Just three components are taken; a fourth is skipped by
            // the step of nPointBytes.
            std::memcpy(v, pData + n * nPointBytes, sizeof v);
            GrowBoundBox(box, {v[0] * scale.x, v[1] * scale.y, v[2] * scale.z});
        }
        return;
    }
    // Every format other than signed 16-bit is read as 32-bit floats from here on. A stream of
    // zero dimensions is passed over quietly, where other unsupported sizes are reported.
    if (nDimensions == 0) return;
    if (nDimensions != 3 && nDimensions != 4) {
        QELASSERT(!"don't know how to deal with this dimension of position set");
        return;
    }
    const uint32_t nPointBytes = 4 * static_cast<uint32_t>(nDimensions);
    for (uint32_t n = 0; n < nBytes / nPointBytes; ++n) {
        float v[3];
        std::memcpy(v, pData + n * nPointBytes, sizeof v);
        GrowBoundBox(box, BoundTransformPoint(m_Matrix, {v[0], v[1], v[2]}));
    }
}

HRESULT XBoundAction::PositionStreamsMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XBoundAction*>(pAction);
    auto* pSet = static_cast<XPsGeoSet*>(pContainer);
    for (uint32_t n = 0; n < pSet->GetVertexDataCount(); ++n) {
        const XPsVertexDataSet* pStream = pSet->GetVertexData(n);
        if (!pStream) continue;
        const PsVertexStreamUsageEnum eUsage = pStream->GetUsageType();
        // The parameter name is consulted only when the usage is unknown, so a stream marked for
        // another use is not taken for positions because of its name.
        if (eUsage != kPsVertexStreamUsage_Position &&
            !(eUsage == kPsVertexStreamUsage_Unknown && NamesPositions(pStream->GetPsParameterName())))
            continue;
        // Points between (2, 2, 2) and (4, 4, 4) therefore give a box from (0, 0, 0) to (4, 4, 4),
        // and the sphere is derived from that larger box.
        XBoundBox box = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        pThis->BoundPositionStream(pStream, box);
        pThis->SetBoundBox(box);
        pThis->GrowTotalBox(box);
    }
    return S_OK;
}

void RegisterBoundMethods()
{
    // Transforms rebuild their matrices (their strong standard methods) and end in MatrixMethod;
    // classes not named here (cameras, lights, proxies ...) keep the standard methods and leave
    // the current sphere as it was.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XShape, &XBoundAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XInteriorNode, &XBoundAction::InteriorNodeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGeoSet, &XBoundAction::GeoSetMethod, kActionBindIndex_Own, 0},
        {&CLSID_XInterleavedGeoSet, &XBoundAction::FixedBoxMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCoord3sSet_4fScale, &XBoundAction::Coord3sScaledMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCoord3sSet_1uScale, &XBoundAction::Coord3sFixedPointMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCoord3fSet, &XBoundAction::Coord3fMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCoord4fSet, &XBoundAction::Coord4fMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsShaderInstance, &XBoundAction::DequantisationMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsShape, &XBoundAction::PsShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsMultiShape, &XBoundAction::BatchesMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsGeoSet, &XBoundAction::PositionStreamsMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsGeoBatch, &XBoundAction::BatchGeometryMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGroup, &XBoundAction::GroupMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCore, &XBoundAction::CoreMethod, kActionBindIndex_Own, 0},
        {&CLSID_XMatrix, &XBoundAction::MatrixMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkin, &XBoundAction::SkinMethod, kActionBindIndex_Own, 0},
        {&CLSID_XFullScreenQuad, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkeletonRoot, &XBoundAction::SkeletonRootMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // The list and its rows are static because the registry is given the list's address and they
    // have to outlive this call. The all-null row closes the table.
    static XActionMethodList s_methods(&CLSID_XBoundAction, "XBoundAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}

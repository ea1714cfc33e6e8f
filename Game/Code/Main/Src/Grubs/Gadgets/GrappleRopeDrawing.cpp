// The rope's drawing: the band through the segments and the hook mesh's place.

#include "Grubs/Gadgets/GrappleRopeBand.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"
#include "XRm/GrmFunctions.h"
#include "XRm/XCustomInstance.h"
#include "XS/XGroup.h"
#include "XS/XPsShape.h"

#include <algorithm>
#include <cmath>

// ---- The band's objects ---------------------------------------------------------------------------

GrappleRopeBand::GrappleRopeBand()
{
    // Quads share no vertices: quad q owns vertices 4q to 4q+3, the first two at its start and the
    // last two at its end. Quad 1 therefore gets the indices 4, 5, 6 and 5, 7, 6, two triangles
    // with the same winding that meet along the edge 5-6.
    for (uint32_t q = 0; q < kMaxQuads; ++q) {
        const uint16_t b = static_cast<uint16_t>(4 * q);
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                                  static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)};
        std::copy_n(quad, 6, m_auIndices + 6 * q);
        // Starting values that keep the arrays defined before the first fill; SetVertex replaces
        // them wherever a quad is drawn.
        const float uv[8] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        std::copy_n(uv, 8, m_afTexCoords + 8 * q);
    }
}

GrappleRopeBand::~GrappleRopeBand() = default;

// May be called again at no cost, since a built ribbon returns at once. m_pNode is set as the last
// step, so any early return leaves it empty and Upload then does nothing.
void GrappleRopeBand::Create()
{
    if (m_Ribbon.IsBuilt()) return;
    // Headless runs have no resource manager: no report.
    if (!GrmHasResource("GrappleRope")) return;
    QelPtr<XCustomInstance> pNode;
    const HRESULT hRes = LoadTypedResource(pNode, "GrappleRope", RibbonGraphics::kLayers, false);
    if (XFAILED(hRes) || !pNode || !pNode->GetGraph()) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
        return;
    }
    if (!m_Ribbon.Build("GrappleRopeShape", kVertices, m_auIndices, kIndices, 0)) return;
    std::copy_n(m_afTexCoords, 2 * kVertices, m_Ribbon.EditTexCoords(kVertices));
    // A missing texture is reported but does not stop the set-up: the ribbon is still attached and
    // drawn.
    if (!m_Ribbon.BindTexture("RopeTexture"))
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0) && \"Could not find rope texture resource\"");
    m_Ribbon.AttachTo(*pNode);
    // Hidden until Upload finds a band to show; otherwise the node would appear with positions
    // that were never filled.
    pNode->SetVisible(false);
    m_pNode = pNode;
}

void GrappleRopeBand::Upload()
{
    if (!m_Ribbon.IsBuilt() || !m_pNode) return;
    // The count and the visibility are passed on before the early return, so a band that has just
    // become empty also disappears. Past that point the full arrays are copied whatever the quad
    // count is, and the primitive count keeps stale vertices from being drawn.
    m_Ribbon.SetPrimitiveCount(GetPrimitiveCount());
    m_pNode->SetVisible(IsShown());
    if (!IsShown()) return;
    std::copy_n(m_afPositions, 3 * kVertices, m_Ribbon.EditPositions(kVertices));
    std::copy_n(m_afTexCoords, 2 * kVertices, m_Ribbon.EditTexCoords(kVertices));
    m_Ribbon.MarkChanged();
}

void GrappleRopeBand::SetVertex(uint32_t uVertex, const XVector2f& at, float u, float v)
{
    // Writes past the arrays are dropped silently, so a caller's wrong quad index costs a missing
    // corner and not memory.
    if (uVertex >= kVertices) return;
    m_afPositions[3 * uVertex] = at.x;
    m_afPositions[3 * uVertex + 1] = at.y;
    m_afPositions[3 * uVertex + 2] = 0.0f;
    m_afTexCoords[2 * uVertex] = u;
    m_afTexCoords[2 * uVertex + 1] = v;
}

// ---- Filling ---------------------------------------------------------------------------------------

namespace {

// Moves p by half the band's width along c, to one side for fSide 1 and to the other for -1. With
// a unit c the two results lie kWidth apart; with a zero c they coincide and the band narrows to a
// point there.
XVector2f Offset(const XVector2f& p, const XVector2f& c, float fSide)
{
    return {p.x + fSide * 0.5f * GrappleRopeBand::kWidth * c.x, p.y + fSide * 0.5f * GrappleRopeBand::kWidth * c.y};
}

}  // namespace

// The fill has to come first, because Upload copies whatever positions and quad count the band
// holds at that moment.
uint32_t GrappleRopeGadget::GraphicalUpdate(uint32_t /*uClock*/)
{
    FillBand();
    m_pBand->Upload();
    return 0;
}

void GrappleRopeGadget::FillBand()
{
    GrappleRopeBand& band = *m_pBand;
    // Clamped to the pool's size because the count indexes m_OwnSegments below.
    const uint32_t n = std::min(m_live.m_uNumActive, kSegments);
    const bool bPendulum = n > 0 && HasRopeFlag(kPendulumAttached) && m_live.m_PendulumObj.IsValid();
    const bool bAnchor = n > 0 && HasRopeFlag(kAnchored) && m_live.m_Anchor.IsValid();
    // n segments have n - 1 gaps, and the ends add up to two more quads. With 3 segments, an
    // anchor and a pendulum that makes 4: quads 0 and 1 between segments, quad 2 to the holder,
    // quad 3 from the anchor. The anchor's quad is last in any case, which the end of this method
    // relies on.
    const uint32_t uQuads = n == 0 ? 0 : (n - 1) + (bAnchor ? 1 : 0) + (bPendulum ? 1 : 0);
    band.SetQuadCount(uQuads);
    if (uQuads == 0) return;

    float v = 0.0f;
    XVector2f d = {0.0f, 0.0f};
    XVector2f previous = {0.0f, 0.0f};
    XVector2f normal = {0.0f, 0.0f};
    for (uint32_t i = 0; i < n; ++i) {
        const XVector2f p = m_OwnSegments[i].GetPosition();
        float fLength = 0.0f;
        // The last segment has no successor unless a pendulum hangs on it. It then keeps the
        // direction d of the gap before it, so the band ends square to its last stretch.
        if (i + 1 < n || bPendulum) {
            const XVector2f next = i + 1 < n ? m_OwnSegments[i + 1].GetPosition() : m_live.m_PendulumObj.GetPosition();
            const XVector2f diff = {next.x - p.x, next.y - p.y};
            fLength = QelSqrt(diff.x * diff.x + diff.y * diff.y);
            // Two bodies at almost the same place would make the division blow up, so the tiny
            // difference is kept as it is.
            d = fLength > 0.00001f ? XVector2f{diff.x / fLength, diff.y / fLength} : diff;
        }
        normal = {-d.y, d.x};
        // The first joint has no earlier gap, so it takes its own normal twice and the band starts
        // square.
        if (previous.x * previous.x + previous.y * previous.y < 1e-10f) previous = normal;
        // The joint's side direction is the mean of the normals before and after it, brought back
        // to length 1 so that the offset is the same in a bend. Normals (1, 0) and (0, 1) give
        // (0.5, 0.5), then about (0.71, 0.71). If the rope folds right back, the mean is near zero
        // and is left unscaled.
        XVector2f c = {(normal.x + previous.x) * 0.5f, (normal.y + previous.y) * 0.5f};
        const float fC = c.x * c.x + c.y * c.y;
        if (fC > 1e-10f) {
            const float fInverse = 1.0f / QelSqrt(fC);
            c = {c.x * fInverse, c.y * fInverse};
        }
        // A joint is written twice, as the end of the quad before it and the start of the quad
        // after it. Both copies use the same place and the same v, so neither a gap nor a texture
        // jump shows.
        if (i > 0) {
            band.SetVertex(4 * (i - 1) + 2, Offset(p, c, 1.0f), 1.0f, v);
            band.SetVertex(4 * (i - 1) + 3, Offset(p, c, -1.0f), 0.0f, v);
        }
        if (i + 1 < n || bPendulum) {
            band.SetVertex(4 * i, Offset(p, c, 1.0f), 1.0f, v);
            band.SetVertex(4 * i + 1, Offset(p, c, -1.0f), 0.0f, v);
        }
        // Advanced after the joint's vertices are written, so v at a joint is the rope length up
        // to it, and the texture repeats by length and not by segment.
        v += fLength * GrappleRopeBand::kTexturePerUnit;
        previous = normal;
    }
    if (bPendulum) {
        const XVector2f holder = m_live.m_PendulumObj.GetPosition();
        const XVector2f h = {holder.x + m_live.m_HandOffset.x, holder.y + m_live.m_HandOffset.y};
        // Quad n - 1 was started by the loop's last pass; this closes it at the hand, square to
        // the last stretch.
        band.SetVertex(4 * (n - 1) + 2, Offset(h, normal, 1.0f), 1.0f, v);
        band.SetVertex(4 * (n - 1) + 3, Offset(h, normal, -1.0f), 0.0f, v);
    }
    if (bAnchor) {
        // From the anchor point to the grapple.
        const uint32_t q = uQuads - 1;
        const XVector2f a = GetAnchorPoint();
        const XVector2f g = m_OwnSegments[kGrappleSegmentIndex].GetPosition();
        const XVector2f e = {g.x - a.x, g.y - a.y};
        const float fE = QelSqrt(e.x * e.x + e.y * e.y);
        // With the grapple exactly on the anchor point there is no direction; the zero side folds
        // the quad flat instead of dividing by zero.
        const XVector2f side = fE > 0.0f ? XVector2f{-e.y / fE, e.x / fE} : XVector2f{0.0f, 0.0f};
        const float fV = GrappleRopeBand::kTexturePerUnit * fE;
        band.SetVertex(4 * q, Offset(a, side, 1.0f), 1.0f, fV);
        band.SetVertex(4 * q + 1, Offset(a, side, -1.0f), 0.0f, fV);
        band.SetVertex(4 * q + 2, Offset(g, side, 1.0f), 1.0f, 0.0f);
        band.SetVertex(4 * q + 3, Offset(g, side, -1.0f), 0.0f, 0.0f);
    }
}

// m_AnchorOffset is kept in the anchor body's own frame, so it is turned by the body's angle
// before being added, and the rope follows a body that moves or spins. An offset of (2, 0) on a
// body turned by 90 degrees lands 2 above its position. Without a valid anchor the grapple's
// position stands in.
XVector2f GrappleRopeGadget::GetAnchorPoint() const
{
    const AvatarHandle& anchor = m_live.m_Anchor;
    if (!anchor.IsValid()) return m_OwnSegments[kGrappleSegmentIndex].GetPosition();
    const XVector2f p = anchor.GetPosition();
    float s = 0.0f;
    float c = 1.0f;
    QelSinCos(anchor.GetAngle(), s, c);
    const XVector3f& o = m_live.m_AnchorOffset;
    return {p.x + o.x * c - o.y * s, p.y + o.x * s + o.y * c};
}

// While anchored the hook sits on the anchor point and not on the grapple body, so it stays fixed
// to what it holds even if the two differ a little.
void GrappleRopeGadget::PlaceHook()
{
    if (!m_pHookMesh) return;
    const XVector2f at = HasRopeFlag(kAnchored) ? GetAnchorPoint() : m_OwnSegments[kGrappleSegmentIndex].GetPosition();
    m_pHookMesh->SetPosition(at.x, at.y, 0.0f);
}

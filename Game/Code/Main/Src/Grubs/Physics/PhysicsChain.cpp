/*
 * Builds, simulates, draws and removes a rope of box avatars joined by physics links. The Create
 * functions space segments evenly along a straight line, link each to the one before it and move
 * the state from free to started to finished; each checks the state first, so they only work in
 * that order. LogicalUpdate then pulls the placed segments down and watches the end links, while
 * GraphicalUpdate turns segment positions into m_Strip and copies that into m_Rope. Clear undoes
 * links and avatars and returns the state to free, after which a new chain can be built.
 */
#include "Grubs/Physics/PhysicsChain.h"

#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsLink.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/WorldEnvironment.h"

#include "XRm/GrmFunctions.h"
#include "XRm/XCustomInstance.h"

#include "XS/XGroup.h"
#include "XS/XPsShape.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(PhysicsChain, TaskObject, XEntityClass, &CLSID_PhysicsChain);

namespace {

constexpr uint16_t kNoObject = kPAI_Invalid;
// In seconds, and matched to the 33 ms that LogicalUpdate returns; the two have to change together
// or gravity no longer fits the update interval.
constexpr float kChainStep = 0.033f;

// Chain failures are reported with the message as the failed condition and the operation goes on.
HRESULT Fail(const char* pszCondition)
{
    // File and line expand here and not at the caller, so the message text is what tells one
    // failure from another.
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return E_FAIL;
}

float Distance(const XVector2f& a, const XVector2f& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The second argument is the vector of one part, not the far point: from (0,0) with step (10,5), k
// = 3 gives (30,15).
XVector2f Lerp(const XVector2f& from, const XVector2f& step, uint32_t k)
{
    const float f = static_cast<float>(k);
    return {from.x + step.x * f, from.y + step.y * f};
}

// A handle of the avatar now in the slot, or an invalid one when the slot holds none.
AvatarHandle ObjectHandle(uint16_t uObject)
{
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan || uObject >= AVATARS_MAX) return AvatarHandle();
    const PhysicsAvatar* pAvatar = pMan->GetAvatar(uObject);
    if (!pAvatar || !pAvatar->IsInUse()) return AvatarHandle();
    // The chain keeps bare slot numbers for its end objects, so a handle with the slot's present
    // key is made afresh at each use.
    return AvatarHandle(uObject, pMan->GetKey(uObject));
}

// The object's avatar slot when the handle is valid; kNoObject otherwise.
uint16_t ObjectSlot(const AvatarHandle& object)
{
    return (object.IsValid() && ObjectHandle(object.GetIdent()).IsValid()) ? object.GetIdent() : kNoObject;
}

}  // namespace

// ---- The rope's strip --------------------------------------------------------------------------

RopeStrip::RopeStrip() : m_Positions{}, m_Triangles(2 * kQuads)
{
    // Per quad, vertices 0 and 1 are the left and right edge at its start, 2 and 3 the same at its
    // end. Quad 1 has b = 4 and the triangles 4,5,6 and 5,7,6, which run the same way round. The
    // indices stay as set here; later updates change positions, texture coordinates and the
    // triangle count.
    static const float c_uv[8] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < kQuads; ++k) {
        std::copy(c_uv, c_uv + 8, m_TexCoords + 8 * k);
        const uint16_t b = static_cast<uint16_t>(4 * k);
        const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)};
        std::copy(quad, quad + 6, m_Indices + 6 * k);
    }
}

void PhysicsChain::BuildRopeStrip(RopeStrip& strip, const XVector2f& start, const XVector2f* pCentres, uint32_t uCount,
                                  const XVector2f& end)
{
    // The clamp keeps writes inside the arrays: 35 segments end at vertex 4 * 34 + 3 = 139 of 144.
    // With a count of 0 the loop still visits the start point but writes no vertex, and the strip
    // has no triangles.
    uCount = std::min(uCount, kMaxChainSegments);
    strip.m_Triangles = 2 * uCount;
    // There is one point more than there are quads: point 0 is the start and point i is centre i -
    // 1, so quad i runs from point i to point i + 1.
    const auto point = [&](uint32_t i) { return i == 0 ? start : pCentres[i - 1]; };
    XVector2f previousNormal{0.0f, 0.0f};
    float v = 0.0f;
    for (uint32_t i = 0; i <= uCount; ++i) {
        const XVector2f p = point(i);
        const XVector2f next = i < uCount ? point(i + 1) : end;
        XVector2f d{next.x - p.x, next.y - p.y};
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
        // Points that nearly coincide keep their tiny raw difference, which avoids a division by
        // zero; the normal made from it then hardly weighs in the average below.
        if (fLength > 0.00001f) d = {d.x / fLength, d.y / fLength};
        const XVector2f n{-d.y, d.x};
        if (i == 0) previousNormal = n;
        // Averaging the normals before and after a point mitres the joint. A turn from direction
        // (1,0) to (0,1) has normals (0,1) and (-1,0), average (-0.5,0.5), and about (-0.71,0.71)
        // once normalised. The first point has no predecessor and averages with itself.
        XVector2f normal{(n.x + previousNormal.x) * 0.5f, (n.y + previousNormal.y) * 0.5f};
        const float fSq = normal.x * normal.x + normal.y * normal.y;
        // Where the rope folds straight back the two normals cancel, and there is no direction to
        // normalise; both edges then stay at the point itself.
        if (fSq > 1e-10f) {
            const float fInv = 1.0f / std::sqrt(fSq);
            normal = {normal.x * fInv, normal.y * fInv};
        }
        previousNormal = n;
        // Point i closes quad i - 1 (its last two vertices) and opens quad i (its first two).
        const float left[3] = {p.x + 0.5f * normal.x, p.y + 0.5f * normal.y, 0.0f};
        // Half a unit to each side makes the rope one unit wide at every point with a normalised
        // normal.
        const float right[3] = {p.x - 0.5f * normal.x, p.y - 0.5f * normal.y, 0.0f};
        const auto put = [&](uint32_t uVertex, const float* pos, float u) {
            std::copy(pos, pos + 3, strip.m_Positions + 3 * uVertex);
            strip.m_TexCoords[2 * uVertex] = u;
            strip.m_TexCoords[2 * uVertex + 1] = v;
        };
        // Neighbouring quads get their own copies of the shared point's vertices, at equal
        // positions and with equal v, so no gap or texture jump shows between them.
        if (i > 0) {
            put(4 * (i - 1) + 2, left, 1.0f);
            put(4 * (i - 1) + 3, right, 0.0f);
        }
        if (i < uCount) {
            put(4 * i, left, 1.0f);
            put(4 * i + 1, right, 0.0f);
        }
        // Added after the vertices are written, so v at a point is half the rope length up to it:
        // 10 units along, v is 5. The texture thus follows length and not segment count.
        v += 0.5f * fLength;
    }
}

// ---- Life ----------------------------------------------------------------------------------------

PhysicsChain::PhysicsChain()
{
    // Slot 0 passes the range check in ObjectHandle, so having no object must be written out as
    // kNoObject.
    for (AvatarHandle& segment : m_live.m_Segments) segment = AvatarHandle();
    m_live.m_StartObject = kNoObject;
    m_live.m_EndObject = kNoObject;
    m_live.m_Material = 1;
}

PhysicsChain::~PhysicsChain()
{
    // Clear is called directly, not through RemoveChain, because the drawing update that
    // RemoveChain adds is pointless just before the rope's shape is released.
    if (m_live.m_State != kState_Free) Clear();
    m_Rope.Release();
    m_pRopeNode = nullptr;
}

void PhysicsChain::Start()
{
    Init();
}

// Reached from Start and, if the chain has not been initialised yet, from CreateChain and
// CreateChainStart. Once the flag is set, a further call removes any chain in use, so a Start that
// follows the building of a chain takes that chain away.
void PhysicsChain::Init()
{
    if (m_live.m_Initialised == 0) {
        m_live.m_Count = 0;
        m_live.m_Reserved312 = 0;
        // Has to come before InitRopeGraphics, which hands the strip's index list, triangle count
        // and texture coordinates to the shape.
        m_Strip = RopeStrip();
        if (!m_Rope.IsBuilt()) InitRopeGraphics();
        m_live.m_Initialised = 1;
    } else if (m_live.m_State != kState_Free) {
        RemoveChain();
    }
}

uint32_t PhysicsChain::SafeCount() const
{
    // Callers index the segment table with this value, so a count above 35 is reported and read as
    // an empty chain.
    if (m_live.m_Count <= kMaxChainSegments) return m_live.m_Count;
    QelAssertFailed(__FILE__, __LINE__, "m_Ld.nSegments <= kMaxChainSegments");
    return 0;
}

uint32_t PhysicsChain::LogicalUpdate(uint32_t)
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (m_live.m_State == kState_Free || !pMan) return 33;
    const uint32_t uCount = SafeCount();
    // Gravity times the step squared, about 0.00109 of the gravity value per unit of mass.
    // Multiplying by the segment's mass below makes light and heavy segments fall alike.
    const float fGravity = WorldEnvironment::CurrentRoundGravity() * kChainStep * kChainStep;
    for (uint32_t i = 0; i < uCount; ++i) {
        AvatarHandle& segment = m_live.m_Segments[i];
        if (segment.IsValid()) segment.AddImpulse({0.0f, fGravity * segment.GetMass()});
    }
    // Needed before the link checks: with no segments, uCount - 1 would wrap round to a huge
    // index.
    if (uCount == 0) return 33;
    const auto links = [&](uint32_t i) {
        const AvatarHandle& segment = m_live.m_Segments[i];
        // A segment whose handle is no longer valid counts as having no links, so losing an end
        // segment removes the chain just as a broken link does.
        return segment.IsValid() ? pMan->CountLinks(segment.GetIdent()) : 0u;
    };
    // A started chain's last segment has only its link back; it is removed only when it has lost
    // its start. A finished one goes when either end link broke.
    const bool bStartLost = links(0) < (uCount == 1 && m_live.m_State == kState_Started ? 1u : 2u);
    const bool bEndLost = m_live.m_State == kState_Finished && links(uCount - 1) < 2;
    if (bStartLost || bEndLost) RemoveChain();
    return 33;
}

uint32_t PhysicsChain::GraphicalUpdate(uint32_t)
{
    m_Strip.m_Triangles = 2 * std::min(m_live.m_Count, kMaxChainSegments);
    XVector2f start{}, end{};
    // An excessive count hides the rope here without the report that SafeCount would make on each
    // drawn frame.
    const uint32_t uCount = m_live.m_Count <= kMaxChainSegments ? m_live.m_Count : 0;
    // The order of the conditions matters: both attach points are filled in only if everything
    // before them held, and they are used only when the rope is shown.
    m_bRopeShown = m_live.m_State == kState_Finished && uCount > 0 &&
                   GetAttachPoint(m_live.m_StartObject, m_live.m_StartOffset, start) &&
                   GetAttachPoint(m_live.m_EndObject, m_live.m_EndOffset, end);
    if (m_bRopeShown) {
        XVector2f centres[kMaxChainSegments];
        for (uint32_t i = 0; i < uCount; ++i) centres[i] = m_live.m_Segments[i].GetPosition();
        BuildRopeStrip(m_Strip, start, centres, uCount, end);
    }
    // Runs for a hidden rope too, since this call is what makes the node invisible after the chain
    // is gone.
    UpdateRopeGraphics();
    return 0;
}

// ---- The rope's scene objects --------------------------------------------------------------------

void PhysicsChain::InitRopeGraphics()
{
    // The rope is scenery a level may lack, and headless runs have no manager: no report.
    if (!GrmHasResource("GrappleRope")) return;
    QelPtr<XCustomInstance> pNode;
    const HRESULT hRes = LoadTypedResource(pNode, "GrappleRope", RibbonGraphics::kLayers, false);
    if (XFAILED(hRes) || !pNode || !pNode->GetGraph()) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
        return;
    }
    if (!m_Rope.Build("GrappleRopeShape", RopeStrip::kVertices, m_Strip.m_Indices, RopeStrip::kIndices,
                      m_Strip.m_Triangles))
        return;
    std::copy_n(m_Strip.m_TexCoords, 2 * RopeStrip::kVertices, m_Rope.EditTexCoords(RopeStrip::kVertices));
    // A missing texture is reported but does not stop the set-up; the rope stays built.
    if (!m_Rope.BindTexture("RopeTexture"))
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0) && \"Could not find rope texture resource\"");
    m_Rope.AttachTo(*pNode);
    pNode->SetVisible(false);
    // Stored last, so a set node means that the shape was built and attached. UpdateRopeGraphics
    // relies on this and does nothing while the node is null.
    m_pRopeNode = pNode;
}

void PhysicsChain::UpdateRopeGraphics()
{
    if (!m_Rope.IsBuilt() || !m_pRopeNode) return;
    m_Rope.SetPrimitiveCount(m_Strip.m_Triangles);
    m_pRopeNode->SetVisible(m_bRopeShown);
    if (!m_bRopeShown) return;
    // The full arrays are copied whatever the segment count. Quads past the current count may hold
    // old positions, but the primitive count set above keeps them from being drawn.
    std::copy_n(m_Strip.m_Positions, 3 * RopeStrip::kVertices, m_Rope.EditPositions(RopeStrip::kVertices));
    std::copy_n(m_Strip.m_TexCoords, 2 * RopeStrip::kVertices, m_Rope.EditTexCoords(RopeStrip::kVertices));
    m_Rope.MarkChanged();
}

// ---- Building ------------------------------------------------------------------------------------

bool PhysicsChain::GetAttachPoint(uint16_t uObject, const float* pfOffset, XVector2f& out) const
{
    const AvatarHandle object = ObjectHandle(uObject);
    if (!object.IsValid()) return false;
    const XVector2f p = object.GetPosition();
    const float a = object.GetAngle();
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Turns the offset by the object's angle in radians, so the rope stays fixed to the same spot
    // on a rotating object. At (10,10), turned by a quarter circle, offset (2,0) gives (10,12).
    out = {p.x + pfOffset[0] * c - pfOffset[1] * s, p.y + pfOffset[0] * s + pfOffset[1] * c};
    return true;
}

// Prepares the whole table and not just the n segments asked for, so that CreateChainMiddle and
// CreateChainEnd find avatars ready. Valid handles are kept as they are, and a failed creation
// leaves an invalid handle and goes on to the next slot.
void PhysicsChain::CreateSegmentAvatars()
{
    for (AvatarHandle& segment : m_live.m_Segments) {
        if (segment.IsValid()) continue;
        segment = AvatarHandle();
        segment.Create(kAS_Box, -1);
        if (!segment.IsValid()) continue;
        segment.SetHalfSize(1.0f, 1.0f);
        segment.SetMass(kSegmentMass);
        segment.SetWorkInertia(-1.0f);
        segment.SetElasticity(0.0f);
        segment.SetFriction(1.0f);
        segment.SetDrag(0.99f);
        segment.SetWaterSpeed(-1.0f);
        segment.SetPosition({0.0f, 0.0f});
        segment.SetAngle(0.0f);
        segment.SetSensor(g_uChainSensor);
        Postmaster::SetupAvatarSensors("<ChainSegment>", segment);
        segment.ClearMaskBits(0xFFFFFFFFu);
        segment.SetFlags(kAF_SensorSet | kAF_Active);
        // Spare segments wait at the origin with the update flag cleared; PlaceSegment sets it
        // when the segment joins the chain.
        segment.ClearUpdateFlag();
    }
}

// Puts a prepared avatar into the line at rest. All its mask bits are cleared again, so collisions
// have to be asked for with SetChainCollision after the segment is placed.
void PhysicsChain::PlaceSegment(uint32_t i, const XVector2f& point)
{
    AvatarHandle& segment = m_live.m_Segments[i];
    segment.SetUpdateFlag();
    segment.SetPosition(point);
    segment.SetAngle(0.0f);
    segment.SetSpin(0.0f);
    segment.SetVelocity({0.0f, 0.0f});
    segment.ClearMaskBits(0xFFFFFFFFu);
}

HRESULT PhysicsChain::CreateFirstSegment(const XVector2f& point)
{
    if (m_live.m_State != kState_Free || m_live.m_Count != 0)
        return Fail("!\"PhysicsChain::CreateFirstSegment: Chain already started\"");
    if (m_live.m_StartObject == kNoObject) return Fail("!\"PhysicsChain::CreateFirstSegment: No Object to connect to\"");
    XVector2f attach{};
    if (!GetAttachPoint(m_live.m_StartObject, m_live.m_StartOffset, attach))
        return Fail("!\"PhysicsChain::CreateLastSegment: Couldn't get avatars position\"");
    PlaceSegment(0, point);
    // The distance as built is passed twice to AddLink, so the link starts out matching the gap it
    // spans. The link joins the segment's centre to the object's offset point.
    const float d = Distance(attach, point);
    m_live.m_Segments[0].AddLink(ObjectHandle(m_live.m_StartObject), d, d, kBuildStiffness, kBuildStiffness, false,
                                 static_cast<uint32_t>(m_live.m_Material), {0.0f, 0.0f},
                                 {m_live.m_StartOffset[0], m_live.m_StartOffset[1]});
    m_live.m_State = kState_Started;
    m_live.m_Count = 1;
    return S_OK;
}

HRESULT PhysicsChain::CreateNextSegment(const XVector2f& point)
{
    if (m_live.m_State != kState_Started || m_live.m_Count == 0)
        return Fail("!\"PhysicsChain::CreateNextSegment: No chain to connect to\"");
    if (m_live.m_Count >= kMaxStartSegments) return Fail("!\"PhysicsChain::CreateChainStart: Invalid number of rope segments\"");
    // The count is both the new segment's index and, less one, its neighbour's; it is raised only
    // after the link is added.
    const uint32_t i = m_live.m_Count;
    PlaceSegment(i, point);
    const float d = Distance(m_live.m_Segments[i - 1].GetPosition(), point);
    m_live.m_Segments[i].AddLink(m_live.m_Segments[i - 1], d, d, kBuildStiffness, kBuildStiffness, false,
                                 static_cast<uint32_t>(m_live.m_Material), {0.0f, 0.0f}, {0.0f, 0.0f});
    m_live.m_Count = i + 1;
    return S_OK;
}

// Adds no segment: it ties the last placed one to the end object, whose slot and offset the caller
// must have stored beforehand.
HRESULT PhysicsChain::CreateLastSegment()
{
    if (m_live.m_State != kState_Started || m_live.m_Count == 0)
        return Fail("!\"PhysicsChain::CreateLastSegment: No chain to connect to\"");
    if (m_live.m_EndObject == kNoObject) return Fail("!\"PhysicsChain::CreateLastSegment: No Object to connect to\"");
    XVector2f attach{};
    if (!GetAttachPoint(m_live.m_EndObject, m_live.m_EndOffset, attach))
        return Fail("!\"PhysicsChain::CreateLastSegment: Couldn't get avatars position\"");
    const uint32_t uCount = m_live.m_Count;
    AvatarHandle& last = m_live.m_Segments[uCount - 1];
    const float d = Distance(last.GetPosition(), attach);
    last.AddLink(ObjectHandle(m_live.m_EndObject), d, d, kBuildStiffness, kBuildStiffness, false,
                 static_cast<uint32_t>(m_live.m_Material), {0.0f, 0.0f}, {m_live.m_EndOffset[0], m_live.m_EndOffset[1]});
    m_live.m_State = kState_Finished;

    // The rope weighs as much as the movable ends together (1.4 between two fixed ends), shared
    // by its segments; its links stiffen with the weight they carry.
    float fTotal = 0.0f;
    for (uint16_t uObject : {m_live.m_StartObject, m_live.m_EndObject}) {
        const AvatarHandle object = ObjectHandle(uObject);
        if (object.IsValid() && object.GetMass() != -1.0f) fTotal += object.GetMass();
    }
    // Reached when both ends are fixed, mass -1, and so add nothing. With 7 segments, 1.4 gives
    // each a mass of 0.4 and each link a stiffness of 0.8.
    if (fTotal == 0.0f) fTotal = kAnchoredChainMass;
    const float m = 2.0f * fTotal / static_cast<float>(uCount);
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    for (uint32_t i = 0; i < uCount; ++i) m_live.m_Segments[i].SetMass(m);
    // Links are found by their segment slots, which covers the two end links as well as the inner
    // ones. The break keeps a link between two segments from being set twice.
    for (uint32_t uLink = 0; pMan && uLink < pMan->GetActiveLinkCount(); ++uLink) {
        const PhysicsLink* pLink = pMan->GetLink(uLink);
        for (uint32_t i = 0; pLink && i < uCount; ++i) {
            const uint16_t uSegment = m_live.m_Segments[i].GetIdent();
            if (pLink->m_uFirst == uSegment || pLink->m_uSecond == uSegment) {
                pMan->SetLinkStiffness(uLink, 2.0f * m, 2.0f * m);
                break;
            }
        }
    }
    return S_OK;
}

HRESULT PhysicsChain::CreateChainStart(uint32_t n, int32_t eMaterial, const AvatarHandle& start,
                                       const XVector2f& startOffset, const XVector2f& target)
{
    if (m_live.m_State != kState_Free)
        return Fail("!\"PhysicsChain::CreateChainStart: Already in use, kill the offending caller\"");
    const uint16_t uStart = ObjectSlot(start);
    if (uStart == kNoObject) return Fail("!\"PhysicsChain::CreateChainStart: Object is not valid\"");
    if (n < 1 || n > kMaxStartSegments) return Fail("!\"PhysicsChain::CreateChainStart: Invalid number of rope segments\"");
    if (m_live.m_Initialised == 0) Init();
    CreateSegmentAvatars();
    m_live.m_Material = eMaterial;
    m_live.m_StartObject = uStart;
    m_live.m_EndObject = kNoObject;
    m_live.m_StartOffset[0] = startOffset.x;
    m_live.m_StartOffset[1] = startOffset.y;
    XVector2f a{};
    if (!GetAttachPoint(uStart, m_live.m_StartOffset, a))
        return Fail("!\"PhysicsChain::CreateLastSegment: Couldn't get avatars position\"");
    // n segments cut the way into n + 1 equal parts, leaving the target itself free. From (0,0) to
    // (40,0) with n = 3 the step is 10 and the segments lie at 10, 20 and 30.
    const float fParts = static_cast<float>(n + 1);
    const XVector2f step{(target.x - a.x) / fParts, (target.y - a.y) / fParts};
    // CreateFirstSegment reads the start object and offset from the live state, so these are
    // stored before it. The loop ends at the first failure and returns that result.
    HRESULT hr = CreateFirstSegment(Lerp(a, step, 1));
    for (uint32_t k = 2; k <= n && XSUCCEEDED(hr); ++k) hr = CreateNextSegment(Lerp(a, step, k));
    return hr;
}

HRESULT PhysicsChain::CreateChainMiddle(uint32_t n, const XVector2f& target)
{
    if (m_live.m_State != kState_Started || m_live.m_Count == 0)
        return Fail("!\"PhysicsChain::CreateChainMiddle: No chain to connect to\"");
    // Keeps the total at 34 or fewer: a chain of 20 takes 14 more, but not 15.
    if (n == 0 || m_live.m_Count + n >= kMaxChainSegments)
        return Fail("!\"PhysicsChain::CreateChainMiddle: Too many Rope segments\"");
    // Measured from where the last segment is now, which may differ from where it was placed if
    // the simulation has run since.
    const XVector2f from = m_live.m_Segments[m_live.m_Count - 1].GetPosition();
    const float fParts = static_cast<float>(n + 1);
    const XVector2f step{(target.x - from.x) / fParts, (target.y - from.y) / fParts};
    HRESULT hr = S_OK;
    for (uint32_t k = 1; k <= n && XSUCCEEDED(hr); ++k) hr = CreateNextSegment(Lerp(from, step, k));
    return hr;
}

HRESULT PhysicsChain::CreateChainEnd(uint32_t n, const AvatarHandle& end, const XVector2f& endOffset)
{
    if (m_live.m_State != kState_Started || m_live.m_Count == 0)
        return Fail("!\"PhysicsChain::CreateChainEnd: No chain to connect to\"");
    // Unlike in CreateChainMiddle, n may be 0 here; the last existing segment is then linked
    // straight to the end object.
    if (m_live.m_Count + n >= kMaxChainSegments) return Fail("!\"PhysicsChain::CreateChainEnd: Too many Rope segments\"");
    m_live.m_EndObject = ObjectSlot(end);
    m_live.m_EndOffset[0] = endOffset.x;
    m_live.m_EndOffset[1] = endOffset.y;
    XVector2f b{};
    if (!GetAttachPoint(m_live.m_EndObject, m_live.m_EndOffset, b))
        return Fail("!\"PhysicsChain::CreateLastSegment: Couldn't get avatars position\"");
    const XVector2f from = m_live.m_Segments[m_live.m_Count - 1].GetPosition();
    const float fParts = static_cast<float>(n + 1);
    const XVector2f step{(b.x - from.x) / fParts, (b.y - from.y) / fParts};
    HRESULT hr = S_OK;
    for (uint32_t k = 1; k <= n && XSUCCEEDED(hr); ++k) hr = CreateNextSegment(Lerp(from, step, k));
    return XSUCCEEDED(hr) ? CreateLastSegment() : hr;
}

HRESULT PhysicsChain::CreateChain(uint32_t n, int32_t eMaterial, const AvatarHandle& from, const XVector2f& fromOffset,
                                  const AvatarHandle& to, const XVector2f& toOffset)
{
    if (m_live.m_State != kState_Free) return Fail("!\"Already in use, kill the offending caller\"");
    const uint16_t uFrom = ObjectSlot(from);
    if (uFrom == kNoObject) return Fail("From.IsValid() && \"PhysicsChain::CreateChain: The 'From' object is not valid\"");
    const uint16_t uTo = ObjectSlot(to);
    if (uTo == kNoObject) return Fail("To.IsValid() && \"PhysicsChain::CreateChain: The 'To' object is not valid\"");
    // 0 links would put a segment on the end object and a huge number repeat a failing step.
    if (n < 1 || n > kMaxStartSegments) return Fail("!\"PhysicsChain::CreateChainStart: Invalid number of rope segments\"");
    if (m_live.m_Initialised == 0) Init();
    CreateSegmentAvatars();
    m_live.m_StartObject = uFrom;
    m_live.m_EndObject = uTo;
    m_live.m_StartOffset[0] = fromOffset.x;
    m_live.m_StartOffset[1] = fromOffset.y;
    m_live.m_EndOffset[0] = toOffset.x;
    m_live.m_EndOffset[1] = toOffset.y;
    m_live.m_Material = eMaterial;
    XVector2f a{}, b{};
    if (!GetAttachPoint(uFrom, m_live.m_StartOffset, a) || !GetAttachPoint(uTo, m_live.m_EndOffset, b))
        return Fail("!\"PhysicsChain::CreateLastSegment: Couldn't get avatars position\"");
    // With ends at (0,0) and (0,100) and n = 4, the segments lie at 20, 40, 60 and 80, and five
    // links of length 20 hold them.
    const float fParts = static_cast<float>(n + 1);
    const XVector2f step{(b.x - a.x) / fParts, (b.y - a.y) / fParts};
    HRESULT hr = CreateFirstSegment(Lerp(a, step, 1));
    for (uint32_t k = 2; k <= n && XSUCCEEDED(hr); ++k) hr = CreateNextSegment(Lerp(a, step, k));
    return XSUCCEEDED(hr) ? CreateLastSegment() : hr;
}

HRESULT PhysicsChain::SetChainCollision(uint32_t uFirst, uint32_t uLast, bool bLandscape, bool bObjects)
{
    if (m_live.m_State == kState_Free)
        return Fail("!\"PhysicsChain::SetChainCollision: Chain is not active so can have the collision set\"");
    const uint32_t uCount = SafeCount();
    if (uFirst >= uCount) return Fail("!\"PhysicsChain::SetChainCollision: Start link is greater than number of links\"");
    if (uLast >= uCount) return Fail("!\"PhysicsChain::SetChainCollision: End link is greater than number of links\"");
    if (uLast < uFirst) return Fail("!\"PhysicsChain::SetChainCollision: Start link must be greater than end link\"");
    // Both ends of the range are included, so 2 to 4 changes three segments. Only the two low bits
    // are replaced, and passing false twice turns both kinds of collision off.
    for (uint32_t i = uFirst; i <= uLast; ++i) {
        AvatarHandle& segment = m_live.m_Segments[i];
        segment.ClearMaskBits(0x3u);
        const uint32_t uBits = (bLandscape ? 1u : 0u) | (bObjects ? 2u : 0u);
        if (uBits != 0) segment.SetCollideBits(uBits);
    }
    return S_OK;
}

// Covers spare segments too and leaves link stiffness alone. CreateLastSegment sets the mass of
// the placed segments again, so a value meant to last must be set after the chain is finished.
void PhysicsChain::SetLinkMass(float fMass)
{
    for (AvatarHandle& segment : m_live.m_Segments) {
        if (segment.IsValid()) segment.SetMass(fMass);
    }
}

HRESULT PhysicsChain::RemoveChain()
{
    if (m_live.m_State == kState_Free) return Fail("!\"Not in use, kill the offending caller\"");
    Clear();
    // The state is free by now, so this call hides the rope at once without waiting for the next
    // graphical update.
    GraphicalUpdate(0);
    return S_OK;
}

void PhysicsChain::Clear()
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    const uint32_t uCount = SafeCount();
    if (pMan) {
        const auto ident = [&](uint32_t i) { return m_live.m_Segments[i].GetIdent(); };
        // Links go before the avatars, while the segments' slots still identify them. A chain that
        // is only started has no end object, so the last of the three removals is skipped.
        if (uCount > 0 && m_live.m_Segments[0].IsValid() && ObjectHandle(m_live.m_StartObject).IsValid())
            pMan->RemoveLink(ident(0), m_live.m_StartObject);
        for (uint32_t i = 1; i < uCount; ++i) {
            if (m_live.m_Segments[i].IsValid() && m_live.m_Segments[i - 1].IsValid()) pMan->RemoveLink(ident(i), ident(i - 1));
        }
        if (uCount > 0 && m_live.m_Segments[uCount - 1].IsValid() && ObjectHandle(m_live.m_EndObject).IsValid())
            pMan->RemoveLink(ident(uCount - 1), m_live.m_EndObject);
    }
    // Only slots that still hold an avatar: a restored run may name freed ones.
    for (AvatarHandle& segment : m_live.m_Segments) {
        if (segment.IsValid() && ObjectHandle(segment.GetIdent()).IsValid()) segment.Destroy();
        // Emptying every handle makes the next CreateSegmentAvatars create a full new set.
        segment = AvatarHandle();
    }
    m_live.m_StartObject = kNoObject;
    m_live.m_EndObject = kNoObject;
    m_live.m_State = kState_Free;
    m_live.m_Count = 0;
}

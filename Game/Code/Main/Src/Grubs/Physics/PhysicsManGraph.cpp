// The contact graph of the step: edges from each avatar to the avatars it supports, their
// strongly connected components (Tarjan), the condensed graph and the contact levels from the
// top of every stack (level 1) down to the landscape (the level count). All arrays are fixed;
// their limits are reported and never written past.

#include "Grubs/Physics/PhysicsMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>

// Turns the contacts and links of the avatars in the update list into one contact level per
// avatar, in four stages that must run in order: BuildCollisionGraph, FindContactComponents,
// BuildComponentGraph, AssignContactLevels. The edges lie in one shared array,
// m_uCollisionPartners, where each avatar owns the range given by its first partner and partner
// count. The component search reads those ranges, and the component graph is then built from the
// same edges. The field m_nLevel changes meaning on the way: -1 for unvisited, then the search
// index, and finally the contact level.
uint32_t PhysicsMan::PartnerEnd(const AvatarBody& body) const
{
    // With an end of 0 the callers' loops over the range run zero times, whichever of the two
    // values is negative.
    if (body.m_nFirstPartner < 0 || body.m_nPartnerCount < 0) return 0;
    const uint32_t uEnd = static_cast<uint32_t>(body.m_nFirstPartner) + static_cast<uint32_t>(body.m_nPartnerCount);
    // The end is cut at the number of recorded edges: first 10 and count 5 with 12 edges recorded
    // gives 12, so only entries 10 and 11 are read.
    return std::min(uEnd, m_nCollisionCounter);
}

void PhysicsMan::MakeLeafComponent(uint16_t v)
{
    // VisitComponent's work for an avatar without partners and room on the stack: pushed, its own
    // component, popped.
    PhysicsAvatar& av = m_Pd.m_pAvatarArray[v];
    av.m_nLevel = m_nNextIndex;
    av.m_nLowLink = m_nNextIndex;
    ++m_nNextIndex;
    // The stack top is not raised, so the next push overwrites this entry. Visit must have checked
    // that there is room before calling.
    m_uTarjanStack[m_nStackTop] = v;
    const uint16_t q = m_uComponentCount;
    m_uComponentFirst[q] = static_cast<uint16_t>(m_uSCCContentTop);
    m_uComponentSize[q] = 0;
    if (m_uSCCContentTop < AVATARS_MAX) {
        m_uSCCContent[m_uSCCContentTop++] = v;
        ++m_uComponentSize[q];
    }
    av.m_uFlags &= ~kAF_OnStack;
    av.m_uComponent = q;
    // Its node in the component graph: no child, depth 1 (BuildComponentGraph and
    // AssignContactLevels walk the other components only).
    m_uNodeChildCount[q] = 0;
    m_nComponentDepth[q] = 1;
    QELASSERT(m_uSCCContentTop< AVATARS_MAX);
    ++m_uComponentCount;
}

// VisitComponent calls back into this method for each unvisited partner, so the recursion goes as
// deep as the longest chain of partners not yet visited.
void PhysicsMan::Visit(uint16_t v)
{
    // Most avatars support none: their visit is a component of their own, made at once while the
    // stack has room for them.
    const AvatarBody& body = m_Pd.m_pBodyArray[v];
    const uint32_t uEnd = PartnerEnd(body);
    // A first partner at or past the end means an empty range: first 7 and count 0 give an end of
    // 7, so the avatar is a leaf.
    if ((body.m_nFirstPartner < 0 || static_cast<uint32_t>(body.m_nFirstPartner) >= uEnd) &&
        m_nStackTop + 1 < static_cast<int32_t>(AVATARS_MAX)) {
        MakeLeafComponent(v);
    } else {
        VisitComponent(v);
    }
}

// Avatars without kAF_LinkEdges get their edges in the first pass, those with it in the second.
// RecordCollisionEdges relies on this: when it handles a link-graph avatar, the partner lists of
// the others are already complete and can be searched for the opposite edge.
void PhysicsMan::BuildCollisionGraph()
{
    m_pPairResponse = &RecordCollisionEdges;
    m_nCollisionCounter = 0;
    m_nStepMode = kStepMode_CollisionGraph;
    m_pPairFilter = &FilterNotSkipped;

    const uint32_t uCount = GetUpdateListCount();
    for (int32_t nLoop = 0; nLoop < 2; ++nLoop) {
        const bool bLinkEdges = nLoop == 1;
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m_pUpdateList[i];
            if (((a.m_uFlags & kAF_LinkEdges) != 0) != bLinkEdges) continue;
            const uint16_t uIdent = m_uUpdateIdents[i];
            AvatarBody& body = m_Pd.m_pBodyArray[uIdent];
            // The avatar stands still while its partners sweep towards their predictions.
            a.m_vNewPos = a.m_vPos;
            SetAngleInStep(a, uIdent, a.m_fAngle);
            // The range starts at the current end of the shared array. It stays contiguous because
            // contact and link edges of this avatar are both added before the next avatar starts.
            body.m_nFirstPartner = static_cast<int32_t>(m_nCollisionCounter);
            body.m_nPartnerCount = 0;
            a.m_uFlags &= ~kAF_OnStack;
            // The component search takes -1 as the mark of an avatar it has not visited yet; an
            // index left from before would make it skip the avatar.
            a.m_nLevel = -1;
            a.m_nLowLink = -1;
            CollideForEdges(a, uIdent);
            if (bLinkEdges) AddLinkEdges(uIdent);
            // Comes after the edges are recorded, since the sweep needs this avatar held at its
            // old position.
            PredictInStep(a, uIdent);
        }
    }
    QELASSERT(m_nCollisionCounter < COLLISIONS_MAX);
}

// Takes the penetration records from the last to the first and adds at most one edge per call, for
// the first partner whose contact point moves against the normal. The edge goes at the end of the
// shared array, so avatar A must be the one whose range BuildCollisionGraph has just opened.
bool PhysicsMan::RecordCollisionEdges(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck&)
{
    const uint16_t uA = man.m_Pair.m_uA[0];
    if (uA >= AVATARS_MAX) return false;
    AvatarBody& bodyA = man.m_Pd.m_pBodyArray[uA];
    while (man.m_nPenetrationCount > 0) {
        const Penetration& record = man.m_Penetrations[--man.m_nPenetrationCount];
        const uint16_t uB = record.m_Partner.GetIdent();
        if (uB >= AVATARS_MAX) continue;
        const PhysicsAvatar& b = man.m_Pd.m_pAvatarArray[uB];
        const XVector2f r = {record.m_vPoint.x - record.m_vPartnerReference.x, record.m_vPoint.y - record.m_vPartnerReference.y};
        // Velocity of the partner at the contact point: its linear velocity plus the part that its
        // spin adds at the offset r.
        const XVector2f vB = {b.m_vVel.x + b.m_fSpin * -r.y, b.m_vVel.y + b.m_fSpin * r.x};
        const float s = record.m_vNormal.x * vB.x + record.m_vNormal.y * vB.y;

        // A link-graph avatar makes no edge back to a partner that already supports it.
        if ((a.m_uFlags & kAF_LinkEdges) && !(b.m_uFlags & kAF_LinkEdges)) {
            const AvatarBody& bodyB = man.m_Pd.m_pBodyArray[uB];
            const uint32_t uEnd = man.PartnerEnd(bodyB);
            for (uint32_t k = bodyB.m_nFirstPartner < 0 ? uEnd : static_cast<uint32_t>(bodyB.m_nFirstPartner); k < uEnd; ++k) {
                if (man.m_uCollisionPartners[k] == uA) return false;
            }
        }
        // With normal (0, 1) and a point velocity of (0, -2), s is -2 and the edge is made. A
        // partner at rest or moving along the normal gives s of 0 or more and makes none.
        if (s < 0.0f) {
            if (man.m_nCollisionCounter >= COLLISIONS_MAX) return false;
            man.m_uCollisionPartners[man.m_nCollisionCounter++] = uB;
            ++bodyA.m_nPartnerCount;
            return true;
        }
    }
    return false;
}

// Runs after the contact edges of the same avatar, so both kinds share one range. Two listed
// link-graph avatars joined by such a link each get an edge to the other, which puts them in one
// component.
void PhysicsMan::AddLinkEdges(uint16_t uIdent)
{
    PhysicsAvatar& a = m_Pd.m_pAvatarArray[uIdent];
    AvatarBody& body = m_Pd.m_pBodyArray[uIdent];
    const uint32_t uLinkCount = GetActiveLinkCount();
    for (int32_t nLink : a.m_Links) {
        // The first negative slot ends the list, while an index past the active count is only
        // skipped.
        if (nLink < 0) break;
        if (static_cast<uint32_t>(nLink) >= uLinkCount) continue;
        const PhysicsLink& link = m_Pd.m_Links[nLink];
        const uint16_t uOther = link.m_uFirst == uIdent ? link.m_uSecond : link.m_uFirst;
        // One stiffness of zero is enough to leave the link out: stretch 50 and compression 0 give
        // a product of 0.
        if (link.m_fStretchStiffness * link.m_fCompressStiffness == 0.0f) continue;
        if (m_nCollisionCounter >= COLLISIONS_MAX) return;
        // A partner already recorded through a contact may be entered again here. The component
        // search tolerates that, and BuildComponentGraph's marks drop the repeat.
        m_uCollisionPartners[m_nCollisionCounter++] = uOther;
        ++body.m_nPartnerCount;
    }
}

void PhysicsMan::FindContactComponents()
{
    m_nNextIndex = 0;
    m_nStackTop = 0;
    m_uComponentCount = 0;
    m_uBranchComponentCount = 0;
    m_uSCCContentTop = 0;
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        // Avatars already reached as someone's partner have an index by now and are passed over.
        if (m_pUpdateList[i]->m_nLevel == -1) Visit(m_uUpdateIdents[i]);
    }
}

// The recursive step of the search. A component is closed only after everything reachable from it
// has been visited, so components it supports get lower numbers than its own.
void PhysicsMan::VisitComponent(uint16_t v)
{
    PhysicsAvatar& av = m_Pd.m_pAvatarArray[v];
    av.m_nLevel = m_nNextIndex;
    av.m_nLowLink = m_nNextIndex;
    ++m_nNextIndex;
    if (m_nStackTop < static_cast<int32_t>(AVATARS_MAX)) m_uTarjanStack[m_nStackTop++] = v;
    if (m_nStackTop >= static_cast<int32_t>(AVATARS_MAX)) QelAssertFailed(__FILE__, __LINE__, "m_nStackTop< AVATARS_MAX");
    av.m_uFlags |= kAF_OnStack;

    const AvatarBody& body = m_Pd.m_pBodyArray[v];
    const uint32_t uEnd = PartnerEnd(body);
    for (uint32_t k = body.m_nFirstPartner < 0 ? uEnd : static_cast<uint32_t>(body.m_nFirstPartner); k < uEnd; ++k) {
        const uint16_t w = m_uCollisionPartners[k];
        if (w >= AVATARS_MAX) continue;
        const PhysicsAvatar& aw = m_Pd.m_pAvatarArray[w];
        if (aw.m_nLevel == -1) {
            Visit(w);
            av.m_nLowLink = std::min(av.m_nLowLink, aw.m_nLowLink);
        } else if (aw.m_uFlags & kAF_OnStack) {
            // Only a partner still on the stack can belong to the same component. One whose
            // component is closed has lost the flag and must not lower the link value.
            av.m_nLowLink = std::min(av.m_nLowLink, aw.m_nLevel);
        }
    }

    // If A (index 0) and B (index 1) support each other, B's low link drops to 0, so B returns and
    // stays on the stack. A still has 0 and 0, so it pops B and then itself into one component of
    // size 2.
    if (av.m_nLowLink != av.m_nLevel) return;
    const uint16_t q = m_uComponentCount;
    // Only components closed here are listed as branches; those from MakeLeafComponent are left
    // out, so the later loops skip them.
    m_uBranchComponents[m_uBranchComponentCount++] = q;
    m_uComponentFirst[q] = static_cast<uint16_t>(m_uSCCContentTop);
    m_uComponentSize[q] = 0;
    while (m_nStackTop > 0) {
        const uint16_t w = m_uTarjanStack[--m_nStackTop];
        PhysicsAvatar& aw = m_Pd.m_pAvatarArray[w];
        if (m_uSCCContentTop < AVATARS_MAX) {
            m_uSCCContent[m_uSCCContentTop++] = w;
            ++m_uComponentSize[q];
        }
        aw.m_uFlags &= ~kAF_OnStack;
        aw.m_uComponent = q;
        if (w == v) break;
    }
    QELASSERT(m_uSCCContentTop< AVATARS_MAX);
    ++m_uComponentCount;
}

void PhysicsMan::BuildComponentGraph()
{
    // The marks will hold component numbers, and 0 is a valid one, so they must start from a value
    // that is no component's number.
    for (uint16_t& uMark : m_uComponentMarks) uMark = 0xFFFF;
    m_uSCCGraphTop = 0;
    for (uint16_t b = 0; b < m_uBranchComponentCount; ++b) {
        const uint16_t q = m_uBranchComponents[b];
        m_uNodeFirstChild[q] = static_cast<uint16_t>(m_uSCCGraphTop);
        m_uNodeChildCount[q] = 0;
        for (uint32_t m = m_uComponentFirst[q]; m < static_cast<uint32_t>(m_uComponentFirst[q]) + m_uComponentSize[q]; ++m) {
            const AvatarBody& body = m_Pd.m_pBodyArray[m_uSCCContent[m]];
            const uint32_t uEnd = PartnerEnd(body);
            for (uint32_t k = body.m_nFirstPartner < 0 ? uEnd : static_cast<uint32_t>(body.m_nFirstPartner); k < uEnd; ++k) {
                const uint16_t w = m_uCollisionPartners[k];
                if (w >= AVATARS_MAX) continue;
                const uint16_t d = m_Pd.m_pAvatarArray[w].m_uComponent;
                // A partner that is not listed has no component of this step.
                if (d >= m_uComponentCount || d == q || m_uComponentMarks[d] == q) continue;
                if (m_uSCCGraphTop >= COLLISIONS_MAX) {
                    QELASSERT(m_uSCCGraphTop < COLLISIONS_MAX);
                    continue;
                }
                // The mark names the parent, so a child is listed once per parent however many
                // edges lead to it, yet another parent can still list it.
                m_uComponentMarks[d] = q;
                m_uSCCChildren[m_uSCCGraphTop++] = d;
                ++m_uNodeChildCount[q];
            }
        }
    }
}

// Both paths set the mark on the first visit, so a component shared by several parents is worked
// out once. The marks must have been zeroed beforehand.
void PhysicsMan::ComputeDepth(uint16_t q)
{
    if (m_uNodeChildCount[q] != 0) {
        ComputeComponentDepth(q);
        return;
    }
    // ComputeComponentDepth's work for a component that lies on none: depth 1.
    if (m_uComponentMarks[q] != 0) return;
    m_uComponentMarks[q] = 1;
    m_nComponentDepth[q] = 1;
    m_nLevelCount = std::max(m_nLevelCount, 1);
}

void PhysicsMan::AssignContactLevels()
{
    m_nLevelCount = 1;
    // The marks now serve as done flags, so BuildComponentGraph must have finished with its
    // component numbers.
    for (uint16_t& uMark : m_uComponentMarks) uMark = 0;
    // A component without children that is no one's child keeps the depth 1 it was made with.
    for (uint16_t b = 0; b < m_uBranchComponentCount; ++b) ComputeDepth(m_uBranchComponents[b]);
    // One more than the deepest component: a largest depth of 3 gives a level count of 4, which is
    // the level of every listed landscape.
    m_nLevelCount += 1;
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m_pUpdateList[i];
        if (a.GetShapeKind() == kAS_Landscape) {
            a.m_nLevel = m_nLevelCount;
        } else {
            // This replaces the search index kept in m_nLevel, so the component search must be
            // over. All members of a component share its depth.
            a.m_nLevel = a.m_uComponent < m_uComponentCount ? m_nComponentDepth[a.m_uComponent] : 1;
        }
    }
}

// Depth is one more than that of the deepest child: children of depth 1 and 3 give 4. The
// recursion ends because edges inside a component were dropped, which leaves a graph without
// cycles.
void PhysicsMan::ComputeComponentDepth(uint16_t q)
{
    if (m_uComponentMarks[q] != 0) return;
    m_uComponentMarks[q] = 1;
    int32_t nDepth = 1;
    const uint32_t uFirst = m_uNodeFirstChild[q];
    for (uint32_t c = uFirst; c < uFirst + m_uNodeChildCount[q]; ++c) {
        const uint16_t d = m_uSCCChildren[c];
        ComputeDepth(d);
        nDepth = std::max(nDepth, m_nComponentDepth[d] + 1);
    }
    m_nComponentDepth[q] = nDepth;
    m_nLevelCount = std::max(m_nLevelCount, nDepth);
}

// The physics manager's links: the records of the live block kept dense (records 0 .. count - 1),
// each listed in both avatars' link slots and in the render list of its material, and the
// ribbons that draw them. Counts, slots and indices come from the live block, which may be a
// peer's or a replay's: each is checked where it is used, and the block is never rewritten.

#include "Grubs/Physics/PhysicsMan.h"

#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

// Adds, removes and edits links and turns the drawn ones into ribbon vertices. A link is known by
// its record index, which is also stored in the slots of its two avatars and in one render list,
// so all of these must change together. Adding puts the record at the end; removing fills the hole
// with the last record and renames that index everywhere, so an index or pointer to a link does
// not survive a removal. The two count getters turn a count above LINKS_MAX into 0, which makes
// the loops that use them do nothing.
uint32_t PhysicsMan::GetActiveLinkCount() const
{
    QELASSERT(m_Pd.m_nActiveLinkCount <= LINKS_MAX);
    return m_Pd.m_nActiveLinkCount <= LINKS_MAX ? m_Pd.m_nActiveLinkCount : 0;
}

// The material wraps around instead of being refused: with four materials, 5 reads the count of
// list 1.
uint32_t PhysicsMan::GetLinkRenderCount(uint32_t uMaterial) const
{
    const uint32_t uCount = m_Pd.m_uLinkIndexesCount[uMaterial % kLinkMaterialCount];
    QELASSERT(uCount <= LINKS_MAX);
    return uCount <= LINKS_MAX ? uCount : 0;
}

// List 0 takes rigid links and those with an unknown material. RenderLinks starts at list 1, so
// nothing in list 0 is drawn.
uint32_t PhysicsMan::GetLinkRenderListOf(const PhysicsLink& link)
{
    return (link.m_bRigid || link.m_eMaterial >= kLinkMaterialCount) ? 0 : link.m_eMaterial;
}

// Returns null when the block is full or a slot is out of range, before anything is changed. A
// material out of range does not stop the link from being made; it lands in render list 0.
PhysicsLink* PhysicsMan::AddLink(uint32_t uFirst, uint32_t uSecond, float fLength, float fMaxLength, float fCompressStiffness,
                                 float fStretchStiffness, bool bRigid, uint32_t eMaterial, const XVector2f& vFirstAnchor,
                                 const XVector2f& vSecondAnchor)
{
    if (m_Pd.m_nActiveLinkCount >= LINKS_MAX) {
        QelAssertFailed(__FILE__, __LINE__, "m_Pd.m_nActiveLinkCount < LINKS_MAX");
        return nullptr;
    }
    QELASSERT(uFirst < AVATARS_MAX && uSecond < AVATARS_MAX);
    if (uFirst >= AVATARS_MAX || uSecond >= AVATARS_MAX) return nullptr;
    QELASSERT(eMaterial < kLinkMaterialCount && "a link's material is 0 to 3");

    const uint32_t L = m_Pd.m_nActiveLinkCount;
    PhysicsLink& link = m_Pd.m_Links[L];
    // The record may still hold a link that was removed or moved away, so it is cleared before the
    // fields are set.
    link.Clear();
    link.m_fMaxLength = fMaxLength;
    link.m_uFirst = static_cast<uint16_t>(uFirst);
    link.m_uSecond = static_cast<uint16_t>(uSecond);
    link.m_vFirstAnchor = vFirstAnchor;
    link.m_vSecondAnchor = vSecondAnchor;
    // The sign is dropped, so -50 is stored as 50.
    link.m_fStretchStiffness = std::fabs(fStretchStiffness);
    link.m_fCompressStiffness = std::fabs(fCompressStiffness);
    link.m_fLength = fLength;
    link.m_bRigid = bRigid ? 1 : 0;
    link.m_eMaterial = eMaterial;

    m_Pd.m_pAvatarArray[uFirst].AddLinkIndex(static_cast<int32_t>(L));
    m_Pd.m_pAvatarArray[uSecond].AddLinkIndex(static_cast<int32_t>(L));

    const uint32_t uList = GetLinkRenderListOf(link);
    const uint32_t uListCount = GetLinkRenderCount(uList);
    QELASSERT(uListCount < LINKS_MAX);
    if (uListCount < LINKS_MAX) {
        m_Pd.m_uLinkIndexes[uList][uListCount] = L;
        m_Pd.m_uLinkIndexesCount[uList] = uListCount + 1;
    }
    m_Pd.m_nActiveLinkCount = L + 1;
    return &link;
}

// The order of the two avatars does not matter here, so RemoveLink finds a link whichever end was
// given first.
bool PhysicsMan::LinkJoins(const PhysicsLink& link, uint32_t uA, uint32_t uB) const
{
    return (link.m_uFirst == uA && link.m_uSecond == uB) || (link.m_uFirst == uB && link.m_uSecond == uA);
}

// Removes every link between the two avatars, not just the first one found.
void PhysicsMan::RemoveLink(uint32_t uA, uint32_t uB)
{
    // The last link moves into a freed record, so the same index is looked at again.
    for (uint32_t j = 0; j < GetActiveLinkCount();) {
        if (LinkJoins(m_Pd.m_Links[j], uA, uB)) {
            RemoveLinkAt(j);
        } else {
            ++j;
        }
    }
}

// The count is read again on each pass because every removal lowers it.
void PhysicsMan::RemoveAvatarLinks(uint32_t uA)
{
    for (uint32_t j = 0; j < GetActiveLinkCount();) {
        const PhysicsLink& link = m_Pd.m_Links[j];
        if (link.m_uFirst == uA || link.m_uSecond == uA) {
            RemoveLinkAt(j);
        } else {
            ++j;
        }
    }
}

// The index must be below the active count. With five links and j = 1, record 4 is copied to 1,
// every stored 4 becomes 1 and the count drops to 4.
void PhysicsMan::RemoveLinkAt(uint32_t j)
{
    // The list is chosen as AddLink chose it: a rigid link lies in list 0 whatever its material.
    const uint32_t uList = GetLinkRenderListOf(m_Pd.m_Links[j]);
    const uint32_t uListCount = GetLinkRenderCount(uList);
    uint32_t* pList = m_Pd.m_uLinkIndexes[uList];
    uint32_t uLinkAppearancesInList = 0;
    uint32_t uAppearanceIndex = ~0u;
    // The position is looked up now, while j still means the link being removed; after the move
    // below, the moved link carries the same number.
    for (uint32_t i = 0; i < uListCount; ++i) {
        if (pList[i] != j) continue;
        ++uLinkAppearancesInList;
        uAppearanceIndex = i;
    }
    QELASSERT(uLinkAppearancesInList == 1);

    const auto removeFromAvatar = [this](uint32_t uSlot, int32_t nLink) {
        QELASSERT(uSlot < AVATARS_MAX);
        if (uSlot < AVATARS_MAX) m_Pd.m_pAvatarArray[uSlot].RemoveLinkIndex(nLink);
    };
    // Both avatars must be read from the record before the last link is copied over it.
    removeFromAvatar(m_Pd.m_Links[j].m_uFirst, static_cast<int32_t>(j));
    removeFromAvatar(m_Pd.m_Links[j].m_uSecond, static_cast<int32_t>(j));

    const uint32_t L = GetActiveLinkCount() - 1;
    // If the removed link is itself the last one, there is nothing to move and lowering the count
    // is enough.
    if (j != L) {
        m_Pd.m_Links[j] = m_Pd.m_Links[L];
        for (uint32_t m = 0; m < kLinkMaterialCount; ++m) {
            const uint32_t uCount = GetLinkRenderCount(m);
            for (uint32_t i = 0; i < uCount; ++i) {
                if (m_Pd.m_uLinkIndexes[m][i] == L) m_Pd.m_uLinkIndexes[m][i] = j;
            }
        }
        const PhysicsLink& moved = m_Pd.m_Links[j];
        for (const uint16_t uSlot : {moved.m_uFirst, moved.m_uSecond}) {
            // The old number has to go, since the next link added will receive it.
            removeFromAvatar(uSlot, static_cast<int32_t>(L));
            if (uSlot < AVATARS_MAX) m_Pd.m_pAvatarArray[uSlot].AddLinkIndex(static_cast<int32_t>(j));
        }
    }
    m_Pd.m_nActiveLinkCount = L;

    const uint32_t eMaterial = uList;
    QELASSERT(uAppearanceIndex != ~0u);
    QELASSERT(m_Pd.m_uLinkIndexesCount[eMaterial] > 0);
    if (uLinkAppearancesInList == 1) {
        // The last entry fills the gap, so the order of the list is not kept. With list {1, 3, 4},
        // j = 1 and last link 4, the renaming gives {1, 3, 1}; entry 0 then takes the last value
        // and the count falls to 2, leaving {1, 3}.
        pList[uAppearanceIndex] = pList[uListCount - 1];
        m_Pd.m_uLinkIndexesCount[eMaterial] = uListCount - 1;
    }
}

// Counts the slots in use up to the first negative one. A slot of -1 gives 0, and AVATARS_MAX asks
// for the sum over all avatars, in which a link counts once at each end: three links give 6.
uint32_t PhysicsMan::CountLinks(int32_t nSlot) const
{
    const auto countOf = [](const PhysicsAvatar& avatar) {
        uint32_t uCount = 0;
        while (uCount < PhysicsAvatar::kMaxLinks && avatar.m_Links[uCount] >= 0) ++uCount;
        return uCount;
    };
    if (nSlot == -1) return 0;
    if (nSlot == static_cast<int32_t>(AVATARS_MAX)) {
        uint32_t uTotal = 0;
        for (const PhysicsAvatar& avatar : m_Pd.m_pAvatarArray) uTotal += countOf(avatar);
        return uTotal;
    }
    QELASSERT(nSlot >= 0 && nSlot < static_cast<int32_t>(AVATARS_MAX));
    return (nSlot >= 0 && nSlot < static_cast<int32_t>(AVATARS_MAX)) ? countOf(m_Pd.m_pAvatarArray[nSlot]) : 0;
}

// Changes only the first link stored in exactly this order of avatars; swapped ends do not match,
// unlike in LinkJoins. The point is in the second avatar's own frame, as GetLinkEnds rotates it.
void PhysicsMan::SetLinkAnchor(const XVector2f* pPoint, uint32_t uFirst, uint32_t uSecond)
{
    if (!pPoint) return;
    const uint32_t uCount = GetActiveLinkCount();
    for (uint32_t j = 0; j < uCount; ++j) {
        PhysicsLink& link = m_Pd.m_Links[j];
        if (link.m_uFirst == uFirst && link.m_uSecond == uSecond) {
            link.m_vSecondAnchor = *pPoint;
            return;
        }
    }
}

// The index is checked against the capacity and not the active count; a value written past the
// active links is cleared again when AddLink takes that record.
void PhysicsMan::SetLinkLengths(uint32_t uLink, float fLength, float fMaxLength)
{
    if (uLink >= LINKS_MAX) return;
    m_Pd.m_Links[uLink].m_fLength = fLength;
    m_Pd.m_Links[uLink].m_fMaxLength = fMaxLength;
}

// Stores both values as given, sign included, where AddLink stores their absolute values. A zero
// in either one takes the link out of the contact graph.
void PhysicsMan::SetLinkStiffness(uint32_t uLink, float fStretch, float fCompression)
{
    if (uLink >= LINKS_MAX) return;
    m_Pd.m_Links[uLink].m_fStretchStiffness = fStretch;
    m_Pd.m_Links[uLink].m_fCompressStiffness = fCompression;
}

// ---- Ribbons -----------------------------------------------------------------------------------

bool PhysicsMan::GetLinkEnds(const PhysicsLink& link, XVector2f& vA, XVector2f& vB) const
{
    QELASSERT(link.m_uFirst < AVATARS_MAX && link.m_uSecond < AVATARS_MAX);
    // On false the two ends are left unset, so the caller must skip the link.
    if (link.m_uFirst >= AVATARS_MAX || link.m_uSecond >= AVATARS_MAX) return false;
    // m_vRot holds the cosine and sine of the avatar's angle. With c = 0, s = 1, a position of (5,
    // 5) and an anchor of (1, 0), the end lies at (5, 6).
    const auto attach = [](const PhysicsAvatar& avatar, const XVector2f& vAnchor) {
        const float c = avatar.m_vRot.x;
        const float s = avatar.m_vRot.y;
        return XVector2f{avatar.m_vPos.x + (c * vAnchor.x - s * vAnchor.y), avatar.m_vPos.y + (s * vAnchor.x + c * vAnchor.y)};
    };
    vA = attach(m_Pd.m_pAvatarArray[link.m_uFirst], link.m_vFirstAnchor);
    vB = attach(m_Pd.m_pAvatarArray[link.m_uSecond], link.m_vSecondAnchor);
    return true;
}

// The capacity counts links, not floats: each one needs room for 12 position floats and 8 texture
// floats. The result can be smaller than the list, and RenderLinks draws two triangles for each
// link written.
uint32_t PhysicsMan::BuildLinkRibbons(uint32_t uMaterial, float* pPositions, float* pTexCoords, uint32_t uCapacity) const
{
    QELASSERT(uMaterial < kLinkMaterialCount && pPositions && pTexCoords);
    if (uMaterial >= kLinkMaterialCount || !pPositions || !pTexCoords) return 0;
    const uint32_t uCount = GetLinkRenderCount(uMaterial);
    const uint32_t uLinks = GetActiveLinkCount();
    uint32_t uWritten = 0;
    for (uint32_t i = 0; i < uCount && uWritten < uCapacity; ++i) {
        const uint32_t uLink = m_Pd.m_uLinkIndexes[uMaterial][i];
        XVector2f a;
        XVector2f b;
        QELASSERT(uLink < uLinks);
        // A skipped link leaves no gap, because the output place follows uWritten and not i.
        if (uLink >= uLinks || !GetLinkEnds(m_Pd.m_Links[uLink], a, b)) continue;

        const XVector2f d = {b.x - a.x, b.y - a.y};
        const float fLengthSq = d.x * d.x + d.y * d.y;
        const float fLength = QelSqrt(fLengthSq);
        XVector2f side = {0.0f, 0.0f};
        // The offset is at right angles to the link: d = (0, 2) gives minus the half width in x
        // and 0 in y. For a link of almost no length it stays zero, which avoids dividing by zero
        // and yields a ribbon without area.
        if (fLengthSq > 0.00001f) side = {kLinkRibbonHalfWidth * -d.y / fLength, kLinkRibbonHalfWidth * d.x / fLength};

        float* p = pPositions + 12 * uWritten;
        // The vertex order A + side, A - side, B + side, B - side must match the triangles set up
        // in LinkRibbonIndices.
        const float positions[12] = {a.x + side.x, a.y + side.y, 0.0f, a.x - side.x, a.y - side.y, 0.0f,
                                     b.x + side.x, b.y + side.y, 0.0f, b.x - side.x, b.y - side.y, 0.0f};
        for (uint32_t k = 0; k < 12; ++k) p[k] = positions[k];
        // The texture repeats along the link instead of stretching: a length of 2.5 times
        // kLinkTextureRepeat gives v = 2.5.
        const float v = fLength / kLinkTextureRepeat;
        float* t = pTexCoords + 8 * uWritten;
        const float texCoords[8] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, v, 0.0f, v};
        for (uint32_t k = 0; k < 8; ++k) t[k] = texCoords[k];
        ++uWritten;
    }
    return uWritten;
}

/*
 * Collects, per avatar, the creatures found overlapping it, in file-wide lists indexed by avatar
 * ident. Setup routes both creature tokens to OnContact, which measures the pair and passes a
 * large enough overlap to AddOverlap; HasOverlaps and IsOverlapping then read the result. Nothing
 * here empties a list between queries, so a caller has to Reset it first or it reads old entries
 * along with new ones.
 */
#include "Grubs/Physics/GrubOverlapExplorer.h"

#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Gui/StaticToken.h"

#include "XBase/QelAssert.h"

#include <array>
#include <cmath>

namespace {

using GrubOverlapList = std::array<uint16_t, GrubOverlapExplorer::kMaxOverlaps>;

// Zero can be an avatar's ident, so lists left zero-filled would read as full of avatar 0. Built
// at compile time, they are ready before any constructor runs.
constexpr std::array<GrubOverlapList, AVATARS_MAX> MakeEmptyGrubOverlapLists()
{
    std::array<GrubOverlapList, AVATARS_MAX> lists{};
    for (GrubOverlapList& list : lists) list.fill(GrubOverlapExplorer::kFree);
    return lists;
}

constinit std::array<GrubOverlapList, AVATARS_MAX> g_GrubOverlapLists = MakeEmptyGrubOverlapLists();
constinit uint32_t g_uGrubOverlapSensorID = 0;

// Overlaps of a quarter or less of the combined extents do not count.
constexpr float kGrubOverlapThreshold = 0.25f;

// The list of a handle's slot; null (reported) for a handle without one.
GrubOverlapList* GrubOverlapListOf(const AvatarHandle& avatar)
{
    const uint16_t uIdent = avatar.GetIdent();
    if (uIdent < AVATARS_MAX) return &g_GrubOverlapLists[uIdent];
    QelAssertFailed(__FILE__, __LINE__, "m_uIdent < AVATARS_MAX");
    return nullptr;
}

// 1 - distance / combined extent along one axis: above 0 while the two overlap on it.
float GrubOverlapFraction(float fSubject, float fPartner, float fSubjectHalf, float fPartnerHalf)
{
    return 1.0f - std::fabs(fPartner - fSubject) / (fSubjectHalf + fPartnerHalf);
}

}  // namespace

void GrubOverlapExplorer::Setup(uint32_t uSensorID)
{
    if (!(uSensorID < kPMSensorsMax)) {
        QelAssertFailed(__FILE__, __LINE__, "uSensorID < kPMSensorsMax");
        return;
    }
    Postmaster::SetSensorMaskId(uSensorID, GetSensorMaskId<GrubOverlapExplorerMask>());
    g_uGrubOverlapSensorID = uSensorID;
    // A wrong sensor type is only reported: the id is already stored, and the tokens and handlers
    // below are still set.
    if (Postmaster::GetSensorType(uSensorID) != kSensorType_Explorer)
        QelAssertFailed(__FILE__, __LINE__, "g_uSensorTypes[uID] == kSensorType_Explorer");

    const uint32_t uGrub = static_cast<uint32_t>(StaticToken::Get("Grub"));
    const uint32_t uActiveGrub = static_cast<uint32_t>(StaticToken::Get("ActiveGrub"));
    Postmaster::AddToken(uSensorID, uGrub, kGOEM_Grub);
    Postmaster::AddToken(uSensorID, uActiveGrub, kGOEM_ActiveGrub);
    Postmaster::SetTokenHandler(uSensorID, uGrub, &GrubOverlapExplorer::OnContact);
    Postmaster::SetTokenHandler(uSensorID, uActiveGrub, &GrubOverlapExplorer::OnContact);
}

uint32_t GrubOverlapExplorer::GetSensorID()
{
    return g_uGrubOverlapSensorID;
}

bool GrubOverlapExplorer::OnContact(Penetration& record)
{
    // The preset lets the contact through as a plain creature if the call leaves the response
    // unwritten.
    GrubOverlapExplorerMask eResponse = kGOEM_Grub;
    record.m_Subject.GetSensorResponse(record.m_Partner.GetIdent(), eResponse);
    if (eResponse != kGOEM_Grub && eResponse != kGOEM_ActiveGrub) return false;

    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan) return false;
    const uint16_t uSubject = record.m_Subject.GetIdent();
    const uint16_t uPartner = record.m_Partner.GetIdent();
    const PhysicsAvatar* pSubject = pMan->GetAvatar(uSubject);
    const PhysicsAvatar* pPartner = pMan->GetAvatar(uPartner);
    if (!pSubject || !pPartner) return false;

    // Half sizes of 10 and 10 with centres 12 apart give 1 - 12 / 20 = 0.4, which counts; 15 apart
    // gives exactly 0.25, which does not.
    const float ox = GrubOverlapFraction(pSubject->m_vPos.x, pPartner->m_vPos.x, pSubject->m_vHalfSize.x, pPartner->m_vHalfSize.x);
    // The negated test also rejects not-a-number, which two bodies without width at the same x
    // produce (0 / 0).
    if (!(ox > kGrubOverlapThreshold)) return false;
    const float oy = GrubOverlapFraction(pSubject->m_vPos.y, pPartner->m_vPos.y, pSubject->m_vHalfSize.y, pPartner->m_vHalfSize.y);
    // The querying body keeps the creature it overlaps: its owner reads its own list next.
    if (oy > kGrubOverlapThreshold) AddOverlap(uSubject, uPartner);
    return false;
}

void GrubOverlapExplorer::AddOverlap(uint32_t uSubject, uint32_t uOther)
{
    if (!(uSubject < AVATARS_MAX && uOther < AVATARS_MAX)) {
        QelAssertFailed(__FILE__, __LINE__, "Subject < AVATARS_MAX && Other < AVATARS_MAX");
        return;
    }
    // Taking the first free entry keeps the list without gaps, which both readers rely on.
    for (uint16_t& uEntry : g_GrubOverlapLists[uSubject]) {
        if (uEntry == kFree) {
            uEntry = static_cast<uint16_t>(uOther);
            return;
        }
    }
    QelAssertFailed(__FILE__, __LINE__, "0 && \"Ran out of room to store an overlapping grub.\"");
}

void GrubOverlapExplorer::Reset(const AvatarHandle& avatar)
{
    // Every entry has to go: with only the first one freed, the next AddOverlap would bring the
    // old ones behind it back into view.
    if (GrubOverlapList* pList = GrubOverlapListOf(avatar)) pList->fill(kFree);
}

bool GrubOverlapExplorer::HasOverlaps(const AvatarHandle& avatar)
{
    const GrubOverlapList* pList = GrubOverlapListOf(avatar);
    return pList && (*pList)[0] != kFree;
}

// The answer is one-sided: OnContact writes only to the querying body's list, so swapping the
// arguments can change the result.
bool GrubOverlapExplorer::IsOverlapping(const AvatarHandle& avatar, const AvatarHandle& other)
{
    const GrubOverlapList* pList = GrubOverlapListOf(avatar);
    if (!pList) return false;
    const uint16_t uOther = other.GetIdent();
    for (uint16_t uEntry : *pList) {
        // Tested before the match, so an ident equal to kFree is never found in an unused entry.
        if (uEntry == kFree) return false;
        if (uEntry == uOther) return true;
    }
    return false;
}

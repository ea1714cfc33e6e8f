/*
 * Holds per-avatar contact data in parallel arrays indexed by the avatar's ident, and hands out
 * references into them. Each accessor checks the ident first and falls back to a scratch object,
 * so callers can read or write without a test of their own. ResetEntries restores one slot across
 * all the tables and must agree with their initial values.
 */
#include "Grubs/Physics/CollisionResponseTables.h"

#include "XBase/QelAssert.h"

#include <array>

namespace {

constexpr std::array<int32_t, AVATARS_MAX> MakeInitialResponseCounters()
{
    // The braces alone would leave every counter at 0, so the loop writes the 1s. Being constexpr,
    // it can feed the constinit table below.
    std::array<int32_t, AVATARS_MAX> counters{};
    for (int32_t& nCounter : counters) nCounter = 1;
    return counters;
}

// Constant-initialised: ready before any code runs.
constinit GrubCollisionResponse g_GrubResponses[AVATARS_MAX];
constinit PayloadCollisionResponse g_PayloadResponses[AVATARS_MAX];
constinit uint32_t g_uRopeEntries[AVATARS_MAX] = {};
constinit uint8_t g_uLinkedEntries[AVATARS_MAX] = {};
constinit std::array<int32_t, AVATARS_MAX> g_nCounters = MakeInitialResponseCounters();

// Built inside a function because the strings are not part of the constant-initialised group
// above.
std::array<XString, AVATARS_MAX>& ImpactSoundTable()
{
    static std::array<XString, AVATARS_MAX> s_Sounds;
    return s_Sounds;
}

bool ResponseTableIdentInRange(uint32_t uIdent)
{
    if (uIdent < AVATARS_MAX) return true;
    QelAssertFailed(__FILE__, __LINE__, "uIdent < AVATARS_MAX");
    return false;
}

// The entry of a bad ident: a scratch entry holding the initial value.
template <typename T>
T& ResponseTableScratch()
{
    // There is one scratch object per type T, not per call: a second bad ident of the same type
    // returns the same object and wipes what was written through the first reference.
    static T s_Scratch{};
    s_Scratch = T{};
    return s_Scratch;
}

}  // namespace

GrubCollisionResponse& CollisionResponseTables::Grub(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? g_GrubResponses[uIdent] : ResponseTableScratch<GrubCollisionResponse>();
}

PayloadCollisionResponse& CollisionResponseTables::Payload(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? g_PayloadResponses[uIdent] : ResponseTableScratch<PayloadCollisionResponse>();
}

uint32_t& CollisionResponseTables::Rope(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? g_uRopeEntries[uIdent] : ResponseTableScratch<uint32_t>();
}

uint8_t& CollisionResponseTables::Linked(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? g_uLinkedEntries[uIdent] : ResponseTableScratch<uint8_t>();
}

XString& CollisionResponseTables::ImpactSound(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? ImpactSoundTable()[uIdent] : ResponseTableScratch<XString>();
}

int32_t CollisionResponseTables::GetCounter(uint32_t uIdent)
{
    return ResponseTableIdentInRange(uIdent) ? g_nCounters[uIdent] : 1;
}

void CollisionResponseTables::SetCounter(uint32_t uIdent, int32_t nValue)
{
    if (ResponseTableIdentInRange(uIdent)) g_nCounters[uIdent] = nValue;
}

void CollisionResponseTables::ResetEntries(uint32_t uIdent)
{
    // One check covers the direct indexing below. A table added to this file needs its line here
    // too, or a reused slot keeps old data.
    if (!ResponseTableIdentInRange(uIdent)) return;
    g_GrubResponses[uIdent] = GrubCollisionResponse{};
    g_PayloadResponses[uIdent] = PayloadCollisionResponse{};
    g_uRopeEntries[uIdent] = 0;
    g_uLinkedEntries[uIdent] = 0;
    g_nCounters[uIdent] = 1;
    ImpactSoundTable()[uIdent] = XString();
}

/*
 * Holds the tuning data of a round's creatures and answers lookups by creature index. Setup copies
 * class names and extra words from the match specification into live arrays, then resolves each
 * name to an index in the launch cache, which GetLaunchOffset depends on. BindStoryKeywords
 * separately fills one creature's statistics by asking the story reader for every keyword. Class
 * name and value lookups go back to the resource groups by hash on each call.
 */
#include "Grubs/Creatures/GrubStats.h"

#include "Grubs/Game/Dictionary.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(GrubStats, BaseEntity, XEntityClass, &CLSID_GrubStats);

GrubStats* GrubStats::c_pTheInstance = nullptr;

// The position in this table is the statistic's number k, so the order must follow eGrubStat:
// "JumpX" stands at 6, as kGrubStat_JumpX does. Positions without an enumerator, such as 4 and 5,
// are still queried and still take a slot.
const char* const GrubStatKeywords[kGrubStatCount] = {
    "GrubScale", "WalkSpeed", "Mass", "DefaultHealthMultiplier", "DefaultResurrectedHealth", "RetreatTimeModifier",
    "JumpX", "JumpY", "BackflipXCap", "BackflipX", "BackflipY", "MaxFallDamageAmount", "MinImpactDamageVelocity",
    "MaxImpactDamageVelocity", "JetpackFuelMultiplier", "CollisionBoxWidth", "CollisionBoxHeight", "TurnDelay",
    "JumpDelay", "GrubJumpingRestitution", "GrubRestitution", "StepUpHeight", "StepUpHeightLookAheadMultiplier",
    "JumpAfterTouch", "BackflipAfterTouch", "Elasticity", "GrubPushY", "Max-Walkable-Slope", "Friction", "Drag",
    "GrubInteractionRadius", "UnderwaterFriction", "MinWaterDislodgeFlow", "WaterFlowCoefficient", "WaterPushForceCap",
    "PushWaterCoefficient", "NumGrappleRopeSwings", "GrappleRopeAutoHopX", "GrappleRopeAutoHopY",
    "GrappleRopeAutoHopAfterTouch", "GrappleRopeAutoHopDelay", "JetPackManoeuverabilityMultiplier",
    "ParachuteManoeuverabilityMultiplier", "BlowtorchDurationMultiplier", "DrillDurationMultiplier",
    "RecoverMaxVerticalAngle", "RecoverMinImpactSpeed", "StableThresholdSpeed", "SlideMaxSlideableSlope",
    "SlideMinDeceleration", "SlideMaxDeceleration", "SlideMaxSlopeForSlowDown", "SlideMaxSlideDuration",
    "SlideMinSlideSpeed", "SlideMaxSlideSpeed", "SlideInitialSpeedMultiplier", "SlideInitialSpeedMultiplierFromRope",
    "SlideMinImpactSpeedFromRope", "SlideMaxImpactSpeed", "SlideMaxImpactAngle", "SlidingFriction", "SlidingDrag",
    "SlidingMass", "SlidingFrictionRampUpTime", "GrubAngle", "WalkAnimSpeedTweak", "WalkAnimThrustTweak",
    "CrushThreshold", "CrushScale", "CrushDamageCap",
};

namespace {

// A creature index of the round, reported with the bound check of the arrays when it is not one.
bool GrubStatsIsGrubIndex(int64_t nIndex)
{
    const int64_t size = GrubStatsLive::kGrubs;
    QELASSERT((0 <= nIndex) && (nIndex < size));
    // The same test is returned after the assertion, so callers can leave early wherever a failed
    // assertion lets execution go on. 0 and 15 pass; -1 and 16 do not.
    return (0 <= nIndex) && (nIndex < size);
}

// The creature-class group named by a class record, read; false when none has the name.
bool GrubStatsFindClass(const GrubClassRecord& record, GrubClassInfo& info)
{
    uint32_t uIndex = 0;
    const uint32_t uHash = QelScript::HashName(record.m_Text);
    if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_GrubClass, uHash, &uIndex))) return false;
    return XSUCCEEDED(ResourceGroupMan::ReadGrubClass(uIndex, info));
}

}  // namespace

GrubStats::GrubStats()
{
    m_live.m_ClassCacheIndex.Fill(-1);
    m_live.m_Words.Fill(Dictionary::kNoText);

    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

GrubStats::~GrubStats()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

QelPtr<GrubStats> GrubStats::Create()
{
    GrubStats* pStats = new GrubStats();
    pStats->LinkToClassList();
    return pStats;
}

GrubStats* GrubStats::GetInstance()
{
    QELASSERT(c_pTheInstance != 0 && "not instanced yet - these are not real singletons, and must be instanced explicitly");
    return c_pTheInstance;
}

void GrubStats::RegisterLiveData()
{
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The run ends just past the last byte of m_live: 64 bytes of cache indices, 512 of class
    // records, 256 of words and 4480 of statistics make 5312. m_LaunchCache lies outside it, so
    // only the indices into that cache are registered.
    Property::Register(uHead, uHead + sizeof m_live);
}

void GrubStats::Setup()
{
    // n counts on across teams, so it is a creature's place in the whole match: with teams of 4,
    // unit 2 of team 1 is creature 6 and its words fill entries 24 to 27.
    int64_t n = 0;
    for (uint32_t uTeam = 0; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
        for (uint32_t uUnit = 0; uUnit < MatchSpec::GetNumGrubs(uTeam); ++uUnit, ++n) {
            // Specifications come from files and peers: a round holds 16 creatures, no more.
            if (!GrubStatsIsGrubIndex(n)) {
                // The creatures accepted so far still need their cache indices, so the offsets are
                // loaded before leaving early.
                LoadLaunchOffsets();
                return;
            }
            const uint32_t uWords = std::min(MatchSpec::GetNumGrubExtraStrings(uTeam, uUnit), GrubStatsLive::kWordsPerGrub);
            for (uint32_t i = 0; i < GrubStatsLive::kWordsPerGrub; ++i) {
                m_live.m_Words[n * GrubStatsLive::kWordsPerGrub + i] =
                    i < uWords ? Dictionary::Intern(MatchSpec::GetGrubExtraString(uTeam, uUnit, i)) : Dictionary::kNoText;
            }

            const XString strGrubClass = MatchSpec::GetGrubClass(uTeam, uUnit);
            GrubClassRecord Temp{};
            QELASSERT(strGrubClass.GetLength() < sizeof(Temp.m_Text));
            // A longer name keeps its first 31 characters.
            const size_t uLength = std::min<size_t>(strGrubClass.GetLength(), sizeof(Temp.m_Text) - 1);
            std::memcpy(Temp.m_Text, strGrubClass.CStr(), uLength);
            m_live.m_ClassRecords[n] = Temp;
        }
    }
    LoadLaunchOffsets();
}

void GrubStats::LoadLaunchOffsets()
{
    m_LaunchCache.SetMaxEquips(kLaunchEquipmentCount);
    m_LaunchCache.Read();
    for (uint32_t n = 0; n < kGrubs; ++n) {
        const GrubClassRecord& record = m_live.m_ClassRecords[n];
        // An empty name is not hashed; it gets -1, like a class the cache does not know. The loop
        // covers all 16 slots, including those the match left unused.
        m_live.m_ClassCacheIndex[n] = record.m_Text[0] != 0 ? m_LaunchCache.FindClass(QelScript::HashName(record.m_Text)) : -1;
    }
}

void GrubStats::BindStoryKeywords(int32_t n, uint32_t uGrubStory)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    QELASSERT(pArchive != 0 && pReader != 0);
    if (!pArchive || !pReader) return;
    if (!GrubStatsIsGrubIndex(n)) {
        pArchive->Release(uGrubStory);
        return;
    }

    // No story was opened, but the caller's reference was handed over, so it is released here too.
    if (pArchive->Enter() == StoryArchive::kNone) {
        pArchive->Release(uGrubStory);
        return;
    }
    pArchive->AddWords("Turn-Start");
    std::vector<const StoryAtom*> grubAtoms;
    pArchive->GetChain(uGrubStory, grubAtoms);
    const uint32_t uStory = pArchive->AddAtomsAndLeave(grubAtoms, {});

    pReader->Setup(uStory);
    for (uint32_t k = 0; k < kGrubStatCount; ++k) {
        // Statistics are grouped by kind, not by creature: WalkSpeed (k = 1) of creature 3 goes to
        // 1 * 16 + 3 = 19. A failed query is reported and the loop goes on to the remaining
        // keywords.
        const HRESULT Result = pReader->Query(GrubStatKeywords[k], m_live.m_Stats[k * kGrubs + n]);
        QELASSERT(Result == S_OK && "Keyword missing from story grammer");
    }
    // The reader is reset while its story is still held; then both references go, the one on the
    // new story and the one the caller passed in.
    pReader->Reset();
    pArchive->Release(uStory);
    pArchive->Release(uGrubStory);
}

float GrubStats::GetStat(int32_t n, uint32_t k) const
{
    if (!GrubStatsIsGrubIndex(n)) return 0.0f;
    return m_live.m_Stats[int64_t{k} * kGrubs + n];
}

void GrubStats::SetStat(int32_t n, uint32_t k, float fValue)
{
    if (!GrubStatsIsGrubIndex(n)) return;
    // The kind needs its own check after the creature's: k = 70 for creature 0 would be entry
    // 1120, one past the table.
    if (k >= kGrubStatCount) {
        QelAssertFailed(__FILE__, __LINE__, "k < kGrubStatCount");
        return;
    }
    m_live.m_Stats[int64_t{k} * kGrubs + n] = fValue;
}

int32_t GrubStats::GetWord(int32_t n, uint32_t i) const
{
    if (!GrubStatsIsGrubIndex(n)) return Dictionary::kNoText;
    return m_live.m_Words[int64_t{n} * GrubStatsLive::kWordsPerGrub + i];
}

void GrubStats::GetLaunchOffset(int32_t n, uint32_t uEquipId, uint32_t uFacing, float fValue, XVector2f& offset,
                                XVector2f* pDirection) const
{
    // Both outputs are zeroed before any check, so each early return leaves a defined answer.
    offset = XVector2f{0.0f, 0.0f};
    if (pDirection) *pDirection = XVector2f{0.0f, 0.0f};
    if (!GrubStatsIsGrubIndex(n)) return;
    // A class the cache does not know has no launch point.
    const int32_t nClass = m_live.m_ClassCacheIndex[n];
    if (nClass < 0) return;

    m_LaunchCache.GetLaunchPoint(uEquipId, nClass, fValue, &offset, pDirection);
    // The cache holds a creature facing right; facing left mirrors the points across the body
    // (only x changes: the muzzle stays above the ground), and no facing gives none.
    if (uFacing == 1) return;
    // Facing 0 gives the factors -1 and 1, so an offset of (12, 5) becomes (-12, 5); any other
    // value that gets here gives 0 and 0. The direction takes the same factors, which keeps it in
    // line with the mirrored point.
    const float fSign = uFacing == 0 ? -1.0f : 0.0f;
    const float fKeep = uFacing == 0 ? 1.0f : 0.0f;
    offset = XVector2f{offset.x * fSign, offset.y * fKeep};
    if (pDirection) *pDirection = XVector2f{pDirection->x * fSign, pDirection->y * fKeep};
}

XString GrubStats::GetClassName(int32_t n) const
{
    GrubClassInfo info;
    if (!GrubStatsFindClass(m_live.m_ClassRecords[n], info)) {
        QELASSERT(false && "No match to grub class name");
        return XString("SD");
    }
    return XString(info.ShortName ? info.ShortName : "");
}

float GrubStats::GetClassValue(int32_t n) const
{
    GrubClassInfo info;
    return GrubStatsFindClass(m_live.m_ClassRecords[n], info) ? info.SpeechPitch : 0.0f;
}

void GrubStats::LogClassWord(int32_t nTeam, int32_t nUnit, StoryArchive& story) const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The team logic is asked only with non-negative numbers; otherwise -1 is used, which the
    // check below reports, and the story stays unchanged.
    const int32_t n = pTeams && nTeam >= 0 && nUnit >= 0 ? pTeams->GetGrubId(nTeam, nUnit) : -1;
    if (!GrubStatsIsGrubIndex(n)) return;
    story.AddWords(m_live.m_ClassRecords[n].m_Text);
}

// The payload manager's script drop: a payload of an item or a standalone payload put in play at a
// point with the script's settings, on a story of its own.

#include "Grubs/Payloads/PayloadMan.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Text.h"
#include "QelScript/Utils.h"
#include "QelScript/Value.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"
#include "XMath/XVector3.h"
#include "app/TaskManager.h"

#include <cmath>

namespace {

// Puts payloads in play for scripts and for the game itself, apart from normal gadget launches.
// Each drop fetches a data tree, fills a launch record with the point and settings, takes a
// payload by Allocate, lets it complete the record and launches it. Drop does this itself with
// settings read from the script's stack, while the game's own drops share LaunchDrop. A story is
// entered for the drop, named in the record and released after the launch. The thunks attach the
// argument names to the stack around the call, since the hooks look their arguments up by name
// hash.
#define DROP_NAME(name) const uint32_t c_u##name = QelScript::HashName(#name)
// DROP_NAME(payload) defines c_upayload as the hash of the word itself. The word is thus the
// script's argument name, and renaming one breaks the scripts that pass it.
DROP_NAME(payload);
DROP_NAME(contents);
DROP_NAME(owner_team);
DROP_NAME(facing);
DROP_NAME(x);
DROP_NAME(y);
DROP_NAME(health);
DROP_NAME(fuse_delay);
DROP_NAME(dud);
DROP_NAME(attract);
DROP_NAME(isInvincible);
DROP_NAME(lucky);
DROP_NAME(quantity);
DROP_NAME(isBoobyTrapped);
DROP_NAME(isTeamSpecific);
DROP_NAME(explosion_type);
DROP_NAME(handle);
DROP_NAME(number);
#undef DROP_NAME

// The fuse of a script's seconds: NaN or below zero is the payload's own (-1); more than the
// clock can hold is the longest fuse.
int32_t FuseOfSeconds(float fSeconds)
{
    // The negated comparison also catches NaN, for which every ordered comparison is false. Zero
    // seconds stays a fuse of 0 and is not turned into -1.
    if (!(fSeconds >= 0.0f)) return -1;
    // 2.5 s gives 2500. 3000000 s gives 3000000000, above the int32_t limit, so it is cut to
    // 2147483647. The cut must come before the cast, which is undefined for a value out of range.
    const double fMs = std::trunc(static_cast<double>(fSeconds) * 1000.0);
    return fMs >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(fMs);
}

// The story every drop is told on: the turn's story, or the round's while no turn has one.
uint32_t DropBaseStory()
{
    int32_t nBase = -1;
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) nBase = pTurn->GetTurnStory();
    // A turn object that answers below zero has no story and falls through to the round, like a
    // missing one.
    if (nBase < 0)
        if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance()) nBase = pRound->GetRoundStory();
    return nBase < 0 ? StoryArchive::kNone : static_cast<uint32_t>(nBase);
}

// The story of a drop made by the game itself.
uint32_t EnterDropStory()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    // Without an archive the drop still goes on, with kNone as its story.
    return pArchive ? pArchive->EnterAddLeave(DropBaseStory(), "Source Script Gadget NullGadget") : StoryArchive::kNone;
}

// The story of a drop by script: the turn's story (or the round's) with "Source Script" and the
// item's gadget story name, or "Gadget NullGadget".
uint32_t EnterScriptDropStory(const QelScript::Datum* pTree)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive) return StoryArchive::kNone;
    // Enter and Leave must pair up: both branches below run on to the Leave, and a return between
    // them would leave the story open.
    pArchive->Enter(DropBaseStory());
    pArchive->AddWords("Source Script");
    const char* pszGadgetStory = nullptr;
    const QelScript::Datum* pName = pTree ? pTree->FindPath("Gadget.StoryName") : nullptr;
    if (pName && XSUCCEEDED(QelScript::AsText(pName, pszGadgetStory)) && pszGadgetStory) {
        pArchive->AddWords("Gadget");
        pArchive->AddWords(pszGadgetStory);
    } else {
        pArchive->AddWords("Gadget NullGadget");
    }
    return pArchive->Leave();
}

void ReleaseStory(uint32_t uStory)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    // Passing over kNone lets callers release whatever an Enter function answered, without a test
    // of their own.
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
}

HRESULT DropFailure(const char* pszFormat, const char* pszText)
{
    // Reports and fails in one call, so Drop can return the result directly. The format must hold
    // exactly one %s, for the text.
    QelScript::ReportFailure(pszFormat, pszText);
    return E_FAIL;
}

constexpr const char* kMustComplete = "XSUCCEEDED(hRes) && \"a random payload must complete its own drop information\"";
// Also used when a payload has no data tree or its tree names no kind, not just for a pool with
// nothing to give.
constexpr const char* kOutOfPayloads = "PayloadMan::Drop : *** FAILURE ***\n\t...out of '%s' type payloads\n";
constexpr const char* kNotAnEquipName = "PayloadMan::Drop : *** FAILURE ***\n\t...the identifier '%s' is not a valid equip name\n";

// The kind of the tree's first payload; kPayload_Max without one.
kPayload KindOfTree(const QelScript::Datum* pTree)
{
    const char* pszKind = nullptr;
    const QelScript::Datum* pEntry = BasePayload::FindPayloadChild(pTree, 0);
    // Allocate turns kPayload_Max down, so a tree without a usable PayloadID ends like a full
    // pool.
    return pEntry && XSUCCEEDED(QelScript::AsText("PayloadID", pEntry, pszKind)) ? PayloadMan::PayloadIdFromName(pszKind)
                                                                                 : kPayload_Max;
}

// A drop record at the point, every other field at its default.
PayloadParams DropRecord(const XVector2f& position)
{
    PayloadParams record;
    PayloadParams::Init(record);
    record.m_Position = position;
    return record;
}

// The equipment of a script's text, or E_FAIL.
HRESULT ReadEquipName(QelScript::Stack& stack, uint32_t uName, int32_t& EquipID)
{
    QelScript::Text text;
    const HRESULT hr = stack[uName].GetText(text);
    if (XFAILED(hr)) return hr;
    // An unknown name leaves kEquip_Max in EquipID as well as failing, so the value may be used
    // only on success.
    EquipID = EquipIdFromName(text.CStr());
    return EquipID == static_cast<int32_t>(kEquip_Max) ? E_FAIL : S_OK;
}

// The crate settings of a drop.
HRESULT ReadCrateSettings(QelScript::Stack& stack, int32_t Standalone, PayloadParams& record)
{
    HRESULT hr = S_OK;
    // A vital crate's contents are free text, which is interned because the local text is gone at
    // the end of this block. The other crates must name an item of the equipment table.
    if (Standalone == kSP_VitalCrate) {
        QelScript::Text text;
        hr = stack[c_ucontents].GetText(text);
        if (XFAILED(hr)) return hr;
        record.m_ContentsName = Dictionary::Intern(XString(text.CStr()));
        record.m_Contents = 0;
    } else {
        int32_t EquipID = 0;
        hr = ReadEquipName(stack, c_ucontents, EquipID);
        if (XFAILED(hr)) return hr;
        record.m_Contents = EquipID;
    }
    // The flags are read into locals and reach the record only when all the reads have succeeded.
    bool bTrapped = false, bInvincible = false, bTeam = false;
    hr = stack[c_uquantity].GetUint(record.m_Quantity);
    if (XSUCCEEDED(hr)) hr = stack[c_uisBoobyTrapped].GetBool(bTrapped);
    if (XSUCCEEDED(hr)) hr = stack[c_uisInvincible].GetBool(bInvincible);
    if (XSUCCEEDED(hr)) hr = stack[c_uisTeamSpecific].GetBool(bTeam);
    if (XFAILED(hr)) return hr;
    record.m_bBoobyTrapped = bTrapped;
    record.m_bCrateInvincible = bInvincible;
    record.m_bTeamSpecific = bTeam;
    // Only a weapon crate reads the dud flag. Drop has by then turned a weapon crate with a
    // utility inside into a utility crate, so for that one the argument is not looked at.
    if (Standalone == kSP_WeaponCrate) {
        bool bDud = false;
        hr = stack[c_udud].GetBool(bDud);
        record.m_bCrateDud = bDud;
    }
    return hr;
}

// The item's own settings of a drop.
HRESULT ReadKindSettings(QelScript::Stack& stack, int32_t EquipID, int32_t Standalone, PayloadParams& record)
{
    HRESULT hr = S_OK;
    bool a = false, b = false;
    // At most one of the two ids names something: Drop leaves Standalone at kSP_Max for an item,
    // and EquipID at kEquip_Max for a standalone payload. An item without a case here falls
    // through both switches and succeeds with no settings of its own.
    switch (EquipID) {
    case kEquip_Mine:
        hr = stack[c_udud].GetBool(a);
        // The field is set even after a failed read; Drop then returns before the record is used.
        record.m_bDud = a;
        return hr;
    case kEquip_Electromagnet:
        hr = stack[c_uattract].GetBool(a);
        if (XSUCCEEDED(hr)) hr = stack[c_uisInvincible].GetBool(b);
        record.m_bAttract = a;
        record.m_bInvincible = b;
        return hr;
    case kEquip_GrubCharm:
        hr = stack[c_ulucky].GetBool(a);
        record.m_bLucky = a;
        return hr;
    // Passing kSP_Max makes the contents be read as an item's name and leaves the dud flag out.
    case kEquip_CrateStrike: return ReadCrateSettings(stack, kSP_Max, record);
    default: break;
    }
    switch (Standalone) {
    case kSP_HealthCrate:
    case kSP_WeaponCrate:
    case kSP_UtilityCrate:
    case kSP_CoinCrate:
    case kSP_VitalCrate: return ReadCrateSettings(stack, Standalone, record);
    case kSP_ExplosionTool: return ReadEquipName(stack, c_uexplosion_type, record.m_ExplosionEquip);
    default: return S_OK;
    }
}

}  // namespace

HRESULT PayloadMan::Drop(QelScript::Stack& stack)
{
    // The position in this list is the number stored as the facing: Left 0, Right 1, None 2. The
    // starting value of uFacing below is None, so the two must change together.
    static const char* const kFacings[] = {"Left", "Right", "None"};

    // The item, else a standalone payload.
    QelScript::Text name;
    HRESULT hr = stack[c_upayload].GetText(name);
    if (XFAILED(hr)) return hr;
    // Equipment names are tried first, so a name found in both tables means the item.
    int32_t EquipID = EquipIdFromName(name.CStr());
    int32_t Standalone = kSP_Max;
    QelPtr<const QelScript::Datum> pTree;
    if (EquipID != static_cast<int32_t>(kEquip_Max)) {
        pTree = EquipData::Get(EquipID);
    } else {
        Standalone = StandalonePayloadIdFromName(name.CStr());
        // A script may ask for a weapon crate whatever is inside; a utility switches it to the
        // utility crate and so to that crate's data tree, from which the kind is taken.
        // ReadCrateSettings reads the contents again later.
        if (Standalone == kSP_WeaponCrate) {
            int32_t Contents = 0;
            hr = ReadEquipName(stack, c_ucontents, Contents);
            if (XFAILED(hr)) return hr;
            if (IsUtility(Contents)) Standalone = kSP_UtilityCrate;
        }
        if (Standalone >= kSP_Max || Standalone < 0)
            return DropFailure(kNotAnEquipName, name.CStr());
        pTree = PayloadData::Get(Standalone);
    }
    if (!pTree) return DropFailure(kOutOfPayloads, name.CStr());

    PayloadParams record;
    PayloadParams::Init(record);
    uint32_t uTeam = 0, uFacing = 2, uHealth = 0;
    float x = 0.0f, y = 0.0f, fFuse = 0.0f;
    // All input is read and checked before a story is entered or a payload allocated, so a bad
    // argument returns with nothing to undo. The chain stops at the first failure and keeps its
    // result.
    hr = stack[c_uowner_team].GetUint(uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_ufacing].GetEnum(uFacing, kFacings);
    if (XSUCCEEDED(hr)) hr = stack[c_ux].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[c_uy].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[c_uhealth].GetUint(uHealth);
    if (XSUCCEEDED(hr)) hr = stack[c_ufuse_delay].GetFloat(fFuse);
    if (XSUCCEEDED(hr)) hr = ReadKindSettings(stack, EquipID, Standalone, record);
    if (XFAILED(hr)) return hr;
    // A point outside the numbers could never be placed.
    if (!QelFinite(x) || !QelFinite(y)) return E_FAIL;
    record.m_OwnerTeam = static_cast<int32_t>(uTeam);
    record.m_Facing = static_cast<int32_t>(uFacing);
    record.m_Position = {x, y};
    record.m_Health = static_cast<int32_t>(uHealth);
    record.m_Fuse = FuseOfSeconds(fFuse);

    // From here on each way out has to release the story.
    const uint32_t uStory = EnterScriptDropStory(pTree);
    record.m_StoryID = uStory;
    record.m_Array = pTree;
    record.m_PayloadIndex = 0;
    record.m_LaunchTime = GameClock();
    const kPayload Kind = KindOfTree(pTree);

    BasePayload* pPayload = nullptr;
    // In a full pool that recycles, this ends the payload launched first, so a script's drop can
    // cut short one already in play.
    if (XFAILED(Allocate(Kind, pPayload))) {
        ReleaseStory(uStory);
        return DropFailure(kOutOfPayloads, name.CStr());
    }
    const HRESULT hrComplete = pPayload->CompleteDropParams(record);
    // A failed completion is reported, but the launch still goes ahead with the record as it
    // stands.
    if (XFAILED(hrComplete)) QelAssertFailed(__FILE__, __LINE__, kMustComplete);
    // The payload is taken: it is launched even when the handle cannot be handed back.
    const HRESULT hrHandle = stack[c_uhandle].SetUint(pPayload->GetHandle());
    pPayload->Launch(record);
    // The record names the story, so the release waits until Launch has returned.
    ReleaseStory(uStory);
    return hrHandle;
}

// ---- The game's own drops -------------------------------------------------------------------------

BasePayload* PayloadMan::LaunchDrop(uint32_t Kind, const QelScript::Datum* pTree, PayloadParams& record, bool bCrate)
{
    BasePayload* pPayload = nullptr;
    // Allocating first means that a pool with nothing to give leaves no story to release. The
    // caller has already set the point and the drop's own settings; the fields common to these
    // drops are filled in below.
    if (XFAILED(Allocate(Kind, pPayload))) return nullptr;
    const uint32_t uStory = EnterDropStory();
    record.m_StoryID = uStory;
    record.m_Array = pTree;
    record.m_PayloadIndex = 0;
    record.m_LaunchTime = GameClock();
    // DropCrate, which sets the contents itself, is the one caller that asks for the crate
    // completion.
    const HRESULT hr = bCrate ? pPayload->CompleteCrateDropParams(record) : pPayload->CompleteDropParams(record);
    if (XFAILED(hr)) QelAssertFailed(__FILE__, __LINE__, kMustComplete);
    pPayload->Launch(record);
    ReleaseStory(uStory);
    return pPayload;
}

bool PayloadMan::MakeDropProbe(AvatarHandle& probe)
{
    static constexpr const char* kProbeShape = "Crate";
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // After one failed load this answers false without trying again, until Start clears the flag.
    if (!pPhysics || m_bProbeReported) return false;
    // The shape is loaded only when the lookup does not find it, so later calls can use the one
    // already there.
    if (pPhysics->FindDescriptor(kProbeShape) < 0 && !pPhysics->LoadDescriptor(kProbeShape)) {
        // The shape comes with the crates' content; until then nothing can be placed.
        m_bProbeReported = true;
        QelAssertFailed(__FILE__, __LINE__, "PayloadMan::DropStandalone: no 'Crate' shape to place drops with");
        return false;
    }
    // When the function answers true, the caller holds the probe body and has to release it.
    probe.Create(kAS_Compiled, -1);
    if (!probe.IsValid()) return false;
    probe.SetDescriptor(kProbeShape);
    return true;
}

void PayloadMan::DropStandalone(int32_t Standalone, uint32_t uCount)
{
    // Leaves before the probe is made, so a count of 0 cannot raise the missing-shape report.
    if (uCount == 0) return;
    AvatarHandle probe;
    if (!MakeDropProbe(probe)) return;
    LandscapeMan* pLand = LandscapeMan::GetInstance();
    if (!pLand) {
        probe.Release();
        return;
    }
    // One probe serves all the drops of the call.
    uint16_t uProbe = probe.GetIdent();
    TaskManager* pTasks = TaskManager::GetInstance();
    for (uint32_t i = 0; i < uCount; ++i) {
        XVector3f place;
        pLand->FindDropPosition(place, uProbe);
        // A negative x is the sign that no place was found. A drop skipped here does not reach the
        // random draw below either.
        if (place.x < 0.0f) continue;
        // The drop's kind is drawn from a list of one: the draw is still part of every peer's
        // sequence.
        if (pTasks) pTasks->LogicalRandomBelow(1);
        // A bad id would fail for each remaining drop, so it is reported once and ends the loop.
        // The test comes after the draw; moving it up would change how many numbers are drawn.
        if (Standalone < 0 || Standalone >= kSP_Max) {
            QelScript::ReportFailure(kNotAnEquipName, "Max");
            break;
        }
        const char* pszName = EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(Standalone));
        const QelPtr<const QelScript::Datum> pTree = PayloadData::Get(Standalone);
        // The place has three coordinates and the record two: the place's z becomes the record's
        // y, and its own y is not used.
        PayloadParams record = DropRecord({place.x, place.z});
        // A failed drop does not end the loop. Three drops from an idle pool of one that does not
        // recycle give one payload and two reports, as long as the first stays in play.
        if (!pTree || !LaunchDrop(KindOfTree(pTree), pTree, record, false)) QelScript::ReportFailure(kOutOfPayloads, pszName);
    }
    probe.Release();
}

bool PayloadMan::DropCrate(int32_t Contents, float x, float y)
{
    const QelPtr<const QelScript::Datum> pTree = PayloadData::Get(kSP_WeaponCrate);
    PayloadParams record = DropRecord({x, y});
    record.m_Contents = Contents;
    record.m_Quantity = 1;
    // A missing data tree gives the same report and the same false as a pool with nothing to give.
    if (pTree && LaunchDrop(KindOfTree(pTree), pTree, record, true)) return true;
    QelScript::ReportFailure(kOutOfPayloads, "WeaponCrate");
    return false;
}

void PayloadMan::DropRandom(const XVector2f& position)
{
    // Despite the name nothing is drawn at random here: a barrel goes to the given point.
    const QelPtr<const QelScript::Datum> pTree = PayloadData::Get(kSP_Barrel);
    PayloadParams record = DropRecord(position);
    if (!pTree || !LaunchDrop(KindOfTree(pTree), pTree, record, false)) QelScript::ReportFailure(kOutOfPayloads, "Barrel");
}

void PayloadMan::DropEquipPayload(int32_t EquipID, uint32_t Kind, const XVector2f& position, uint8_t uOptions)
{
    if (!(0 <= EquipID && EquipID < static_cast<int32_t>(kEquip_Max))) {
        // Nothing of the table may be read for it.
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return;
    }
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(EquipID);
    // An item without data is passed over in silence, unlike an id outside the table.
    if (!pTree) return;
    PayloadParams record = DropRecord(position);
    switch (EquipID) {
    case kEquip_Electromagnet: record.m_bAttract = uOptions == 0 ? 1 : 0; break;
    case kEquip_SentryGun: {
        // Options of 10 (binary 1010) mean team 10 & 7 = 2 and facing (10 >> 3) & 1 = 1. A team
        // the match does not have becomes -1, as team 2 would in a match of two teams.
        const uint32_t uTeam = uOptions & 7u;
        record.m_OwnerTeam = uTeam < MatchSpec::GetNumTeams() ? static_cast<int32_t>(uTeam) : -1;
        record.m_Facing = (uOptions >> 3) & 1;
        break;
    }
    case kEquip_PlugHole: record.m_OwnerTeam = -1; break;
    default: break;
    }
    // The kind comes from the caller here, not from the item's tree as in the other drops.
    LaunchDrop(Kind, pTree, record, false);
}

HRESULT PayloadMan::SpawnRandomPayloads(QelScript::Stack& stack)
{
    QelScript::Text name;
    uint32_t uNumber = 0;
    HRESULT hr = stack[c_upayload].GetText(name);
    if (XSUCCEEDED(hr)) hr = stack[c_unumber].GetUint(uNumber);
    if (XFAILED(hr)) return hr;
    // The hook answers S_OK however many drops succeeded; a script learns of failure only when its
    // arguments cannot be read.
    DropStandalone(StandalonePayloadIdFromName(name.CStr()), uNumber);
    return S_OK;
}

HRESULT SpawnRandomPayloadsHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {c_upayload, c_unumber};
    PayloadMan* pMan = PayloadMan::GetInstance();
    if (!pMan) {
        QelScript::ReportFailure("SpawnRandomPayloadsHookThunk : *** FAILURE ***\n...there is no PayloadMan instance\n");
        return E_FAIL;
    }
    // The names must be attached before the hook looks anything up and taken off after it, on
    // failure too, which is why its result is kept and returned last.
    stack.AttachNames(c_names, static_cast<uint32_t>(std::size(c_names)));
    const HRESULT hr = pMan->SpawnRandomPayloads(stack);
    stack.DetachNames();
    return hr;
}

HRESULT ScriptSpawnPayloadHookThunk(QelScript::Stack& stack)
{
    // The list covers each argument Drop may read, including those that matter to only some items,
    // and the handle it writes. An argument added to Drop has to be added here as well.
    static const uint32_t c_names[] = {c_upayload,      c_ucontents,      c_uowner_team, c_ufacing,       c_ux,
                                       c_uy,            c_uhealth,        c_ufuse_delay, c_udud,          c_uattract,
                                       c_uisInvincible, c_ulucky,         c_uquantity,   c_uisBoobyTrapped, c_uisTeamSpecific,
                                       c_uexplosion_type, c_uhandle};
    PayloadMan* pMan = PayloadMan::GetInstance();
    // Tested before the names are attached, so this exit has nothing to detach.
    if (!pMan) {
        QelScript::ReportFailure("ScriptSpawnPayloadHookThunk : *** FAILURE ***\n...there is no PayloadMan instance\n");
        return E_FAIL;
    }
    stack.AttachNames(c_names, static_cast<uint32_t>(std::size(c_names)));
    const HRESULT hr = pMan->Drop(stack);
    stack.DetachNames();
    return hr;
}

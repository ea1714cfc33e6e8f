// The gadget's tweaks, its restored state and its input.

#include "Grubs/Gadgets/BaseGadget.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// From logical channel to the gadget's input (0xFF: none), built at the first message.
struct GadgetChannelTable
{
    // Until this is true the zero-filled entries would all read as input 0, "Fire", so the flag is
    // tested before the table is used.
    bool bBuilt = false;
    uint8_t auInput[InputSystem::g_ChannelLimit] = {};
};

// One table serves all gadgets, because the channel numbers belong to the input system and not to
// an item. It is process state and takes no part in the restored run.
GadgetChannelTable& GadgetChannels()
{
    static GadgetChannelTable s_table;
    return s_table;
}

void BuildGadgetChannels(GadgetChannelTable& table)
{
    // The order must match kInput_Fire, kInput_AltFire and kInput_EquipPanel, since the position
    // in this list becomes the input number in the record.
    static const char* const s_apszChannels[] = {"Fire", "AltFire", "EquipPanel"};
    // Clearing first drops the mapping of an earlier build, so a channel that has changed its
    // number does not keep its old input. If "Fire" is found at channel 7, entry 7 becomes 0 and
    // an unnamed channel stays 0xFF.
    for (uint8_t& uInput : table.auInput) uInput = 0xFF;
    for (uint8_t uInput = 0; uInput < 3; ++uInput) {
        const uint32_t Channel = InputSystem::FindChannel(s_apszChannels[uInput]);
        if (Channel < InputSystem::g_ChannelLimit) {
            table.auInput[Channel] = uInput;
        } else {
            // A name without a channel costs only its own input; the loop goes on with the others.
            QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
        }
    }
    // Set even when a name was not found, so the report comes once per build and not with every
    // message. Only ForgetInputChannels leads to another try.
    table.bBuilt = true;
}

// Reports a value of a restored run that is out of range.
bool CheckGadgetRun(bool bHolds, const char* pszCondition)
{
    // The condition text is passed in because the assert sits here, away from the test it reports.
    if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return bHolds;
}

// Passes the result through unchanged, so a reader can return it directly and callers may ignore
// it and rely on their preset value.
HRESULT ReportGadgetTweak(HRESULT Result)
{
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

void AddGadgetStoryWords(StoryHelper& context, const char* pszRole, const XString& storyName)
{
    // Without an archive nothing is recorded. Otherwise the role goes in before the name, so the
    // two read as a pair.
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return;
    pArchive->AddWords(pszRole);
    pArchive->AddWords(storyName.CStr());
}

}  // namespace

// ---- Loading an item ------------------------------------------------------------------------------

void BaseGadget::LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                            int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                            uint32_t uHolderStoryId)
{
    m_live.m_EquipId = nEquipId;
    m_live.m_LoadedEquipId = nEquipId;
    // The counted pointer holds the whole tree, while m_pGadgetData only points into it. The two
    // must change together, and before the first ReadTweak below, which looks its keys up in
    // m_pGadgetData.
    m_pEquipData = pEquipData;
    m_pGadgetData = pEquipData ? pEquipData->FindPath("Gadget") : nullptr;

    // Zeroed first so that loading without data does not keep the hashes of the previous item; a
    // later restore would bind that item's tree again.
    m_live.m_EquipHash = 0;
    m_live.m_PoserHash = 0;
    if (pEquipData) {
        TweakCache::Hash(pEquipData, m_live.m_EquipHash);
        TweakCache::Hash(pEquipData->FindPath("Poser"), m_live.m_PoserHash);
    }

    m_live.m_TeamIndex = nTeamIndex;
    m_live.m_CreatureIndex = nCreatureIndex;
    // Identifier and key must both match. A second item for the holder {12, key 0} finds the same
    // handle and keeps the body; going from {12, key 0} to {15, key 0} releases the old holder,
    // which destroys avatar 12. Releasing without this test would destroy the body that is about
    // to be used again.
    const bool bSameHolder = holder.GetIdent() == m_live.m_Holder.GetIdent() &&
                             holder.GetValidationKey() == m_live.m_Holder.GetValidationKey();
    if (!bSameHolder) ReleaseHolder();
    m_live.m_Holder = holder;
    m_live.m_HolderTracking = holderTracking;

    // The stories: the gadget's own on the holder's, and the holder's link to it.
    XString storyName;
    ReadTweak("StoryName", storyName);
    // The old stories go before their ids are overwritten, as nothing else here remembers them.
    // Without an archive both ids then stay at ~0.
    ReleaseStories();
    if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive()) {
        m_live.m_StoryId = pArchive->EnterAddLeave(uHolderStoryId, "Gadget", storyName.CStr());
        // Enter is closed by Leave at once; what remains is the id, which ReleaseStories gives
        // back later.
        m_live.m_HolderStoryId = pArchive->Enter(uHolderStoryId);
        pArchive->Leave();
    }

    // Preset to 0 because a failed read leaves the output alone; the limit of the previous item
    // must not carry over.
    uint32_t uLimit = 0;
    ReadTweak("DeploymentLimit", uLimit);
    m_live.m_DeploymentLimit = uLimit;
    m_live.m_DeploymentsUsed = 0;
    m_live.m_ChainedGadgetID = kGadget_Max;

    // The counters above are reset in a simulated load too, but the turn's retreat time and the
    // sound belong to the real match and stay untouched.
    if (nEquipId != kEquip_Nothing && g_SimulationMode == 0) {
        // The round's value for the item, which the turn logic takes as its retreat time.
        BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        // The id is tested before the cast to unsigned, which would turn a negative id into a huge
        // index.
        if (pTurn && IsEquipId(nEquipId))
            pTurn->SetRetreatTime(static_cast<float>(MatchSpec::GetCurrentRoundRetreatTime(static_cast<uint32_t>(nEquipId))));
        XString deploymentSound;
        ReadTweak("DeploymentSound", deploymentSound);
        // Only a silent sound takes the new cue; one that is still playing keeps its own.
        if (m_pDeploymentSound && !m_pDeploymentSound->IsPlaying()) m_pDeploymentSound->SetSoundId(deploymentSound.CStr());
    }

    // Comes after the holder and m_pGadgetData are set, since the target helper starts at the
    // holder's position and the helpers read the item's tweaks.
    LoadHelperTweaks();

    // With the preset false, a failed read clears the flag and does not leave the previous item's
    // choice standing.
    bool bAutoSelect = false;
    ReadTweak("AutoSelectNextTurn", bAutoSelect);
    if (bAutoSelect) {
        SetFlag(kFlag_AutoSelectNextTurn);
    } else {
        ClearFlag(kFlag_AutoSelectNextTurn);
    }
    // Every load makes this a gadget in its own right, so whoever runs it as a chained gadget must
    // set the flag after loading.
    ClearFlag(kFlag_Chained);

    // Linked once however often an item is loaded, so the destructor's unlink leaves none behind.
    Linker::UnlinkByName(kInputName, kNode_Gadget, m_live.m_InputNodeId);
    Linker::Link(kInputName, kNode_Gadget, m_live.m_InputNodeId);
    if (g_SimulationMode == 0) {
        if (HudMan* pHud = HudMan::GetInstance()) pHud->SetCurrentEquip(nEquipId);
    }
}

void BaseGadget::LoadHelperTweaks()
{
    // Helpers are handed in by the manager after construction, so each one may still be null here.
    if (m_TargetHelper) {
        const XVector2f position = m_live.m_Holder.IsValid() ? m_live.m_Holder.GetPosition() : XVector2f{0.0f, 0.0f};
        m_TargetHelper->Setup(position, m_pGadgetData);
        float fWidth = 0.0f;
        float fHeight = 0.0f;
        float fSpeed = 0.0f;
        ReadTweak("TargetHelper.DeadzoneWidth", fWidth);
        ReadTweak("TargetHelper.DeadzoneHeight", fHeight);
        ReadTweak("TargetHelper.TrackingSpeed", fSpeed);
        m_TargetHelper->SetTracking(fWidth, fHeight, fSpeed);
    }
    // The creature's remembered option index and aim position (the settings report a creature
    // beyond the round's and answer their defaults).
    const UISettings* pSettings = UISettings::GetInstance();
    // Without settings the helpers start from option 0 and angle 0.
    if (m_FuseTimeHelper) m_FuseTimeHelper->LoadTweaks(m_pGadgetData, pSettings ? pSettings->GetFuseSetting() : 0);
    if (m_AimAngleHelper) m_AimAngleHelper->LoadTweaks(m_pGadgetData, pSettings ? pSettings->GetAimAngle() : 0.0f);
}

void BaseGadget::BindTweaks()
{
    // Pointers mean nothing in a restored run, so the tree is looked up by its hash. If none is
    // found, both pointers become null together.
    m_pEquipData = TweakCache::Find(m_live.m_EquipHash);
    m_pGadgetData = m_pEquipData ? m_pEquipData->FindPath("Gadget") : nullptr;
}

// ---- Restored state -------------------------------------------------------------------------------

void BaseGadget::OnPostRestore()
{
    // The inherited restore goes first, and the check comes before anything uses the values as
    // indices. A rejected run skips BindTweaks because its hashes have been cleared.
    LiveLevel::OnPostRestore();
    if (!IsSoundRun()) {
        ReturnToIdle();
        return;
    }
    BindTweaks();
}

bool BaseGadget::IsSoundRun() const
{
    const BaseGadgetLive& ld = m_live;
    constexpr int32_t nEquips = kEquip_Max;
    constexpr int32_t nKinds = kGadget_Max;
    // The results are joined with &= and not &&, so one bad value does not hide the reports of the
    // others. The upper bound is inclusive because kEquip_Max itself means no item.
    bool bSound = CheckGadgetRun(0 <= ld.m_EquipId && ld.m_EquipId <= nEquips, "(0 <= EquipID) && (EquipID <= kEquip_Max)");
    bSound &= CheckGadgetRun(0 <= ld.m_LoadedEquipId && ld.m_LoadedEquipId <= nEquips,
                             "(0 <= LoadedEquipID) && (LoadedEquipID <= kEquip_Max)");
    // kGadget_Max passes as "no chained gadget", though it is one past the last entry of the
    // gadget table.
    bSound &= CheckGadgetRun(0 <= ld.m_ChainedGadgetID && ld.m_ChainedGadgetID <= nKinds,
                             "(0 <= ChainedGadgetID) && (ChainedGadgetID <= kGadget_Max)");
    // -1 stands for no holder; the teams are 0 to 3.
    bSound &= CheckGadgetRun(-1 <= ld.m_TeamIndex && ld.m_TeamIndex < 4, "(-1 <= TeamIndex) && (TeamIndex < 4)");
    bSound &= CheckGadgetRun(-1 <= ld.m_CreatureIndex && ld.m_CreatureIndex < 16,
                             "(-1 <= CreatureIndex) && (CreatureIndex < kMaxGrubsPerRound)");
    // A count of 25 is a full list and still valid; 26 would run past m_WatchedIds.
    bSound &= CheckGadgetRun(ld.m_WatchedCount <= BaseGadgetLive::kMaxWatched, "WatchedCount <= kMaxWatched");
    // The position reaches the cameras and the sounds through "Pos2" and "Pos3".
    bSound &= CheckGadgetRun(QelFinite(ld.m_Position.x) && QelFinite(ld.m_Position.y),
                             "QelFinite(m_Position.x) && QelFinite(m_Position.y)");
    // A hash the cache does not know is reported by the cache.
    bSound &= ld.m_EquipHash == 0 || TweakCache::Find(ld.m_EquipHash) != nullptr;
    // A hash of 0 means the item had none, so it passes without a lookup.
    bSound &= ld.m_PoserHash == 0 || TweakCache::Find(ld.m_PoserHash) != nullptr;
    return bSound;
}

void BaseGadget::ReturnToIdle()
{
    // A run that does not hold owns nothing: Reset must neither destroy the body its holder
    // names nor follow its chain.
    m_live.m_Holder = AvatarHandle();
    m_live.m_TeamIndex = -1;
    m_live.m_CreatureIndex = -1;
    m_live.m_ChainedGadgetID = kGadget_Max;
    m_live.m_WatchedCount = 0;
    Reset();
    // Reset alone does not settle the item, so its ids, hashes and tree pointers are put back
    // here. Clearing the hashes as well keeps a later restore from finding the rejected item.
    m_live.m_EquipId = kEquip_Max;
    m_live.m_LoadedEquipId = kEquip_Max;
    m_live.m_EquipHash = 0;
    m_live.m_PoserHash = 0;
    m_live.m_Position = {0.0f, 0.0f};
    m_pEquipData = nullptr;
    m_pGadgetData = nullptr;
}

// ---- Tweak readers --------------------------------------------------------------------------------

HRESULT BaseGadget::ReadTweak(const char* pszKey, bool& bOut) const
{
    return ReportGadgetTweak(QelScript::ToBool(pszKey, m_pGadgetData, bOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, int32_t& nOut) const
{
    return ReportGadgetTweak(QelScript::ToNumber(pszKey, m_pGadgetData, nOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, uint32_t& uOut) const
{
    return ReportGadgetTweak(QelScript::ToNumber(pszKey, m_pGadgetData, uOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, float& fOut) const
{
    return ReportGadgetTweak(QelScript::ToNumber(pszKey, m_pGadgetData, fOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, XString& out) const
{
    return ReportGadgetTweak(QelScript::ToString(pszKey, m_pGadgetData, out));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, XVector2f& vOut) const
{
    return ReportGadgetTweak(QelScript::ToVector(pszKey, m_pGadgetData, vOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, XVector3f& vOut) const
{
    return ReportGadgetTweak(QelScript::ToVector(pszKey, m_pGadgetData, vOut));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, uint8_t (&rgba)[4]) const
{
    return ReportGadgetTweak(QelScript::ToColour(pszKey, m_pGadgetData, rgba));
}

HRESULT BaseGadget::ReadTweak(const char* pszKey, const char* const* ppNames, uint32_t uCount, uint32_t& uOut) const
{
    // The names must stand in the order of the caller's enum. With names in the order of
    // eCompletion, a match with the third gives 2, kCompletion_Deselect.
    return ReportGadgetTweak(QelScript::ToIndex(pszKey, m_pGadgetData, ppNames, uCount, uOut));
}

void BaseGadget::GetMeshInfo(GadgetMeshInfo& out)
{
    ReadTweak("ResourceMesh", out.m_ResourceMesh);
    ReadTweak("AttachmentPoint", out.m_AttachmentPoint);
    ReadTweak("AlwaysShowResourceMesh", out.m_bAlwaysShowResourceMesh);
    ReadTweak("ShowResourceMeshDuringFire", out.m_bShowResourceMeshDuringFire);
}

void BaseGadget::GetHatInfo(GadgetHatInfo& out)
{
    ReadTweak("HatMesh", out.m_HatMesh);
    ReadTweak("HatAttachmentPoint", out.m_HatAttachmentPoint);
}

void BaseGadget::GetAnims(GadgetAnims& out)
{
    ReadTweak("DrawAnim", out.m_Draw);
    ReadTweak("HoldAnim", out.m_Hold);
    ReadTweak("AimAnim", out.m_Aim);
    ReadTweak("PreFireAnim", out.m_PreFire);
    ReadTweak("FireAnim", out.m_Fire);
    ReadTweak("PreLoopAnim", out.m_PreLoop);
    ReadTweak("LoopAnim", out.m_Loop);
    ReadTweak("LeftRightAnim", out.m_LeftRight);
}

void BaseGadget::GetSounds(GadgetSounds& out)
{
    ReadTweak("EquipSound", out.m_Equip);
    ReadTweak("HoldSound", out.m_Hold);
}

void BaseGadget::GetShaderParams(GadgetShaderParams& /*out*/)
{
    // Leaves the output as the caller preset it, so a kind that paints a shader without overriding
    // this shows up as a report and not as a wrong colour.
    QelAssertFailed(__FILE__, __LINE__, "THIS MUST BE OVERRIDDEN.");
}

void BaseGadget::GetFXInfo(GadgetFXInfo& out)
{
    // m_Extra is not filled here and keeps the caller's value; a kind with such an effect has to
    // add it itself.
    ReadTweak("HoldFX", out.m_HoldFX);
    ReadTweak("HoldFXLocator", out.m_HoldFXLocator);
    ReadTweak("PreFireFX", out.m_PreFireFX);
    ReadTweak("PreFireFXLocator", out.m_PreFireFXLocator);
    ReadTweak("FireFX", out.m_FireFX);
    ReadTweak("FireFXLocator", out.m_FireFXLocator);
    ReadTweak("LoopFX", out.m_LoopFX);
    ReadTweak("LoopFXLocator", out.m_LoopFXLocator);
    ReadTweak("ParticleRotation", out.m_fParticleRotation);
}

// ---- Stories and the holder's body ----------------------------------------------------------------

void BaseGadget::DescribeAsSource(StoryHelper& context)
{
    XString storyName;
    ReadTweak("StoryName", storyName);
    AddGadgetStoryWords(context, "Source", storyName);
}

void BaseGadget::DescribeAsTarget(StoryHelper& context)
{
    XString storyName;
    ReadTweak("StoryName", storyName);
    AddGadgetStoryWords(context, "Target", storyName);
}

void BaseGadget::UpdateCollisionInfo()
{
    // The holder's identifier selects the entry written below, so the handle must be valid before
    // it is used.
    if (!m_pGadgetData || !m_live.m_Holder.IsValid()) return;
    XString impactSound;
    ReadTweak("ImpactSound", impactSound);
    // ImpactSound gives a reference into the response tables, so this assignment replaces the
    // entry of the holder's body.
    CollisionResponseTables::ImpactSound(m_live.m_Holder.GetIdent()) = impactSound;
}

// ---- Input ----------------------------------------------------------------------------------------

bool BaseGadget::InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The cast adjusts nothing, so the handler data must have been stored as a BaseGadget pointer
    // and not as one to another base or derived class.
    BaseGadget* pGadget = pItem ? reinterpret_cast<BaseGadget*>(pItem->GetHandlerData()) : nullptr;
    if (!pGadget || !pEvent) return false;
    // An event without a channel still reaches the record, with placeholder channel and value, but
    // is never taken, so handlers further on see it too.
    if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        pGadget->HandleInput(pEvent->GetKind(), 0, 0.0f);
        return false;
    }
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
    pGadget->HandleInput(pInput->GetKind(), pInput->GetChannel(), pInput->GetValue());
    // "EquipPanel" goes on up the chain as well: the creature opens the equipment panel with it,
    // and a gadget that chains reads it from its own record.
    const int32_t nChannel = pInput->GetChannel();
    // HandleInput has just built the table, so it can be read here. The range is tested again
    // because HandleInput drops a bad channel without telling. "Fire" maps to 0 and is taken;
    // "EquipPanel" maps to 2 and an unmapped channel to 0xFF, and both go on.
    return nChannel >= 0 && nChannel < static_cast<int32_t>(InputSystem::g_ChannelLimit) &&
           GadgetChannels().auInput[nChannel] != 0xFF && GadgetChannels().auInput[nChannel] != kInput_EquipPanel;
}

void BaseGadget::ForgetInputChannels()
{
    // Only the flag is dropped; the old entries are overwritten by the next build.
    GadgetChannels().bBuilt = false;
}

void BaseGadget::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    GadgetChannelTable& table = GadgetChannels();
    if (!table.bBuilt) BuildGadgetChannels(table);
    // Kinds 12 to 17 carry a channel and a value. Others, such as 11 or 18, go to the record with
    // input 0 and value 0, whatever channel came with them.
    if (nKind < 12 || nKind > 17) {
        m_live.m_Input.Apply(nKind, 0, 0.0f);
        return;
    }
    // The range test must come before the table is indexed. A value that is not finite is dropped
    // here because the record is part of the live run and would carry it into a saved state.
    if (nChannel < 0 || nChannel >= static_cast<int32_t>(InputSystem::g_ChannelLimit) || !QelFinite(fValue)) return;
    const uint8_t uInput = table.auInput[nChannel];
    if (uInput != 0xFF) m_live.m_Input.Apply(nKind, uInput, fValue);
}

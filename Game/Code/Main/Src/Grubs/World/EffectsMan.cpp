/*
 * Keeps fixed pools of particle effect entities and blends the theme's depth-of-field presets into
 * the renderer's settings. Start fills both pools and reads the presets; callers then work through
 * integer handles, effect names or preset names, while LogicalUpdate does the work spread over
 * time. In each update, followed effects move to their bodies first, finished transients are let
 * go, the preset fades advance one step, and stopped discarded effects are destroyed last.
 * Handles, lists and fades live in m_live, which is saved and restored as one run, so entries are
 * indices and ids, not pointers to effects. The count of playing transients is outside that run
 * and is rebuilt each update.
 */
#include "Grubs/World/EffectsMan.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/LiveText.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XRm/GrmFunctions.h"
#include "XRm/SceneScript.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>
#include <string>

GRUBS_IMPLEMENT_TASK_CLASS(EffectsMan, BaseEntity, XEntityClass, &CLSID_EffectsMan);

namespace {

constexpr uint32_t kEffectsLogicalResult = 33;
// Fills the unused places of the discard list. The list's count alone decides which places are
// read, so this value is never used as an index.
constexpr uint32_t kNoListedHandle = 0xFFFFFFFF;
constexpr const char* kInvalidHandle = "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"";
// The passes a restored state clears again, so the smoke and fluid start from a clean frame.
constexpr const char* kRestoredClearPasses[] = {"InitialFluidClear", "InitialSmokeClear", "FluidClear2",
                                                "FluidClear3",       "FluidClear4",       "FluidClear5"};

// The four scalars, then the seven four-float vectors, in the preset's and g_DofTweaks' order;
// read as optional paths, since a missing key is reported in the tweaks' own words.
constexpr const char* kDofScalarKeys[] = {"?SharpOffset", "?DivScale", "?DofVal", "?CamOff"};
constexpr const char* kDofVectorKeys[] = {"?RearSaturation", "?FrontSaturation", "?FBCRBC", "?WaterColA",
                                          "?WaterColB",      "?BloomThreshold",  "?BloomMult"};

// The key as an optional path ("?Name").
void ReportMissingDofKey(const char* pszPath)
{
    // The + 1 drops the leading question mark of the optional path, so "?DofVal" is reported as
    // "DofVal not found in DOF tweaks".
    const std::string text = std::string("((HRESULT)(hRes) >= 0) && \"") + (pszPath + 1) + " not found in DOF tweaks\"";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

void ReportMissingEffectClass(const char* pszClass, bool& bReported)
{
    // The caller's flag limits the report to one for each class. Without it, a missing class would
    // be reported again for every place in the pool, 48 times for the persistent effects.
    if (bReported) return;
    bReported = true;
    const std::string text = std::string("EffectsMan : the class ") + pszClass + " is not in the program";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

// The layer state word, by byte from the lowest.
struct DofLayerState
{
    // For example, the word 0x010A030A unpacks to target 10, current 3, steps 10 and one request,
    // which is a fade-in three tenths done. A target of 0 means the preset is fading out or is
    // off. Each field has only eight bits in the word, so code that changes one must keep it at
    // 255 or less.
    uint32_t uTarget;
    uint32_t uCurrent;
    uint32_t uSteps;
    uint32_t uRequests;

    explicit DofLayerState(uint32_t uWord)
        : uTarget(uWord & 0xFF), uCurrent(uWord >> 8 & 0xFF), uSteps(uWord >> 16 & 0xFF), uRequests(uWord >> 24)
    {
    }
    // The request count is shifted without a mask, as its upper bits would fall off the word
    // anyway. RequestDOFLayer caps it, so a count never wraps to 0 while requests remain.
    uint32_t Word() const { return (uTarget & 0xFF) | (uCurrent & 0xFF) << 8 | (uSteps & 0xFF) << 16 | uRequests << 24; }
    // How far the fade has come; 0 without steps.
    float Fraction() const
    {
        // The check for 0 steps avoids a division by zero for a preset that has not been requested
        // yet, whose whole word is 0.
        return uSteps ? static_cast<float>(uCurrent) / static_cast<float>(uSteps) : 0.0f;
    }
};

}  // namespace

EffectsMan::EffectsMan()
{
    QELASSERT(c_pTheInstance == 0);
    // The first manager stays the instance. The destructor clears the pointer only when it names
    // the object being destroyed, so the end of a second manager leaves the first one reachable.
    if (!c_pTheInstance) c_pTheInstance = this;
    for (uint32_t i = 0; i < kMaxParticleEffects; ++i) m_live.m_Attachments[i].m_Avatar = AvatarHandle();
}

EffectsMan::~EffectsMan()
{
    // The attachments are copies: the manager never owns a body, whatever a restored run says.
    for (uint32_t i = 0; i < kMaxParticleEffects; ++i) m_live.m_Attachments[i].m_Avatar = AvatarHandle();
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Task object ----------------------------------------------------------------------------

void EffectsMan::Start()
{
    m_live.m_ParticleEffectCount = 0;
    m_uTransientCount = 0;
    m_live.m_FollowCount = 0;
    m_live.m_DiscardCount = 0;

    std::array<DofPreset, kMaxDOFEffects> presets{};
    std::array<XString, kMaxDOFEffects> names;
    // ReadDofPresets leaves the name hash at 0 and returns the names separately. The loop below
    // turns each name into its dictionary id, which is what RequestDOFLayer and WithdrawDOFLayer
    // compare against.
    m_live.m_DofCount = ReadDofPresets(ThemeMan::GetDofTweaks(), presets, names);
    for (uint32_t i = 0; i < m_live.m_DofCount; ++i) {
        presets[i].m_NameHash = static_cast<uint32_t>(Dictionary::Intern(names[i]));
        m_live.m_Presets[i] = presets[i];
        m_live.m_LayerStates[i] = 0;
    }
    if (!g_bFrontEndDofActive) ApplyDOF(m_live.m_Presets[0].m_Values);
    g_DofTweaks.WaterColB[3] = 1.0f;

    TaskMan* pTasks = TaskMan::GetInstance();
    QELASSERT(pTasks != 0);
    static bool s_bNoEffectClass = false;
    static bool s_bNoTransientClass = false;
    for (uint32_t i = 0; i < kMaxParticleEffects; ++i) {
        m_live.m_Discard[i] = kNoListedHandle;
        // A place whose entity could not be made stays null and the loop goes on. Every later use
        // of m_Effects therefore has to allow for null, even when the handle is in range.
        m_Effects[i] = CreateGameObjectOfKind<BaseParticleEffect>(CLSID_BaseParticleEffect);
        if (!m_Effects[i]) {
            ReportMissingEffectClass("BaseParticleEffect", s_bNoEffectClass);
            continue;
        }
        m_Effects[i]->Start();
        if (pTasks) pTasks->AddChild(this, m_Effects[i]);
        // Disabling comes last and marks the place as free: CreateParticleEffect passes over an
        // effect that is still enabled.
        m_Effects[i]->Disable();
    }
    for (QelPtr<TransientParticleEffect>& pTransient : m_Transients) {
        pTransient = CreateGameObjectOfKind<TransientParticleEffect>(CLSID_TransientParticleEffect);
        if (!pTransient) {
            ReportMissingEffectClass("TransientParticleEffect", s_bNoTransientClass);
            continue;
        }
        pTransient->Start();
        if (pTasks) pTasks->AddChild(this, pTransient);
    }
}

uint32_t EffectsMan::LogicalUpdate(uint32_t)
{
    FollowAttachments();
    CollectTransients();
    StepDOFLayers();
    DestroyStoppedDiscards();
    return kEffectsLogicalResult;
}

void EffectsMan::OnKill()
{
    // Starts at 1 because preset 0 is the base, which is never faded and never hides its layer.
    // Clearing the states drops outstanding requests as well as fades.
    for (uint32_t i = 1; i < m_live.m_DofCount; ++i) {
        ShowLayer(m_live.m_Presets[i].m_LayerName, true);
        m_live.m_LayerStates[i] = 0;
    }
    if (!g_bFrontEndDofActive) ApplyDOF(m_live.m_Presets[0].m_Values);
}

uint32_t EffectsMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        // The run is checked in a local copy, so a refused one leaves m_live as it was. The copy
        // also gives the checks an aligned structure whatever the alignment of the incoming bytes.
        // A null pointer skips the checks and goes to the base as it is.
        EffectsManLive run;
        std::memcpy(&run, pIn, sizeof run);
        // The counts are tested before the lists are walked, and bSound stops both loops, so a
        // count of, say, 60 never leads to a read past the 48 places. The handles are tested
        // because FollowAttachments and DestroyStoppedDiscards index m_Effects with them directly.
        bool bSound = run.m_DofCount <= kMaxDOFEffects && run.m_FollowCount <= kMaxParticleEffects &&
                      run.m_DiscardCount <= kMaxParticleEffects;
        for (uint32_t i = 0; bSound && i < run.m_FollowCount; ++i) bSound = run.m_Follow[i] < kMaxParticleEffects;
        for (uint32_t i = 0; bSound && i < run.m_DiscardCount; ++i) bSound = run.m_Discard[i] < kMaxParticleEffects;
        if (!bSound) {
            QelAssertFailed(__FILE__, __LINE__, "IsSoundRun(run) && \"EffectsMan: refused a restored run\"");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void EffectsMan::OnPostRestore()
{
    if (SceneScript* pScript = GrmGetSceneScript()) {
        for (const char* pszPass : kRestoredClearPasses)
            if (ScenePass* pPass = pScript->FindPass(pszPass)) pPass->SetEnabled(true);
    }
    // The match specification names no switch for handing the layer states over unblended: the
    // restored fades are blended where they stand.
    BlendDOFLayers(false, true);
}

// ---- Persistent effects ---------------------------------------------------------------------

bool EffectsMan::IsValidHandle(int32_t nHandle, const char* pszCondition) const
{
    // The value -1 is the normal answer of a failed create, so callers may pass it on without a
    // report. Any other negative handle turns into a very large unsigned number in the next test
    // and is reported: -2 becomes 4294967294.
    if (nHandle == kNoEffect) return false;
    if (static_cast<uint32_t>(nHandle) < kMaxParticleEffects) return true;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return false;
}

BaseParticleEffect* EffectsMan::EffectAt(int32_t nHandle, const char* pszCondition) const
{
    // The result can be null for a valid handle too, when the entity was never made, so callers
    // test the pointer and not the handle.
    return IsValidHandle(nHandle, pszCondition) ? static_cast<BaseParticleEffect*>(m_Effects[nHandle]) : nullptr;
}

BaseParticleEffect* EffectsMan::GetParticleEffect(int32_t nHandle)
{
    return EffectAt(nHandle, kInvalidHandle);
}

int32_t EffectsMan::CreateParticleEffect(const char* pszName)
{
    // The report does not end the call. The scan below still runs and decides the result by the
    // effects' own flags, not by this count.
    if (m_live.m_ParticleEffectCount >= static_cast<int32_t>(kMaxParticleEffects))
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_Ld.m_ParticleEffectCount<kMaxParticleEffects) && \"Ran out of particle effect instances, "
                        "you'll need to up the kMaxParticleEffects in the header\"");
    for (uint32_t i = 0; i < kMaxParticleEffects; ++i) {
        BaseParticleEffect* pEffect = m_Effects[i];
        if (!pEffect || pEffect->IsFlagSet(BaseParticleEffect::kFlag_Initialised) ||
            pEffect->IsFlagSet(BaseParticleEffect::kFlag_Enabled))
            continue;
        pEffect->Enable();
        pEffect->Init(pszName);
        ++m_live.m_ParticleEffectCount;
        return static_cast<int32_t>(i);
    }
    return kNoEffect;
}

void EffectsMan::DestroyParticleEffect(int32_t nHandle)
{
    BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle);
    // An effect that is not initialised is left alone, so destroying a free place does not lower
    // the count a second time.
    if (!pEffect || !pEffect->IsFlagSet(BaseParticleEffect::kFlag_Initialised)) return;
    pEffect->Disable();
    pEffect->ReleaseEffect();
    if (--m_live.m_ParticleEffectCount < 0)
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_Ld.m_ParticleEffectCount>=0) && \"Too many particle effects have been destroyed compared "
                        "with how many have been created\"");
    // The place can be given out again by the next create. If it stayed in the follow list, the
    // new effect would be moved to the old one's body.
    RemoveFromFollowList(static_cast<uint32_t>(nHandle));
}

void EffectsMan::StartEffectAt(int32_t nHandle, float x, float y)
{
    if (BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle)) {
        pEffect->SetPosition({x, y, 0.0f});
        pEffect->Play();
    }
}

void EffectsMan::StartEffect(int32_t nHandle)
{
    // This overwrites any position set before it. An effect in the follow list is moved to its
    // body again by the next update.
    StartEffectAt(nHandle, 0.0f, 0.0f);
}

void EffectsMan::MoveEffect(int32_t nHandle, float x, float y)
{
    if (BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle)) pEffect->SetPosition({x, y, 0.0f});
}

void EffectsMan::SetEffectOrientation(int32_t nHandle, const XVector3f& angles)
{
    if (BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle)) pEffect->SetRotation(angles);
}

void EffectsMan::AttachEffect(int32_t nHandle, const AvatarHandle& avatar, bool bFollowRotation)
{
    BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle);
    if (!pEffect) return;
    const uint32_t uHandle = static_cast<uint32_t>(nHandle);
    EffectAttachment& attachment = m_live.m_Attachments[uHandle];
    // The attachment is replaced before the list is searched, so attaching an effect that already
    // follows a body just switches it to the new one.
    attachment.m_Avatar.Copy(avatar);
    attachment.m_FollowRotation = bFollowRotation ? 1 : 0;
    for (uint32_t i = 0; i < m_live.m_FollowCount; ++i)
        if (m_live.m_Follow[i] == uHandle) return;
    // The search above keeps a handle from being added twice. With handles below 48, that is what
    // keeps this append inside the list, which has no bounds check of its own.
    m_live.m_Follow[m_live.m_FollowCount++] = uHandle;
    // An attached effect runs until it is stopped.
    if (!IsSimulating()) pEffect->SetFlag(BaseParticleEffect::kFlag_FinishAtEndTime, false);
}

void EffectsMan::AttachEffectToNode(int32_t nHandle, IXMeshInstance* pObject, const char* pszNode, float fHeight)
{
    if (BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle))
        pEffect->AttachToInstance(pObject, pszNode, fHeight);
}

void EffectsMan::AttachEffectToLocator(int32_t nHandle, BaseMesh* pMesh, const char* pszLocator)
{
    BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle);
    QELASSERT(pMesh != 0);
    if (pEffect && pMesh) pMesh->AttachParticle(pEffect, pszLocator);
}

void EffectsMan::RemoveFromFollowList(uint32_t uHandle)
{
    for (uint32_t i = 0; i < m_live.m_FollowCount; ++i) {
        if (m_live.m_Follow[i] != uHandle) continue;
        // The last entry fills the gap, so the order of the list is not kept. Removing 5 from {5,
        // 9, 2} gives {2, 9} with a count of 2. The freed place is set to 0, which is also a valid
        // handle, so only the count tells where the list ends.
        m_live.m_Follow[i] = m_live.m_Follow[--m_live.m_FollowCount];
        m_live.m_Follow[m_live.m_FollowCount] = 0;
        return;
    }
}

void EffectsMan::DetachEffect(int32_t nHandle)
{
    BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle);
    if (!pEffect) return;
    // RemoveFromFollowList returns nothing, so a changed count is the sign that the handle was
    // listed. The flag is cleared only in that case.
    const uint32_t uCount = m_live.m_FollowCount;
    RemoveFromFollowList(static_cast<uint32_t>(nHandle));
    if (m_live.m_FollowCount != uCount) pEffect->SetFlag(BaseParticleEffect::kFlag_FollowInstance, false);
}

void EffectsMan::StopEffect(int32_t nHandle, bool bAtOnce)
{
    BaseParticleEffect* pEffect = EffectAt(nHandle, kInvalidHandle);
    if (!pEffect) return;
    if (bAtOnce) {
        pEffect->Stop();
        pEffect->ClearTimes();
    } else {
        // Only the emitters stop here, and the effect may stay active while its particles run out.
        // It is detached all the same, so those particles no longer move with the body.
        pEffect->StopEmitters();
    }
    DetachEffect(nHandle);
}

void EffectsMan::DiscardEffect(int32_t nHandle)
{
    if (!IsValidHandle(nHandle, "0 && \"Invalid Particle Handle\"")) return;
    // When the list is full the handle is not queued, and the effect stays as it is until
    // something else destroys it.
    if (m_live.m_DiscardCount >= kMaxParticleEffects) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"No space in discard list for particle handle\"");
        return;
    }
    m_live.m_Discard[m_live.m_DiscardCount++] = static_cast<uint32_t>(nHandle);
}

void EffectsMan::FollowAttachments()
{
    for (uint32_t i = 0; i < m_live.m_FollowCount; ++i) {
        const uint32_t uHandle = m_live.m_Follow[i];
        BaseParticleEffect* pEffect = m_Effects[uHandle];
        if (!pEffect) continue;
        if (!pEffect->IsEffectActive()) QelAssertFailed(__FILE__, __LINE__, "pEffect->IsEffectActive()");
        const EffectAttachment& attachment = m_live.m_Attachments[uHandle];
        // An attachment whose body is gone is skipped but stays listed. The effect keeps its last
        // position until it is detached, stopped or destroyed.
        if (!attachment.m_Avatar.IsValid()) continue;
        const XVector2f position = attachment.m_Avatar.GetPosition();
        pEffect->SetPosition({position.x, position.y, 0.0f});
        if (attachment.m_FollowRotation) pEffect->SetRotation({0.0f, 0.0f, attachment.m_Avatar.GetAngle()});
    }
}

void EffectsMan::DestroyStoppedDiscards()
{
    uint32_t i = 0;
    while (i < m_live.m_DiscardCount) {
        const uint32_t uHandle = m_live.m_Discard[i];
        // A place without an entity counts as stopped, so its handle leaves the list and does not
        // stay there for good.
        if (m_Effects[uHandle] && m_Effects[uHandle]->IsEffectActive()) {
            ++i;
            continue;
        }
        DestroyParticleEffect(static_cast<int32_t>(uHandle));
        // The last entry moves into place i, so i is not advanced and the moved entry is tested in
        // the same pass. With {4, 7, 9} and 4 stopped, the list becomes {9, 7} and 9 is looked at
        // next.
        m_live.m_Discard[i] = m_live.m_Discard[--m_live.m_DiscardCount];
        m_live.m_Discard[m_live.m_DiscardCount] = kNoListedHandle;
    }
}

// ---- Fire-and-forget effects ----------------------------------------------------------------

TransientParticleEffect* EffectsMan::GetTransient(uint32_t uIndex) const
{
    return uIndex < kMaxTransients ? static_cast<TransientParticleEffect*>(m_Transients[uIndex]) : nullptr;
}

HRESULT EffectsMan::PlayEffect(const char* pszName, const XVector3f& position)
{
    // The count is corrected only by CollectTransients, so a transient that has finished since the
    // last update still counts here. This test also comes before the one for simulating, so a full
    // pool gives E_FAIL even during a simulation.
    if (m_uTransientCount >= kMaxTransients) return E_FAIL;
    if (IsSimulating()) return S_OK;
    for (const QelPtr<TransientParticleEffect>& pTransient : m_Transients) {
        if (!pTransient || pTransient->IsPlaying()) continue;
        pTransient->Init(pszName);
        pTransient->SetPosition(position);
        pTransient->Play();
        ++m_uTransientCount;
        return S_OK;
    }
    return E_FAIL;
}

HRESULT EffectsMan::PlayEffect2D(float x, float y, const char* pszName)
{
    return PlayEffect(pszName, {x, y, 0.0f});
}

void EffectsMan::CollectTransients()
{
    // Every place is looked at: a transient that finishes behind one still playing is let go too,
    // and the count is what still plays.
    m_uTransientCount = 0;
    for (const QelPtr<TransientParticleEffect>& pTransient : m_Transients) {
        if (!pTransient) continue;
        if (pTransient->IsPlaying())
            ++m_uTransientCount;
        else if (pTransient->GetNodes().GetInstance())
            pTransient->Kill();
    }
}

// ---- Depth-of-field presets -----------------------------------------------------------------

uint32_t EffectsMan::ReadDofPresets(const QelScript::Datum* pDof, std::array<DofPreset, kMaxDOFEffects>& presets,
                                    std::array<XString, kMaxDOFEffects>& names)
{
    if (!pDof) return 0;
    // Extra presets are reported and then ignored; the first 8 are still used.
    if (pDof->GetCount() > kMaxDOFEffects) QelAssertFailed(__FILE__, __LINE__, "pDOFEffects->GetCount() <= kMaxDOFEffects");
    const uint32_t uCount = pDof->GetCount() < kMaxDOFEffects ? pDof->GetCount() : kMaxDOFEffects;
    for (uint32_t i = 0; i < uCount; ++i) {
        const QelScript::Datum* pEntry = pDof->GetAt(i);
        DofPreset& preset = presets[i];
        preset = DofPreset{};
        if (XFAILED(QelScript::ToString("?Name", pEntry, names[i]))) ReportMissingDofKey("?Name");
        for (uint32_t k = 0; k < 4; ++k)
            if (XFAILED(QelScript::ToNumber(kDofScalarKeys[k], pEntry, preset.m_Values[k])))
                ReportMissingDofKey(kDofScalarKeys[k]);
        XString layer;
        if (XFAILED(QelScript::ToString("?LayerName", pEntry, layer))) ReportMissingDofKey("?LayerName");
        // The limit passed is 47, one less than the field, and the preset was zeroed above.
        StoreLiveText(preset.m_LayerName, layer.CStr(), sizeof preset.m_LayerName - 1,
                      "QelStrlen( pszLayerName ) < sizeof( m_LayerName )");
        // Vector v starts at float 4 + 4 * v, after the four scalars: the first at 4, the last at
        // 28, which fills the 32 floats exactly. The order of the key tables is therefore the
        // layout of m_Values. The first five vectors end at float 23, so the 24 blended floats
        // take in everything except the two bloom vectors.
        for (uint32_t v = 0; v < 7; ++v)
            if (XFAILED(QelScript::ToVector(kDofVectorKeys[v], pEntry, &preset.m_Values[4 + 4 * v], 4)))
                ReportMissingDofKey(kDofVectorKeys[v]);
        // Preset 0 has to be complete and stay absolute, since the later presets are stored
        // relative to it. With a base value of 2 and a preset value of 5, 3 is stored; at half
        // weight the blend gives 2 + 0.5 * 3 = 3.5. Differences let several presets be added to
        // one base in any order.
        if (i > 0)
            for (uint32_t k = 0; k < DofPreset::kBlendedFloats; ++k) preset.m_Values[k] -= presets[0].m_Values[k];
    }
    return uCount;
}

void EffectsMan::ApplyDOF(const float (&values)[DofPreset::kFloatCount])
{
    std::array<float, DofTweaks::kFloatCount> record{};
    // The parameter is a reference to an array, so sizeof gives all 128 bytes. With a plain
    // pointer parameter it would give the size of the pointer.
    std::memcpy(record.data(), values, sizeof values);
    g_DofTweaks.Assign(record);
}

void EffectsMan::ShowLayer(const char* pszLayer, bool bShow)
{
    // An empty name means the preset hides no layer.
    if (!pszLayer[0]) return;
    SceneScript* pScript = GrmGetSceneScript();
    if (SceneLayer* pLayer = pScript ? pScript->FindLayer(pszLayer) : nullptr) pLayer->SetEnabled(bShow);
}

void EffectsMan::BlendDOFLayers(bool bStep, bool bAlways)
{
    float blend[DofPreset::kFloatCount];
    std::memcpy(blend, m_live.m_Presets[0].m_Values, sizeof blend);
    bool bAdded = false;
    for (uint32_t i = 1; i < m_live.m_DofCount; ++i) {
        DofLayerState state(m_live.m_LayerStates[i]);
        // A preset at rest at 0 adds nothing and is skipped. One that has just stepped down to 0
        // still passes here, as its current step was 1 on entry. It is blended with weight 0 and
        // sets bAdded, so the plain base reaches the renderer at the end of a fade-out.
        if (state.uCurrent == state.uTarget && state.uCurrent == 0) continue;
        float fWeight = 1.0f;
        if (state.uCurrent != state.uTarget) {
            if (bStep) {
                if (state.uTarget > state.uCurrent)
                    ++state.uCurrent;
                else
                    --state.uCurrent;
                if (state.uSteps == 0) QelAssertFailed(__FILE__, __LINE__, "Stepper.uMax != 0");
                m_live.m_LayerStates[i] = state.Word();
            }
            fWeight = state.Fraction();
        }
        const DofPreset& preset = m_live.m_Presets[i];
        for (uint32_t k = 0; k < DofPreset::kBlendedFloats; ++k) blend[k] += fWeight * preset.m_Values[k];
        bAdded = true;
    }
    if ((bAdded || bAlways) && !g_bFrontEndDofActive) ApplyDOF(blend);
}

void EffectsMan::RequestDOFLayer(const char* pszName, uint32_t uSteps)
{
    // With fewer than two presets there is only the base, which cannot be requested.
    if (m_live.m_DofCount < 2) return;
    const int32_t nName = Dictionary::Find(pszName);
    if (nName == Dictionary::kNoText) return;
    for (uint32_t i = 1; i < m_live.m_DofCount; ++i) {
        const DofPreset& preset = m_live.m_Presets[i];
        if (preset.m_NameHash != static_cast<uint32_t>(nName)) continue;
        DofLayerState state(m_live.m_LayerStates[i]);
        if (state.uRequests < 255) ++state.uRequests;
        // A later request changes the fade only when it asks for fewer steps than the present one;
        // a slower one is just counted. The fraction reached is carried over, so the picture does
        // not jump: at 4 of 10, a request for 5 steps goes on from 2 of 5.
        if (state.uRequests == 1 || uSteps < state.uSteps) {
            const float fFraction = state.Fraction();
            // A request for 0 steps becomes a fade of one step, since 0 steps would leave no
            // fraction to compute. The upper limit is what a byte of the state word can hold.
            const uint32_t uStepCount = uSteps ? (uSteps < 255 ? uSteps : 255) : 1;
            state.uTarget = state.uSteps = uStepCount;
            state.uCurrent = static_cast<uint32_t>(static_cast<float>(uStepCount) * fFraction);
        }
        m_live.m_LayerStates[i] = state.Word();
        // The state has to be stored before this call, because the blend reads it from m_live. The
        // single step then takes the preset from 0 to 1 of 1, so it is at full weight before the
        // request returns.
        if (uSteps == 0) StepDOFLayers();
        ShowLayer(preset.m_LayerName, false);
        return;
    }
}

void EffectsMan::WithdrawDOFLayer(const char* pszName, uint32_t uSteps)
{
    if (m_live.m_DofCount < 2) return;
    const int32_t nName = Dictionary::Find(pszName);
    if (nName == Dictionary::kNoText) return;
    const uint32_t uStepCount = uSteps < 255 ? uSteps : 255;
    for (uint32_t i = 1; i < m_live.m_DofCount; ++i) {
        const DofPreset& preset = m_live.m_Presets[i];
        if (preset.m_NameHash != static_cast<uint32_t>(nName)) continue;
        DofLayerState state(m_live.m_LayerStates[i]);
        if (state.uRequests == 0) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"can't withdraw more requests than are made\"");
            return;
        }
        // Only the last withdrawal starts the fade-out. Earlier ones lower the count and leave the
        // preset and its target as they are.
        if (--state.uRequests == 0) {
            const float fFraction = state.Fraction();
            state.uTarget = 0;
            state.uSteps = uStepCount;
            // Rounding up keeps a started fade at step 1 or more when there are steps to take, so
            // the blend still runs down to 0 and hands over the base. At 3 of 10, a withdrawal
            // over 5 steps starts from 2, the rounded-up 1.5; rounding down could give 0 and skip
            // the fade.
            state.uCurrent = static_cast<uint32_t>(std::ceil(static_cast<float>(uStepCount) * fFraction));
        }
        m_live.m_LayerStates[i] = state.Word();
        // The layer stays hidden while other requests for it remain.
        if (state.uRequests == 0) ShowLayer(preset.m_LayerName, true);
    }
}

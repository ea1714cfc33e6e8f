#pragma once
// The effects manager: how game code shows particle effects in the world, and the match's
// depth-of-field presets.
//
// Persistent effects are handles 0 to 47, each naming one of 48 effect entities made at Start
// (children of the manager, disabled while free): a caller creates one by effect name, places,
// starts, attaches (to a physics body it then follows, or to a node), stops and destroys it, or
// discards it to be destroyed once it has stopped. Fire-and-forget effects play by name at a
// point on a pool of 32 transients. Handle operations ignore -1 and report a handle of 48 or more.
//
// Depth-of-field presets come from the theme's "Dof" block: preset 0 is the base, the others
// ("Popup") are faded in and out by name over a number of updates and may hide a render layer
// while they are requested. The blend of the base and the faded presets goes to g_DofTweaks each
// update (unless the front end's settings are in force).
//
// Live state: the presets, their layer states, the counts, the attachments, the follow and the
// discard lists (one 2448-byte run). A restored run from a replay or a peer is checked before it
// is taken.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "XMath/XVector3.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/XString.h"

#include <array>
#include <cstddef>
#include <cstdint>

class BaseMesh;
class BaseParticleEffect;
class IXMeshInstance;
class TransientParticleEffect;

namespace QelScript {
class Datum;
}

inline constexpr GUID CLSID_EffectsMan = QelMakeGuid("{170EF64B-9203-4A6F-ACDA-DB2D79351146}");

// One depth-of-field preset: the name's dictionary id, the 32 floats in g_DofTweaks' order and the
// render layer it hides. Presets from 1 on keep their first 24 floats as differences from preset
// 0; only preset 0's bloom is used.
struct DofPreset
{
    static constexpr uint32_t kFloatCount = 32;
    static constexpr uint32_t kBlendedFloats = 24;

    uint32_t m_NameHash;
    float m_Values[kFloatCount];
    char m_LayerName[48];
};

static_assert(sizeof(DofPreset) == 180, "a preset is 180 bytes");

// The body an effect follows and whether it turns with it; the padding is zero.
struct EffectAttachment
{
    AvatarHandle m_Avatar;
    uint8_t m_FollowRotation;
    uint8_t m_Pad[3];
};

static_assert(sizeof(EffectAttachment) == 12, "an attachment is 12 bytes");

struct EffectsManLive
{
    static constexpr uint32_t kMaxDOFEffects = 8;
    static constexpr uint32_t kMaxParticleEffects = 48;

    PropertyArray<DofPreset, kMaxDOFEffects> m_Presets;
    // By byte from the lowest: target step, current step, step count, request count.
    PropertyArray<uint32_t, kMaxDOFEffects> m_LayerStates;
    uint32_t m_DofCount;
    int32_t m_ParticleEffectCount;
    PropertyArray<EffectAttachment, kMaxParticleEffects> m_Attachments;
    PropertyArray<uint32_t, kMaxParticleEffects> m_Follow;
    uint32_t m_FollowCount;
    PropertyArray<uint32_t, kMaxParticleEffects> m_Discard;
    uint32_t m_DiscardCount;
};

static_assert(offsetof(EffectsManLive, m_Attachments) == 1480);

class EffectsMan : public QelLiveLevel<BaseEntity, EffectsManLive, 2448>
{
    using LiveLevel = QelLiveLevel<BaseEntity, EffectsManLive, 2448>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxParticleEffects = EffectsManLive::kMaxParticleEffects;
    static constexpr uint32_t kMaxTransients = 32;
    static constexpr uint32_t kMaxDOFEffects = EffectsManLive::kMaxDOFEffects;
    static constexpr int32_t kNoEffect = -1;

    // No presets, no handles, every attachment on no body. A second manager reports
    // "c_pTheInstance == 0".
    EffectsMan();
    ~EffectsMan() override;

    static EffectsMan* GetInstance() { return c_pTheInstance; }

    // Reads the theme's presets and hands the base to the renderer; makes the 48 effects and the
    // 32 transients.
    void Start() override;
    // Followed effects take their bodies' places, finished transients are let go, the presets
    // step and stopped discarded effects are destroyed; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Every faded preset let go, its layer shown again, and the base handed to the renderer.
    void OnKill() override;
    // A run whose preset count passes 8, or whose follow or discard list passes 48 or names a
    // handle of 48 or more, is reported and refused (0 bytes read); the state stays.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The smoke and fluid clears run again and the restored blend goes to the renderer.
    void OnPostRestore() override;

    // ---- Persistent effects.
    // The first free handle, its effect made from the name; -1 when none is free.
    int32_t CreateParticleEffect(const char* pszName);
    void DestroyParticleEffect(int32_t nHandle);
    // Null for -1 and for a handle of 48 or more (reported).
    BaseParticleEffect* GetParticleEffect(int32_t nHandle);
    void StartEffectAt(int32_t nHandle, float x, float y);
    // At the origin: for effects placed by an attachment.
    void StartEffect(int32_t nHandle);
    void MoveEffect(int32_t nHandle, float x, float y);
    void SetEffectOrientation(int32_t nHandle, const XVector3f& angles);
    // The effect follows the body (a non-owning copy of the handle is kept) and no longer ends by
    // time.
    void AttachEffect(int32_t nHandle, const AvatarHandle& avatar, bool bFollowRotation);
    void AttachEffectToNode(int32_t nHandle, IXMeshInstance* pObject, const char* pszNode, float fHeight);
    // A quarter turn about the mesh's locator.
    void AttachEffectToLocator(int32_t nHandle, BaseMesh* pMesh, const char* pszLocator);
    void DetachEffect(int32_t nHandle);
    // At once: stopped with no times; otherwise the live particles run out.
    void StopEffect(int32_t nHandle, bool bAtOnce);
    // Destroyed by the first update after the effect has stopped.
    void DiscardEffect(int32_t nHandle);

    // ---- Fire-and-forget effects: 0, or E_FAIL when no transient is free. While the AI
    // simulates a shot nothing is played (0).
    HRESULT PlayEffect(const char* pszName, const XVector3f& position);
    HRESULT PlayEffect2D(float x, float y, const char* pszName);
    uint32_t GetTransientCount() const { return m_uTransientCount; }
    TransientParticleEffect* GetTransient(uint32_t uIndex) const;

    // ---- Depth-of-field presets: requests fade the named preset in over the steps (0: at once),
    // withdrawals fade it out; a preset with a layer hides it while requested.
    void RequestDOFLayer(const char* pszName, uint32_t uSteps);
    void WithdrawDOFLayer(const char* pszName, uint32_t uSteps);

    // The presets of a theme's "Dof" block as Start reads them (at most 8, each key reported when
    // missing), with their names; presets from 1 on as differences from preset 0. The count read.
    static uint32_t ReadDofPresets(const QelScript::Datum* pDof, std::array<DofPreset, kMaxDOFEffects>& presets,
                                   std::array<XString, kMaxDOFEffects>& names);

    const EffectsManLive& GetLive() const { return m_live; }

private:
    bool IsValidHandle(int32_t nHandle, const char* pszCondition) const;
    BaseParticleEffect* EffectAt(int32_t nHandle, const char* pszCondition) const;
    void RemoveFromFollowList(uint32_t uHandle);
    void FollowAttachments();
    void CollectTransients();
    void DestroyStoppedDiscards();
    // Blends the faded presets into the base, moving each one step when bStep; the blend goes to
    // the renderer when bAlways or some preset was added (and the front end's settings are not in
    // force).
    void BlendDOFLayers(bool bStep, bool bAlways);
    void StepDOFLayers() { BlendDOFLayers(true, false); }
    static void ApplyDOF(const float (&values)[DofPreset::kFloatCount]);
    static void ShowLayer(const char* pszLayer, bool bShow);

    static inline EffectsMan* c_pTheInstance = nullptr;

    QelPtr<BaseParticleEffect> m_Effects[kMaxParticleEffects];
    QelPtr<TransientParticleEffect> m_Transients[kMaxTransients];
    uint32_t m_uTransientCount = 0;
};

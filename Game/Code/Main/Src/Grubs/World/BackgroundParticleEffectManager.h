#pragma once
// Up to 16 particle effects fixed to locators of a mesh (a background's, a toy's): each either
// takes its locator's place once, or follows the locator and runs only while the locator is away
// from the place where the effect was added. The effects are the manager's children in the task
// tree; nothing here is live state.
//
// Record flags: bit 0 emits at once, bit 1 may be moved to a given position, bit 2 follows its
// locator, bit 3 is to be removed (stopped by every update). While the AI simulates a shot the
// effects do not start and emitting is not switched.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/NodeTransformElement.h"

#include "XMath/XVector3.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class BaseParticleEffect;
class IXMeshInstance;

inline constexpr GUID CLSID_BackgroundParticleEffectManager = QelMakeGuid("{1AA425B8-E4C8-4D4A-93E9-97D8D09DA756}");

class BackgroundParticleEffectManager : public BaseEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxEffects = 16;
    static constexpr uint32_t kFlag_EmitAtOnce = 1u << 0;
    static constexpr uint32_t kFlag_Movable = 1u << 1;
    static constexpr uint32_t kFlag_FollowNode = 1u << 2;
    static constexpr uint32_t kFlag_Remove = 1u << 3;

    BackgroundParticleEffectManager();
    ~BackgroundParticleEffectManager() override;

    uint32_t GetUpdateMask() override { return 3; }
    uint32_t LogicalUpdate(uint32_t) override { return 33; }

    // The named effect at the mesh's locator; the new record's index, -1 when the records are
    // full or no effect can be made (both reported).
    int32_t AddEffect(IXMeshInstance* pMesh, const char* pszEffect, const char* pszLocator, uint32_t uFlags);
    // Off stops every effect (keeping its times), on enables every effect again and starts those
    // that emit at once.
    void SetEmitting(bool bEmitting);
    // Removed effects stop, movable ones go to the position when bMove, following ones run while
    // their locator is more than half a unit from where they were added.
    void Update(bool bMove, const XVector3f& position);
    // Null (reported) at or beyond the count.
    BaseParticleEffect* GetEffect(uint32_t uIndex) const;
    uint32_t GetEffectCount() const { return m_uCount; }
    // Every effect let go and out of the task tree.
    void Clear();

private:
    struct Record
    {
        QelPtr<BaseParticleEffect> pEffect;
        // The locator a following effect reads its place from; its matrices stay current with the
        // mesh.
        NodeTransformElement node;
        bool bHasNode = false;
        XVector3f lastPosition{0.0f, 0.0f, 0.0f};
        uint32_t uFlags = 0;
    };

    Record m_Records[kMaxEffects];
    uint32_t m_uCount = 0;
};

#pragma once
// The physics scenery that level scripts build while a match runs: physics objects spawned from
// templates, anchors, chains between objects, springs between objects, and the water emitters
// and drains fixed to objects. The manager keeps fixed pools made at its start (19 physics
// objects in slots 0 to 18, 17 anchors in slots 19 to 35, 10 chains) and hands out handles.
//
// An object handle is the slot in bits 0 to 15 and the slot's serial in bits 16 to 31. Each new
// use of a slot bumps its serial, so a handle kept after its object burst names nothing: object
// hooks answer E_ABORT for it without a report. A slot of 36 or more names nothing either. Chain
// handles are plain chain indices 0 to 9.
//
// Live run (160 bytes, then the task object's flag): the 36 in-use flags in 5 bytes and 3 zero
// bytes, the 36 serials, and per chain the slots of its two ends (-1: the landscape or an open
// end). The pooled objects save their own state in the task tree.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyFlags.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace QelScript {
class Stack;
}

class Anchor;
class PhysicsChain;
class PhysicsObject;

inline constexpr GUID CLSID_SceneryMan = QelMakeGuid("{A6E40325-C62C-4561-9DB5-DFE07E05EDF0}");

inline constexpr uint32_t kObjectsAndAnchors_Max = 36;
inline constexpr uint32_t kFirstAnchorSlot = 19;
inline constexpr uint32_t kMaxSceneryChains = 10;

struct SceneryChainEnds
{
    int32_t m_First;   // object slot; -1 none
    int32_t m_Second;
};

struct SceneryManLive
{
    PropertyFlags<kObjectsAndAnchors_Max> m_InUse;
    uint8_t m_Pad5[3];  // always 0
    PropertyArray<uint16_t, kObjectsAndAnchors_Max> m_Serials;
    PropertyArray<SceneryChainEnds, kMaxSceneryChains> m_ChainEnds;
};

static_assert(offsetof(SceneryManLive, m_Serials) == 8 && offsetof(SceneryManLive, m_ChainEnds) == 80,
              "the scenery run keeps its field order");

class SceneryMan : public QelLiveLevel<BaseManager, SceneryManLive, 160>
{
    using LiveLevel = QelLiveLevel<BaseManager, SceneryManLive, 160>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Flags clear, chain ends (-1, -1). A second manager reports "c_pTheInstance == 0".
    SceneryMan();
    ~SceneryMan() override;

    static SceneryMan* GetInstance() { return c_pTheInstance; }

    // Makes the pools: each object started, added under the manager and disabled; each chain
    // started and added. The tree-changed mark is the caller's (the task manager keeps none).
    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    // A run whose chain ends lie outside -1 .. 35 is reported and refused (0 bytes read).
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // ---- Slots and handles.

    // The lowest free slot of [uFirst, uLast], taken, its serial bumped and its object enabled;
    // E_FAIL when all are taken.
    HRESULT AllocateSlot(uint32_t uFirst, uint32_t uLast, uint32_t& uHandle, PhysicsObject*& pObject);
    bool IsHandleValid(uint32_t uHandle) const;
    // The object of a valid handle, else null.
    PhysicsObject* GetObject(uint32_t uHandle) const;
    // The object in a slot (null beyond the pool).
    PhysicsObject* GetSlotObject(uint32_t uSlot) const;
    PhysicsChain* GetChain(uint32_t uChain) const;
    // The lowest free chain, or 10.
    uint32_t FindFreeChain() const;
    // An object burst: its slot is freed, and every chain hanging on it is removed. E_FAIL when
    // the object is not in the pool.
    HRESULT ReleaseObject(const PhysicsObject* pObject);

    // ---- Spawning for the game's own code.

    // A physics object of slots 0 to 18, wood, with the caller's push-free threshold; a non-zero
    // flag lets it start damaged. Null (reported) without a template or a free slot.
    PhysicsObject* SpawnTemplateObject(const char* pszTemplate, float fAngle, float fPushFree, int32_t nFlag,
                                       const XVector2f& position);
    // An indestructible anchor of slots 19 to 35 that does not collide with physics objects.
    Anchor* SpawnTemplateAnchor(const char* pszTemplate, const XVector2f& position, float fAngle, bool bVisible);
    // The HUD shows the health of every vulnerable object in use whose squared distance from the
    // point is below fRange (compared as given), as a crate-collect label of count 2 (200 frames).
    void ShowHealthLabels(float fRange, float x, float y) const;

    // ---- Script hooks (each reads its frame by argument names, in order).

    HRESULT Spawn(QelScript::Stack& stack);
    HRESULT SpawnMaterialObject(QelScript::Stack& stack);
    HRESULT SpawnAnchor(QelScript::Stack& stack);
    HRESULT SetObjectHealth(QelScript::Stack& stack);
    HRESULT GetObjectHealth(QelScript::Stack& stack);
    HRESULT GetObjectAngle(QelScript::Stack& stack);
    HRESULT GetPhysicsObjectRotation(QelScript::Stack& stack);
    HRESULT CheckPhysicsObject(QelScript::Stack& stack);
    HRESULT IsPhysicsObjectInRect(QelScript::Stack& stack);
    HRESULT SetObjectInvulnerable(QelScript::Stack& stack);
    HRESULT SetObjectActivity(QelScript::Stack& stack);
    HRESULT SetObjectWindFactor(QelScript::Stack& stack);
    HRESULT SetObjectGravity(QelScript::Stack& stack);
    HRESULT SetObjectMass(QelScript::Stack& stack);
    HRESULT SetObjectMoment(QelScript::Stack& stack);
    HRESULT SetObjectZOffset(QelScript::Stack& stack);
    HRESULT SetObjectSpinSound(QelScript::Stack& stack);
    HRESULT SetMotorEnabled(QelScript::Stack& stack);
    HRESULT SetMotorSpeed(QelScript::Stack& stack);
    HRESULT SetMotorFlipInterval(QelScript::Stack& stack);
    HRESULT SetAnchorVisibility(QelScript::Stack& stack);
    HRESULT SetAnchorFrontMeshVisibility(QelScript::Stack& stack);
    HRESULT ScriptAttachWaterEmitter(QelScript::Stack& stack);
    HRESULT ScriptAttachWaterDrain(QelScript::Stack& stack);
    HRESULT StartChain(QelScript::Stack& stack);
    HRESULT ContinueChain(QelScript::Stack& stack);
    HRESULT EndChain(QelScript::Stack& stack);
    HRESULT AddChain(QelScript::Stack& stack);
    HRESULT RemoveChain(QelScript::Stack& stack);
    HRESULT SetChainCollision(QelScript::Stack& stack);
    HRESULT SetChainLinkMass(QelScript::Stack& stack);
    HRESULT AddPhysicsLink(QelScript::Stack& stack);
    HRESULT RemovePhysicsLink(QelScript::Stack& stack);

    // The thunks the game's hook table enters. Without a manager each reports
    // "<thunk> : *** FAILURE ***\n...there is no SceneryMan instance\n".
    static HRESULT ScriptSpawnPhysicsObjectHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSpawnMaterialObjectHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSpawnAnchorHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectHealthHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetPhysicsObjectHealthHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetPhysicsObjectAngleHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetPhysicsObjectRotationHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptCheckPhysicsObjectHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptIsPhysicsObjectInRectHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectInvulnerableHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectActivityHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectWindFactorHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectGravityHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectMassHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectMomentHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetPhysicsObjectZOffsetHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetObjectSpinSoundThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetMotorEnabledHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetMotorSpeedHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetMotorFlipHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetAnchorVisibilityHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetAnchorFrontMeshVisibilityHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptAttachWaterEmitterHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptAttachWaterDrainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptStartChainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptContinueChainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptEndChainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptAddChainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptRemoveChainHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetChainCollisionHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetChainLinkMassHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptAddPhysicsLinkHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptRemovePhysicsLinkHookThunk(QelScript::Stack& stack);

    const SceneryManLive& GetLive() const { return m_live; }

private:
    // Reads the handle named uName, then the hook's other arguments (readRest), and resolves the
    // handle: E_ABORT (silent) for an invalid handle; E_FAIL with "<pszHook> : *** FAILURE ***\n\t
    // retrieved invalid physics object ..." when the slot yields no object and pszHook is given,
    // silently otherwise.
    HRESULT ReadObject(QelScript::Stack& stack, uint32_t uName, const char* pszHook, PhysicsObject*& pObject,
                       const std::function<HRESULT()>& readRest = {}, uint32_t* pSlot = nullptr) const;
    // The chain of a handle read from the frame, checked for the hook: bStarted needs state 1,
    // else any state but free.
    HRESULT ReadChain(QelScript::Stack& stack, uint32_t uName, const char* pszHook, bool bStarted, uint32_t& uChain);
    HRESULT SpawnObject(const char* pszTemplate, float x, float y, float fAngle, int32_t eMaterial, float fPushFree,
                        QelScript::Stack& stack);
    // The chain's ends become (-1, -1) and the chain is removed.
    HRESULT FreeChain(uint32_t uChain);
    static uint32_t SlotOf(uint32_t uHandle) { return uHandle & 0xFFFFu; }

    static inline SceneryMan* c_pTheInstance = nullptr;

    QelPtr<PhysicsChain> m_pChains[kMaxSceneryChains];
    QelPtr<PhysicsObject> m_pObjects[kObjectsAndAnchors_Max];
};

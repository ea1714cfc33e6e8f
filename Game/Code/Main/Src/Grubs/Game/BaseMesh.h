#pragma once
// The entity that shows one mesh resource in the 3-D scene: gadgets, payloads, toys and
// backgrounds own mesh entities and drive them. It holds the resource name, makes a mesh instance
// of it in chosen render layers, keeps its placement, colour and visibility, plays up to four
// animation clips at once (each with its own speed, direction and end behaviour), attaches other
// meshes under named nodes, and drives one shader parameter.
//
// All of this except the instance itself is live state (one 412-byte run), so a replayed or
// resynchronised game rebuilds the same meshes and poses: after a restore the instance is made
// again, or updated, from the run.
//
// Clips are named by their index in the instance's clip library (GetClipIndex); every per-clip
// operation given -1, or a clip no slot holds, does nothing and answers its neutral value.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/NodeTransformElement.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>
#include <optional>

class BaseParticleEffect;

inline constexpr GUID CLSID_BaseMesh = QelMakeGuid("{DF43C783-7E5C-491C-9C7C-E41B9396FFC1}");

// The mesh entity's live run. The padding is explicit and zero, since runs are hashed between
// peers.
struct BaseMeshLive
{
    static constexpr uint32_t kSlots = 4;

    char m_Name[40];
    uint32_t m_MeshFlags;
    uint32_t m_SlotFlags[kSlots];
    int32_t m_ClipIndex[kSlots];
    float m_Time[kSlots];
    float m_Speed[kSlots];
    float m_Length[kSlots];
    uint32_t m_EndMode[kSlots];
    uint32_t m_Direction[kSlots];
    uint8_t m_Playing[kSlots];
    uint32_t m_LoopCount[kSlots];
    uint32_t m_LastAnimTime;
    uint8_t m_UseRunClock;
    uint8_t m_Padding0[3];
    int32_t m_BasePoseClip;
    float m_Position[3];
    float m_Rotation[3];
    float m_Scale[3];
    float m_Colour[4];
    uint8_t m_Visible;
    char m_RenderLayers[64];
    uint8_t m_Padding1[3];
    float m_DepthScale;
    float m_Tint[4];
    char m_ShaderName[40];
    char m_ParamName[40];
    float m_ParamValue;
};

class BaseMesh : public QelLiveLevel<BaseEntity, BaseMeshLive, 412>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Mesh flags.
    static constexpr uint32_t kMeshFlag_Initialised = 1 << 0;    // a resource name is set
    static constexpr uint32_t kMeshFlag_Instance = 1 << 1;       // the instance has been made
    static constexpr uint32_t kMeshFlag_CameraRelative = 1 << 3;  // the position follows the camera
    // Slot flags.
    static constexpr uint32_t kSlotFlag_Looping = 1 << 0;
    static constexpr uint32_t kSlotFlag_Caller = 1 << 1;
    // End modes.
    static constexpr uint32_t kEndMode_Loop = 0;
    static constexpr uint32_t kEndMode_PingPong = 1;
    static constexpr uint32_t kEndMode_Once = 2;
    // A parameter value that marks the parameter as bound for the tint.
    static constexpr float kBoundParameter = 1e38f;
    static constexpr int32_t kBasePoseUnknown = -1;
    static constexpr int32_t kBasePoseNone = -2;

    BaseMesh();
    ~BaseMesh() override;

    uint32_t GetUpdateMask() override { return 3; }
    // The animation step with the game clock (or the run clock), then the scale with its z
    // multiplied by the depth scale; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // A restored run may come from a peer or a replay: each text field is ended with a NUL.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Makes or updates the instance from the restored run, and poses it at the restored times.
    void OnPostRestore() override;
    void RegisterLiveData() override;

    // Resource and instance.
    void SetResourceName(const char* pResourceName, bool bCameraRelative = false);
    void CreateMeshInstance(const char* pszRenderLayers);
    void ReleaseMeshInstance();
    void ReleaseAndForget();
    void SetRenderLayers();
    IXMeshInstance* GetMeshInstance() const { return m_pMeshInst; }
    // A mesh instance of the named resource in the layers from the graphical resource manager;
    // E_FAIL (pOut untouched) without a manager, a resource or a mesh instance.
    static HRESULT CreateResourceInstance(const char* pszName, const char* pszLayers, QelPtr<IXMeshInstance>& pOut);
    // The instance's graph root as a scene-graph container; null for none.
    static XContainer* GraphRootOf(IXMeshInstance* pInstance);
    const char* GetResourceName() const { return m_live.m_Name; }
    uint32_t GetMeshFlags() const { return m_live.m_MeshFlags; }

    // Placement and look: stored, and passed on when there is an instance.
    void SetPosition(float x, float y, float z);
    void SetPosition(float x, float y) { SetPosition(x, y, 0.0f); }
    void UpdateMeshPosition();
    void SetRotation(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetColour(float r, float g, float b, float a);
    void SetVisible(bool bVisible);
    void SetDepthScale(float fDepthScale) { m_live.m_DepthScale = fDepthScale; }
    void SetUseRunClock(bool bUse) { m_live.m_UseRunClock = bUse ? 1 : 0; }
    XVector3f GetWorldPosition();
    // The transform of the node of that name in the instance's graph (rotation rows, then the
    // translation), composed from the current matrices of the transforms above it; false
    // without an instance or such a node. The chain of the last name found is kept, so asking
    // again for the same name composes without a search.
    bool GetNodeTransform(const char* pszNodeName, XMatrix43f& out);

    // Animation slots.
    int32_t GetClipIndex(const char* pszName);
    float GetClipDuration(int32_t nClip);
    bool HasAnimSlot(int32_t nClip) const { return FindAnimSlot(nClip) >= 0; }
    int32_t FindAnimSlot(int32_t nClip) const;
    void AddAnim(int32_t nClip, float fSpeed, bool bLooping, bool bFlag, float fStartTime, uint32_t uEndMode,
                 uint32_t uDirection);
    int32_t AddAnimByName(const char* pszName, float fSpeed, bool bLooping, bool bFlag, float fStartTime,
                          uint32_t uEndMode, uint32_t uDirection);
    void PlayAnim(int32_t nClip);
    void PlayFirstAnim();
    void StopAnim(int32_t nClip);
    void StopAnimByName(const char* pszName);
    void RemoveAnim(int32_t nClip, bool bRestoreBasePose);
    void ResetAnims();
    void ClearAnims();
    void SetAnimTime(int32_t nClip, float fTime, bool bFreeze);
    void SetAnimSpeed(int32_t nClip, float fSpeed);
    void SetAnimEndMode(int32_t nClip, uint32_t uEndMode);
    void SetAnimDirection(int32_t nClip, uint32_t uDirection);
    float GetAnimTime(int32_t nClip) const;
    uint32_t GetLoopCount(int32_t nClip) const;
    bool IsLooping(int32_t nClip) const;
    bool IsAnimPlaying(int32_t nClip) const;
    bool HasAnyAnim() const;
    bool IsAnyAnimPlaying() const;
    float GetAnimRemaining(int32_t nClip) const;
    // Poses the instance directly; the slots are not touched.
    void SetClipWeight(int32_t nClip, float fTime, float fWeight);
    void AdvanceAnims(uint32_t uTime);
    void SetBasePose();

    // Flip-book meshes: without a flip-book player these do nothing and answer false or -1.
    bool HasFlipBook() const;
    int32_t GetFlipBookClip(const char* pszName);
    bool PlayFlipBookClip(int32_t nClip, float fA, float fB, float fC);
    bool IsFlipBookPlaying() const;

    // Attachments: 0, or E_FAIL (reported) when a mesh is missing.
    HRESULT AttachMeshInstance(IXMeshInstance* pMesh, const char* pszNodeName, bool bShareLightScope);
    HRESULT AttachMesh(BaseMesh* pBaseMesh, const char* pszNodeName, bool bShareLightScope);
    HRESULT AttachToMesh(BaseMesh* pBaseMesh, const char* pszNodeName);
    // The effect follows the named node, a quarter turn about it.
    void AttachParticle(BaseParticleEffect* pParticle, const char* pszNodeName);
    static HRESULT ShareLightScope(IXMeshInstance* pFromMesh, IXMeshInstance* pToMesh);
    HRESULT ShareLightScope(BaseMesh* pToMesh);
    void DetachMesh(BaseMesh* pBaseMesh);

    // Shader parameters. A float uniform is sought once per name and instance, found or not: a
    // game object may set one its mesh lacks on every pass.
    void SetShaderFloat(const char* pszUniformName, float fValue);
    void BindShaderParam(const char* szShaderName, const char* szParameterName);
    void SetShaderParam(const char* szShaderName, const char* szParameterName, float fValue);
    void SetTint(float r, float g, float b, float a);

    const BaseMeshLive& GetLive() const { return m_live; }

private:
    void EmptySlot(uint32_t uSlot);
    void StopSlot(uint32_t uSlot);
    void PassPlacement();
    void ReapplyAnims();
    void RestoreShaderParameter();
    void ReportMissingMesh(const char* pszCondition) const;
    // The instance's graph root as a scene-graph container; null when it is none.
    XContainer* GetGraphRootNode() const;

    QelPtr<IXMeshInstance> m_pMeshInst;
    QelPtr<IXUniformVector4f> m_pBoundParam;
    // The float uniform last sought in the instance, by its name's hash; null when it lacks it.
    QelPtr<IXUniformFloat> m_pFloatUniform;
    std::optional<uint32_t> m_FloatUniformHash;
    // The chain of the node last found by GetNodeTransform, in the current instance's graph.
    NodeTransformElement m_NodeChain;
};

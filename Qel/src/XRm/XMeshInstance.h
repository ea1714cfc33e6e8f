#pragma once
// One placed copy of a mesh resource. The instance builds its own graph from the descriptor's:
// a root group named "Instance-M-<name>" whose core is its transform (view-plane aligned for
// meshes with flag 0x0010), holding the mesh graph, or with lighting (0x0008) a light group whose
// core is the instance's light scope and which holds the mesh graph. The mesh graph is a
// conservative clone of the descriptor's: the nodes an instance may change (transforms, uniforms,
// particle modules, skins, and by the descriptor's flags geometry, colour sets, texture maps and
// texture generators) are copied with everything that leads to them; the rest stays shared.
//
// Animation is skeletal (the descriptor's clip library, an anim instance and a scheduler) or
// paper (the descriptor's complete paper library and a paper clip instance); the objects are made
// by class id, and a mesh whose run-time class is not registered has no animation (reported
// once). Operations of a mode whose objects are missing, and indices beyond the clips, are
// reported and answer the neutral value (E_FAIL, 0, "", false), changing nothing.
//
// Flags: 0x01 built, 0x02 listed for updates, 0x04 may register, 0x08 own colour set, 0x10 skin
// control, 0x20 lighting, 0x40 animated alpha, 0x80 animated colour; animated placement and the
// paused state are members of their own.
//
// The instance answers IID_IXMeshInstance (the game's seam) through a part of its own that
// forwards its counts to the instance.

#include "XRm/XResourceInstance.h"

#include "XS/IXAnimation.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <vector>

class IXGraphSet;
class XConstColorSet;
class XLight;
class XLightScope;
class XMeshDescriptor;
class XMeshInstance;

// Every material of a mesh graph: its float value of that name (exact; a programmable shader's
// uniform, a shading-language shader's attribute), in graph order. A mesh's materials each carry
// their own copy of a value such as a ghost or damage look. Nothing for a null graph or name.
std::vector<QelPtr<XContainer>> MeshShaderFloats(XContainer* pGraph, const char* pszAttribute);

// The game's view of a mesh instance; lives inside the instance and shares its count.
class XMeshInstanceSeam : public IXMeshInstance
{
public:
    explicit XMeshInstanceSeam(XMeshInstance& owner) : m_Owner(owner) {}

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetActive(bool bActive) override;
    void SetLayer(const char* pszLayer, int32_t nOrder) override;
    void SetMatrix(const XMatrix43f& matrix) override;
    void GetMatrix(XMatrix43f& matrix) override;

    HRESULT GetAnimIndex(const char* pszName, int32_t* pnIndex) override;
    float GetAnimDuration(int32_t nIndex) override;
    uint32_t GetAnimCount() override;
    HRESULT SetAnimIndex(int32_t nIndex, float fTime, float fWeight) override;
    HRESULT SetAnimWeight(int32_t nIndex, float fWeight) override;
    HRESULT PlayAnimIndex(int32_t nIndex, float fWeight, bool bLoop, int32_t* pnHandle) override;
    HRESULT PlayAnim(const char* pszName, float fWeight, bool bLoop, int32_t* pnHandle) override;
    HRESULT StopAnim(int32_t nHandle) override;
    int32_t PlayAnim(const char* pszName, float fPlay, float fA, float fB, bool bLoop) override;
    bool IsAnimDone(int32_t nHandle) override;
    HRESULT ApplyAnimations() override;
    void Update(float fSeconds) override;

    void SetPosition(float x, float y, float z) override;
    void SetRotation(float x, float y, float z) override;
    void GetRotation(float* pRotation) override;
    void SetScale(float x, float y, float z) override;
    bool HasColourSet() override;
    void SetColour(float r, float g, float b, float a) override;
    void SetVisible(bool bVisible) override;
    void GetWorldPosition(float* pPosition) override;
    void GetWorldTransform(XMatrix43f& transform) override;
    HRESULT GetNodeMatrix(const char* pszName, XMatrix43f& out) override;

    HRESULT AttachChild(IXMeshInstance* pChild, const char* pszNodeName) override;
    HRESULT DetachChild(IXMeshInstance* pChild) override;
    HRESULT DetachFromParent() override;
    void SetRenderLayers(const char* pszLayers) override;
    HRESULT AddToRenderLayer(const char* pszLayer) override;
    HRESULT RemoveFromRenderLayer(const char* pszLayer) override;
    HRESULT BindSkinnedChild(IXMeshInstance* pChild) override;
    IXUnknown* GetGraphRoot() override;

    bool HasLighting() override;
    HRESULT ShareLightScopeFrom(IXMeshInstance* pOther) override;
    void ClearLightScope() override;

    bool HasFlipBook() override;
    int32_t FindFlipBookClip(const char* pszName) override;
    HRESULT PlayFlipBookClip(int32_t nClip, float fA, float fB, float fC) override;
    bool IsFlipBookPlaying() override;

    HRESULT FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform) override;
    HRESULT FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform) override;
    HRESULT FindShaderVector4(const char* pszShader, const char* pszParameter, IXUniformVector4f** ppUniform) override;
    HRESULT FindMaterialTransform(const char* pszMaterial, XTransform** ppTransform) override;
    HRESULT GetLocalBounds(XBoundBox& box) override;

private:
    static XMeshInstance* OwnerOf(IXMeshInstance* pSeam);

    XMeshInstance& m_Owner;
};

class XMeshInstance : public XGraphBasedInstance
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint8_t kMeshBuilt = 0x01;
    static constexpr uint8_t kMeshListed = 0x02;
    static constexpr uint8_t kMeshMayRegister = 0x04;
    static constexpr uint8_t kMeshColourSet = 0x08;
    static constexpr uint8_t kMeshSkinControl = 0x10;
    static constexpr uint8_t kMeshLighting = 0x20;
    static constexpr uint8_t kMeshAnimatedAlpha = 0x40;
    static constexpr uint8_t kMeshAnimatedColour = 0x80;

    XMeshInstance();
    ~XMeshInstance() override;

    // IID_IXMeshInstance: the seam, with a reference.
    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t GetResourceType() override { return kRDT_Mesh; }
    const char* GetTypeName() override { return "XMeshInstance"; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float fSeconds) override;
    uint8_t GetSectionId() override;
    void Recycle() override;

    // Whether the objects of the instance's animation mode are all there.
    virtual bool HasAnimation();
    // Makes and binds the skeletal objects; 1, making nothing, without a clip library.
    virtual HRESULT InitAnimation();
    // For kinds derived from the mesh instance.
    virtual HRESULT NotifyVisible(bool) { return E_NOTIMPL; }

    XMeshDescriptor* GetMeshDescriptor() const;
    uint8_t GetMeshFlags() const { return m_uMeshFlags; }
    bool HasAnimatedPlacement() const { return m_bAnimatedPlacement; }
    bool IsPaper() const { return m_bPaper; }
    // The mesh graph: the first child of the light group or of the root; null (reported) without.
    XNode* GetMeshRoot();
    IXGraphSet* GetGraphSet();
    // The named node's world matrix in the instance's own graph (its transform node included);
    // E_FAIL, the matrix untouched, for a null or unknown name.
    HRESULT GetNodeMatrix(const char* pszName, XMatrix43f& out);
    // E_FAIL (reported) without an own colour set.
    HRESULT SetColour(const float* pColour);
    HRESULT HasLighting();
    // E_FAIL (reported) without a light group.
    HRESULT AddScopeLight(XLight* pLight);
    XLight* AddScopeLightByName(const char* pszName);
    HRESULT RemoveScopeLight();
    HRESULT RemoveAllScopeLights();
    // Both instances are lit by pOther's light scope; E_FAIL (reported) without lighting.
    HRESULT ShareLightScope(XMeshInstance* pOther);
    uint32_t GetSelectorCount() const { return static_cast<uint32_t>(m_Selectors.size()); }
    // "" / 0 / E_FAIL (reported) beyond the list.
    const char* GetSelectorName(uint32_t uSelectorIndex);
    uint32_t GetSelectorChildCount(uint32_t uSelectorIndex);
    HRESULT SetSelectedChild(uint32_t uSelectorIndex, uint32_t uChild);
    HRESULT SetRotateOrder(uint32_t uOrder);
    // The float values of that name in the instance's graph (MeshShaderFloats).
    std::vector<QelPtr<XContainer>> FindShaderFloats(const char* pszAttribute);
    // Every value FindShaderFloats finds takes the value.
    void SetShaderFloat(const char* pszAttribute, float fValue);
    // Gives every simple shader of the graph the named bitmap's texture as its first stage. An
    // unknown name, a resource that is not a bitmap or a bitmap not loaded: E_FAIL, nothing changes.
    HRESULT SetSkin(const char* pszBitmap);
    void DisableAutoUpdate() { m_uMeshFlags &= static_cast<uint8_t>(~kMeshMayRegister); }
    using XGraphBasedInstance::GetTransformNode;
    XLightScope* GetLightScope() const;
    XConstColorSet* GetColourSet() const { return m_pColorSet; }

    // ---- Animation (XMeshInstanceAnimation.cpp) ----
    HRESULT GetAnimIndex(const char* pszName, int32_t* pnIndex);
    HRESULT PlayAnim(const char* pszName, float fTimeScale, float fStart, float fBlend, bool bLoop, int32_t* pnHandle);
    HRESULT PlayAnimIndex(uint32_t uIndex, int32_t* pnHandle, float fTimeScale, float fStart, float fBlend, bool bLoop,
                          bool bOption);
    HRESULT StopAnim(int32_t nHandle);
    HRESULT SetAnimLoop(int32_t nHandle, bool bLoop);
    HRESULT SetAnim(const char* pszName, float fTime, float fWeight);
    HRESULT SetAnimIndex(uint32_t uIndex, float fTime, float fWeight);
    HRESULT SetAnimWeight(uint32_t uIndex, float fWeight);
    HRESULT SetAnimWeightByName(const char* pszName, float fWeight);
    float GetAnimWeight(uint32_t uIndex);
    HRESULT ApplyPose();
    bool IsAnimDone(int32_t nHandle);
    bool IsAnimPlaying(int32_t nHandle);
    bool GetAnimTimeRemaining(int32_t nHandle, float* pfSeconds);
    float GetAnimDurationByName(const char* pszName);
    float GetAnimDuration(uint32_t uIndex);
    const char* GetAnimName(uint32_t uIndex);
    uint32_t GetAnimCount();
    HRESULT PauseAnimation();
    HRESULT ResumeAnimation();
    bool IsPaused() const { return m_bPaused; }
    float GetAnimationTime() const { return m_fAnimationTime; }
    int32_t GetPaperNodeIndex(const char* pszName);
    HRESULT GetPaperNodePlacement(int32_t nIndex, XMatrix43f* pPlacement);
    void SetPaperTexture(XContainer* pTexture);
    XContainer* GetPaperTexture();
    void SetPaperShader(XContainer* pShader);
    IXPaperClipInstance* GetPaperClipInstance() const { return m_pPaperClipInst; }
    IXAnimScheduler* GetAnimScheduler() const { return m_pAnimScheduler; }
    IXAnimInstance* GetAnimInstance() const { return m_pAnimInstance; }

    // Live reload: the graph under the root (or light group) becomes pSource's, and the clip library
    // too; the animation objects are bound again.
    void TakeContentFrom(XMeshInstance* pSource);

    // The seam's layer list: the graph leaves its layers and joins those of the text.
    HRESULT ReplaceLayers(const char* pszLayers);
    // The skins of the child's graph take the nodes of this graph that bear their skeletons'
    // names; S_FALSE, nothing done, for a child without skins.
    HRESULT BindSkinnedChild(XMeshInstance* pChild);

protected:
    HRESULT ApplyVisible(bool bVisible) override;

private:
    friend class XMeshInstanceSeam;

    QelPtr<XNode> BuildGraph(XMeshDescriptor* pDescriptor);
    void CollectSelectors(XNode* pGraph);
    void AssignColourSet(XNode* pGraph);
    static uint32_t CloneFilter(XContainer* pContainer, uintptr_t uInstance);
    XGroup* GetGraphNode() const;
    void ReleaseLightGroup();
    // Skeletal: all three objects; paper: both; reported when missing.
    bool CheckObjects() const;
    bool CheckClipIndex(uint32_t uIndex) const;
    // Lists the instance when it may register and is not listed yet; false when the manager refuses.
    bool Register();
    void Unregister();

    XMeshInstanceSeam m_Seam;
    std::vector<QelPtr<XGroup>> m_Selectors;
    QelPtr<XGroup> m_pLightGroup;
    uint8_t m_uMeshFlags = 0;
    bool m_bAnimatedPlacement = false;
    QelPtr<XConstColorSet> m_pColorSet;
    QelPtr<IXAnimClipLibrary> m_pClipLibrary;
    QelPtr<IXAnimInstance> m_pAnimInstance;
    QelPtr<IXAnimScheduler> m_pAnimScheduler;
    float m_fAnimationTime = 0.0f;
    bool m_bPaper = false;
    bool m_bPaused = false;
    QelPtr<IXPaperClipLibrary> m_pPaperClipLibrary;
    QelPtr<IXPaperClipInstance> m_pPaperClipInst;
};

#pragma once
// The bases of every resource instance. XResourceInstance keeps the reference count, the pool
// bookkeeping, the descriptor, the render layers and a transform hierarchy of instances (children
// follow their parent through the parent's inherit flags); XGraphBasedInstance draws through a
// scene graph of its own, hung under the root nodes of its layers.
//
// Instances live in their kind's pool and are never deleted by Release: the last reference runs
// Recycle, whose kind part hands the object back. Parents and children are plain pointers.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/QelClass.h"

#include "XBase/QelPtr.h"

#include <vector>

class IXGatherSceneAction;
class XContainer;
class IXScene;
class XContainer;
class XGroup;
class XProxy;
class XInteriorNode;
class XNode;
class XSceneCamera;
class XTransform;
class SceneLayer;

class XResourceInstance : public IXResourceInstance
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kMaxLayers = 9;
    static constexpr uint8_t kInheritAll = 7;

    XResourceInstance();
    XResourceInstance(const XResourceInstance&) = delete;
    XResourceInstance& operator=(const XResourceInstance&) = delete;
    virtual ~XResourceInstance();

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    // Both saturate (with a report) instead of wrapping the 14-bit count.
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT SetParent(IXResourceInstance* pParent) override;
    IXResourceInstance* GetParent() override { return m_pParent; }
    bool GetAttached() override { return m_pParent != nullptr; }
    bool GetUserFlag() override { return (m_uFlags & kFlagUser) != 0; }
    // The layer list from the manager's render-pass script: E_FAIL when a name is unknown (the
    // known ones stay) or when more than nine are given.
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    void SetPoolIndex(uint16_t uIndex) override { m_uPoolIndex = uIndex; }
    uint16_t GetPoolIndex() override { return m_uPoolIndex; }
    bool IsUsed() override { return (m_uRefs & kCountMask) != 0; }
    IXBaseResourceDescriptor* GetDescriptor() override { return m_pDescriptor; }
    HRESULT ReleaseDescriptor() override;
    HRESULT ReservedOperation(uint32_t) override { return E_NOTIMPL; }
    HRESULT SetInheritFlags(uint8_t uFlags) override;
    HRESULT SetPosition(const XVector3f& position, bool bForce) override;
    HRESULT SetRotation(const XVector3f& rotation, bool bForce) override;
    HRESULT SetScale(const XVector3f& scale, bool bForce) override;
    HRESULT SetVisible(bool bVisible) override;
    HRESULT AttachChild(IXResourceInstance* pChild, const char* pszNodeName) override;
    HRESULT DetachChild(IXResourceInstance* pChild) override;
    const XVector3f* GetPosition() override { return &m_Position; }
    const XVector3f* GetRotation() override { return &m_Rotation; }
    const XVector3f* GetScale() override { return &m_Scale; }
    bool GetVisible() override { return (m_uFlags & kFlagVisible) != 0; }
    // Null beyond the list, with a report.
    IXResourceInstance* GetChild(uint32_t uChildIndex) override;
    uint32_t GetChildCount() override { return static_cast<uint32_t>(m_children.size()); }
    HRESULT GetWorldMatrix(XMatrix43f& out) override;
    HRESULT SetParentMatrix(const XMatrix43f& matrix) override;
    XString GetLayers() override;
    void Recycle() override;

    uint16_t GetSectionIdValue() const { return m_uSectionId; }
    void SetSectionIdValue(uint16_t uSectionId) { m_uSectionId = uSectionId; }
    // The layer indices up to the end marker.
    const int32_t* GetLayerList() const { return m_aLayers; }

protected:
    static constexpr uint16_t kCountMask = 0x3FFF;
    static constexpr uint8_t kFlagUser = 1;
    static constexpr uint8_t kFlagVisible = 2;
    enum class Component { Position, Rotation, Scale };

    // The kind's hooks: write the local components, a whole world matrix or the visibility into
    // what is drawn.
    virtual HRESULT ApplyPosition(const XVector3f&) { return S_OK; }
    virtual HRESULT ApplyRotation(const XVector3f&) { return S_OK; }
    virtual HRESULT ApplyMatrix(const XMatrix43f&) { return S_OK; }
    virtual HRESULT ApplyScale(const XVector3f&) { return S_OK; }
    virtual HRESULT ApplyVisible(bool) { return S_OK; }

    // The part of Recycle every kind shares; E_FAIL when the parent did not hold the instance.
    HRESULT RecycleBase();
    // Scale, then rotation (by the order code), then translation.
    void BuildLocalMatrix(XMatrix43f& out, uint32_t uRotateOrder) const;
    // What children take from a local matrix under the inherit flags.
    void BuildInheritedMatrix(XMatrix43f& out, uint32_t uRotateOrder) const;
    // Stores the vector; answers false when it is unchanged and no force is given.
    bool StoreComponent(Component eComponent, const XVector3f& value, bool bForce);
    HRESULT ApplyComponent(Component eComponent);
    HRESULT SetComponent(Component eComponent, const XVector3f& value, bool bForce);
    // Refuses a child that is this instance or one of its parents; takes it from an old parent.
    HRESULT PrepareAttach(IXResourceInstance* pChild);
    bool IsInSubtreeOf(IXResourceInstance* pChild);
    int32_t FindChild(IXResourceInstance* pChild) const;
    static HRESULT SetChildComponent(IXResourceInstance* pChild, Component eComponent);
    // Appends one index behind the list; E_FAIL (reported, nothing added) when the list is full.
    HRESULT AppendLayerIndex(int32_t iLayer);
    uint32_t GetLayerCount() const;
    static SceneLayer* LayerAt(int32_t iLayer);

    int32_t m_aLayers[kMaxLayers + 1];
    uint16_t m_uSectionId = 0xFFFF;
    uint16_t m_uPoolIndex = 0xFFFF;
    uint16_t m_uRefs = 0;
    uint8_t m_uFlags = 0;
    XVector3f m_Position{0.0f, 0.0f, 0.0f};
    XVector3f m_Rotation{0.0f, 0.0f, 0.0f};
    XVector3f m_Scale{1.0f, 1.0f, 1.0f};
    IXResourceInstance* m_pParent = nullptr;
    uint8_t m_uInheritFlags = kInheritAll;
    XMatrix43f m_ParentMatrix = XMatrix43f::Identity;
    std::vector<IXResourceInstance*> m_children;
    IXBaseResourceDescriptor* m_pDescriptor = nullptr;  // counted
};

// An instance drawn through a scene graph of its own: a group whose core is the transform node and
// whose children are the kind's drawable nodes. Being in a layer means that the graph root is a
// child of the layer's root node.
class XGraphBasedInstance : public XResourceInstance
{
    QEL_DECLARE_CLASS()

public:
    // The layer list as the base makes it; unknown names are not the instance's failure.
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT SetPosition(const XVector3f& position, bool bForce) override;
    HRESULT SetRotation(const XVector3f& rotation, bool bForce) override;
    HRESULT SetScale(const XVector3f& scale, bool bForce) override;
    XGraphBasedInstance();
    ~XGraphBasedInstance() override;

    // With a node name the child follows that node of the graph (through a proxy hung under it);
    // a name no interior node has answers E_FAIL and attaches nothing.
    HRESULT AttachChild(IXResourceInstance* pChild, const char* pszNodeName) override;
    HRESULT DetachChild(IXResourceInstance* pChild) override;
    // Kinds run this first, then hand the object back to their pool.
    void Recycle() override { RecycleGraph(); }

    // Nodes of the graph by name; null when absent. No reference added.
    XSceneCamera* FindCamera(const char* pszName);
    XNode* FindNode(const char* pszName);
    XGroup* GetGraph() const { return m_pGraphRoot; }
    HRESULT GetLocalMatrix(XMatrix43f& out);
    // The transform node keeps this matrix until the next component change; children follow.
    HRESULT SetWorldMatrix(const XMatrix43f& matrix);
    // After SetWorldMatrix, what the transform node shows (the matrix given, or what a later
    // component change made of it), not the stored components it replaced: a placement read back,
    // changed and set again keeps its scale and turn.
    HRESULT GetWorldMatrix(XMatrix43f& out) override;
    // Hangs the graph under layer i's root without touching the layer list.
    HRESULT AddToLayerById(int32_t iLayer);
    HRESULT AddToLayer(const char* pszLayer);
    HRESULT RemoveFromLayer(const char* pszLayer);
    // Moves the graph to uOrder among each named layer root's children: S_OK when some layer
    // changed, E_FAIL when it stood there everywhere, for an unknown layer, a position beyond the
    // children (reported) or a layer that does not hold it.
    HRESULT SetDrawOrder(const char* pszLayers, uint32_t uOrder);
    HRESULT BringToFront(const char* pszLayers);
    // Into the one named layer, out of every other, in front of that layer's children; E_FAIL
    // (nothing moved) for a layer the script does not know.
    HRESULT MoveToLayer(const char* pszLayer);
    // True when the graph is listed in the one named layer only and stands at uOrder among that
    // layer root's children: where a layer and an order set again would leave it.
    bool StandsAt(const char* pszLayer, uint32_t uOrder) const;

protected:
    HRESULT ApplyPosition(const XVector3f& position) override;
    HRESULT ApplyRotation(const XVector3f& rotation) override;
    HRESULT ApplyMatrix(const XMatrix43f& matrix) override;
    HRESULT ApplyScale(const XVector3f& scale) override;
    HRESULT ApplyVisible(bool bVisible) override;

    // The kinds' last step of Initialise, once m_pGraphRoot is built: hang it under every listed
    // layer, make it visible and place it at the origin, unparented.
    HRESULT PlaceGraph();
    // The part of Recycle every graph-based kind shares: the base part, the graph taken out of its
    // layers and dropped; E_FAIL when a layer or the parent did not hold it.
    HRESULT RecycleGraph();
    XTransform* GetTransformNode() const;
    // Child i follows the node it hangs under (or the instance) again.
    void UpdateChildMatrix(uint32_t uChildIndex);

    QelPtr<XGroup> m_pGraphRoot;

private:
    HRESULT SetGraphComponent(Component eComponent, const XVector3f& value, bool bForce);
    HRESULT ApplyTransform();
    HRESULT MoveInLayers(const char* pszLayers, bool bToFront, uint32_t uOrder);
    uint32_t GetRotateOrder() const;
    XContainer* FindByName(const char* pszName);
    // The gathered world matrix of child i's proxy, filtered by the inherit flags; false for a
    // child attached to the instance itself.
    bool GetAttachMatrix(uint32_t uChildIndex, XMatrix43f& out);
    void EraseChild(uint32_t uChildIndex);

    // Parallel to m_children; null for a child attached to the instance itself.
    std::vector<QelPtr<IXScene>> m_Scenes;
    std::vector<QelPtr<XProxy>> m_Proxies;
    std::vector<QelPtr<XInteriorNode>> m_AttachNodes;
    bool m_bLocalValid = true;

    // One gather action for every graph-based instance, made when first needed and released
    // with the last instance.
    static inline IXGatherSceneAction* c_pGatherAction = nullptr;
    static inline uint32_t c_uLiveCount = 0;
};

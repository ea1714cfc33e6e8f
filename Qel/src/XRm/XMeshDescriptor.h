#pragma once
// The descriptor of a mesh resource: what every placement of one mesh shares. Its graph set holds
// the scene graph and, beside it, the animation objects (a skeletal clip library, or a paper clip
// library for flip-book meshes, and the animation info); GraphRootNode is the graph's root inside
// the set. Flags shape each instance: 0x0001 own colour set, 0x0002 skin control, 0x0008 lighting,
// 0x0010 view-plane-aligned root transform; other bits are kept as they are.
//
// Stored form: "ResourceId", "SectionId", "GraphSet", "Flags", "SceneIndex" (-1), the init
// callback's "InitCallbackNameIndex", "AnimInfo", "ExpandedAnimInfo", "GraphRootNode". A paper mesh
// (paper library complete) is written without its skeletal data: its graph set without the clip
// library, null "AnimInfo" and "GraphRootNode"; the live descriptor keeps all of it. An object of
// another class where an anim info or the root node belongs fails the read.
//
// Instances are XMeshInstance objects of one pool shared by all mesh descriptors.

#include "XRm/IXReplaceableDescriptor.h"
#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/IXAnimation.h"
#include "XS/IXGraphSet.h"

#include "XBase/QelPtr.h"

class XAnimInfo;
class XExpandedAnimInfo;
class XNode;

inline constexpr GUID CLSID_XMeshDescriptor = QelMakeGuid("{A8E8B2DB-0AC3-4BF0-A476-96F47CF924D2}");

class XMeshDescriptor : public XBaseResourceDescriptor, public IXReplaceableDescriptor
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kMeshFlagsOwnColour = 0x0001;
    static constexpr uint16_t kMeshFlagsSkinControl = 0x0002;
    static constexpr uint16_t kMeshFlagsLighting = 0x0008;
    static constexpr uint16_t kMeshFlagsViewPlaneAlign = 0x0010;

    // The init callback as bundles register it (stored untyped by the manager).
    using InitCallback = HRESULT (*)(IXGraphSet* pGraphSet);

    XMeshDescriptor();

    QEL_BEGIN_INTERFACE_MAP(XMeshDescriptor)
        QEL_INTERFACE_ENTRY(IXReplaceableDescriptor)
        QEL_INTERFACE_ENTRY_CHAIN(XBaseResourceDescriptor)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return XBaseResourceDescriptor::AddRef(); }
    uint32_t Release() override { return XBaseResourceDescriptor::Release(); }

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Takes over a registered mesh descriptor's callback and finds the animation objects and the
    // root node in its own graph set; E_FAIL (reported) when the set holds no node.
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_Mesh; }
    const char* GetTypeName() override { return "Mesh"; }
    // E_FAIL (reported) when loaded already; resolves the init callback by its index.
    HRESULT Load() override;
    // Runs the init callback: its failure comes back, any other answer is S_OK.
    HRESULT PostLoad() override;
    // Drops the graph set, the root node, the anim infos and the paper library.
    HRESULT Unload() override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;
    // Live instances take the new descriptor's graph and clip library, through an instance of the
    // new descriptor's pool; this descriptor takes the new content once. E_FAIL when a live
    // instance could not be rebuilt (the pool was full; reported) or the descriptor is no mesh.
    HRESULT ReplaceWith(IXBaseResourceDescriptor* pNewDescriptor) override;
    // Turns AnimInfo into an ExpandedAnimInfo (when there is none) and sets the placement flag.
    virtual void SetHasAnimatedPlacement(bool bValue);

    // The graph set's first clip library and the paper library; null when there is none. No
    // reference added.
    IXAnimClipLibrary* GetAnimClipLibrary();
    IXPaperClipLibrary* GetPaperClipLibrary() const { return m_pPaperClipLibrary; }
    uint32_t GetNumAnims();
    // The paper clip of that name; -1 (reported unless the name is empty) for none.
    int32_t GetAnimIndex(const char* pszName);
    HRESULT GetAnimDuration(const char* pszName, float* pfSeconds);
    // E_FAIL (reported) for an index beyond the clips.
    HRESULT GetAnimDuration(uint32_t uIndex, float* pfSeconds);
    HRESULT GetAnimName(uint32_t uIndex, XString* pName);
    bool GetLighting() const { return (m_Flags & kMeshFlagsLighting) != 0; }
    bool HasAnimatedAlpha() const;
    bool HasAnimatedColor() const;
    bool HasAnimatedPlacement() const;

    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t uFlags) { m_Flags = uFlags; }
    IXGraphSet* GetGraphSet() const { return m_pGraphSet; }
    void SetGraphSet(IXGraphSet* pGraphSet) { m_pGraphSet = pGraphSet; }
    XNode* GetGraphRootNode() const { return m_pGraphRootNode; }
    void SetGraphRootNode(XNode* pNode);
    XAnimInfo* GetAnimInfo() const { return m_pAnimInfo; }
    void SetAnimInfo(XAnimInfo* pInfo);
    XExpandedAnimInfo* GetExpandedAnimInfo() const { return m_pExpandedAnimInfo; }
    void SetExpandedAnimInfo(XExpandedAnimInfo* pInfo);
    int32_t GetInitCallbackNameIndex() const { return m_InitCallbackNameIndex; }
    void SetInitCallbackNameIndex(int32_t nIndex) { m_InitCallbackNameIndex = nIndex; }
    InitCallback GetInitCallback() const { return m_pfnInitCallback; }
    void SetInitCallback(InitCallback pfnCallback) { m_pfnInitCallback = pfnCallback; }
    // Looks the animation objects up in the graph set: the expanded anim info (its presence drops
    // AnimInfo), else the anim info; then the paper library.
    void FindAnimationObjects();
    void FindPaperClipLibrary();

    // The class's pool and its operations for the manager.
    static const XGraphicalResourceManager::DescriptorPool* GetPoolOperations();
    static uint16_t GetNumAllocatedInstances();
    static uint32_t GetLiveCount() { return c_uLiveCount; }

protected:
    ~XMeshDescriptor() override;

private:
    // The graph set's first item that is an object of class T (or derived), or null.
    template <class T>
    QelPtr<T> FindInGraphSet() const;
    // The graph set's first item answering the interface, with a reference; null for none.
    template <class I>
    QelPtr<I> FindInterfaceInGraphSet(const GUID& iid) const;

    // The graph set as a paper mesh writes it: without its clip library.
    IXGraphSet* StrippedGraphSet();

    uint16_t m_Flags = 0;
    QelPtr<IXGraphSet> m_pGraphSet;
    InitCallback m_pfnInitCallback = nullptr;
    int32_t m_InitCallbackNameIndex = -1;
    QelPtr<XNode> m_pGraphRootNode;
    QelPtr<XAnimInfo> m_pAnimInfo;
    QelPtr<XExpandedAnimInfo> m_pExpandedAnimInfo;
    QelPtr<IXPaperClipLibrary> m_pPaperClipLibrary;
    QelPtr<IXGraphSet> m_pStrippedGraphSet;
    const IXGraphSet* m_pStrippedFrom = nullptr;
    uint32_t m_uStrippedFromCount = 0;

    static inline uint32_t c_uLiveCount = 0;
};

#pragma once
// Lists, in tree order, the nodes of a bundler project that belong to one bundle and are active
// in one SKU: applied to the project's root, it visits every XBundleNode (and, through the root
// action's standard traversal, the children of every other interior node) and collects each node
// whose BundleIndex is the wanted one and whose ActiveFlag entry for the SKU is set. Children are
// visited whether or not their node matches, so the list is in depth-first pre-order.
//
// The list is one class-wide list of plain pointers that every Apply empties first: the nodes
// stay owned by their tree, and applications must not overlap. Main thread only.

#include "XRm/XBundleNode.h"

#include "XCtr/XAction.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_XCollectBundleNodesAction = QelMakeGuid("{955EC98F-7558-42AA-A55A-D9EA60319B45}");
inline constexpr GUID IID_IXCollectBundleNodesAction = QelMakeGuid("{3C1D7A52-9E4B-4F08-8B6E-2A75D1C0E934}");

class IXCollectBundleNodesAction : public IXAction
{
public:
    virtual void SetBundleIndex(int32_t nIndex) = 0;
    virtual int32_t GetBundleIndex() = 0;
    virtual void SetSkuIndex(uint32_t uSku) = 0;
    // A copy of the nodes the last Apply collected.
    virtual void GetNodes(std::vector<XBundleNode*>& nodes) = 0;
};

class XCollectBundleNodesAction : public QelActionImpl<IXCollectBundleNodesAction>
{
    XACTION_DECLARE_CLASS()

public:
    static constexpr uint32_t kNoSku = 0xFFFFFFFF;

    XCollectBundleNodesAction();

    QEL_BEGIN_INTERFACE_MAP(XCollectBundleNodesAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXCollectBundleNodesAction)
    QEL_END_INTERFACE_MAP()

    // Without a SKU the walk would read every node's flags at index -1: the check
    // "pCollectAction->m_uSkuIndex != -1" is reported, the list emptied and E_FAIL answered
    // without walking.
    HRESULT Apply(XContainer* pContainer) override;
    // Empties the list.
    HRESULT BeginApply(XContainer* pContainer) override;

    void SetBundleIndex(int32_t nIndex) override { m_nBundleIndex = nIndex; }
    int32_t GetBundleIndex() override { return m_nBundleIndex; }
    void SetSkuIndex(uint32_t uSku) override { m_uSkuIndex = uSku; }
    void GetNodes(std::vector<XBundleNode*>& nodes) override { nodes = c_Nodes; }

    // Hands the method list "XCollectBundleNodesAction_Methods" to the component registry.
    static void RegisterMethods();
    // The method for XBundleNode and the classes derived from it.
    static HRESULT CollectNode(XActionBase* pAction, XContainer* pContainer);

protected:
    ~XCollectBundleNodesAction() override = default;

private:

    static inline std::vector<XBundleNode*> c_Nodes;

    int32_t m_nBundleIndex = 0;
    uint32_t m_uSkuIndex = kNoSku;
};

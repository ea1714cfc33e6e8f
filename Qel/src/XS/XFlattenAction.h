#pragma once
// Simplifies a scene graph in two ways, chosen by option bits: bit 1 bakes the matrix cores into
// the geometry below them (positions through the accumulated matrix, normals, binormals and
// tangents through its inverse transpose, not renormalised) and drops the cores it baked; bit 0
// dissolves nested interior nodes, hoisting their children to the nearest node that must stay
// (a group with a core, a bin selector or modifier, a platform selector, or the root). With both
// bits a baking pass runs first, then the dissolving one.
//
// What has to change is replaced by a changed copy, so that parts the graph shares stay as they
// were: new vertex sets, shallow copies of shapes, geometry sets and interior nodes (a clone
// action in mode 0, made anew at every BeginApply). The root, and interior nodes that need no
// copy, are edited in place. A core carrying the animated flag (0x08), or whose group carries
// it, stays, and nothing below it is transformed. Nodes collected for a node that was itself
// copied go to that node, not to its copy.
//
// Positions and directions are carried only when the matrix differs from the identity by more
// than 0.00001 in some element. Vertex sets other than the 3-float kinds cannot be baked: such a
// set fails the application (E_FAIL, reported) when it would have to be carried through a matrix,
// so that no core is dropped whose geometry did not take it over.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix43.h"

#include <vector>

class IXCloneAction;
class XInteriorNode;
class XNode;

inline constexpr GUID CLSID_XFlattenAction = QelMakeGuid("{99731217-514A-45D9-A79A-5748EB5138C0}");
inline constexpr GUID IID_IXFlattenAction = QelMakeGuid("{13665415-52C6-436A-91BC-56A5D92CD4D1}");

class IXFlattenAction : public IXGraphFilterAction
{
public:
    enum : uint32_t
    {
        kDissolveInteriorNodes = 0x01,
        kBakeTransforms = 0x02,
    };
    virtual HRESULT SetFlattenOptions(uint32_t uOptions) = 0;
    virtual uint32_t GetFlattenOptions() = 0;
};

class XFlattenAction : public QelGraphFilterActionImpl<IXFlattenAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XFlattenAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXFlattenAction)
    QEL_END_INTERFACE_MAP()

    XFlattenAction();

    // With both option bits, a baking pass and then the full one; else one pass.
    HRESULT Apply(XContainer* pRoot) override;
    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    HRESULT SetFlattenOptions(uint32_t uOptions) override;
    uint32_t GetFlattenOptions() override { return m_uOptions; }

protected:
    ~XFlattenAction() override;

private:
    static HRESULT InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GroupMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CoreMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT MatrixMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SlGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT UnsupportedSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Coord3fMethod(XActionBase* pAction, XContainer* pContainer);
    template <class Set>
    static HRESULT Direction3fMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SelectorMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterFlattenMethods();

    struct MoveEntry
    {
        QelPtr<XInteriorNode> pTarget;
        std::vector<QelPtr<XNode>> collected;
    };

    // The children of pNode, dissolving them into the top move-stack entry when bCollapse.
    HRESULT ProcessChildren(XInteriorNode* pNode, bool bCollapse);
    // pNode's children with an entry of its own on the move stack, which it receives at the end.
    HRESULT ProcessChildrenCollecting(XInteriorNode* pNode);
    void PushTarget(XInteriorNode* pTarget);
    void Collect(XNode* pNode);
    void PopTarget();
    // The replacement the visit of pContainer produced (null for none); pContainer may be null.
    HRESULT Visit(XContainer* pContainer, QelPtr<XContainer>& replacement);
    // A copy of pContainer sharing everything it refers to; null when it cannot be made.
    QelPtr<XContainer> ShallowCopy(XContainer* pContainer);
    bool MatrixIsIdentity() const;
    void SetMatrix(const XMatrix43f& matrix);

    XMatrix43f m_Matrix = XMatrix43f::Identity;
    XMatrix3f m_NormalMatrix;
    uint32_t m_uOptions = 0;
    bool m_bChildRemoved = false;
    bool m_bRemoveCore = false;
    QelPtr<XContainer> m_pReplacement;
    std::vector<MoveEntry> m_MoveStack;
    QelPtr<IXCloneAction> m_pClone;
    bool m_bFirst = false;
};

// Hands "XFlattenAction_Methods" to the component registry; once, before the engine starts.
void RegisterFlattenMethods();

#pragma once
// Stores bounding volumes in a graph: every shape and interior node it reaches gets its bounding
// sphere (Bounds), interior nodes and geometry sets their box (BoundBox). Spheres are combined up
// the graph and carried through matrix cores, so a node's sphere is in its parent's coordinates.
// Beside them the action grows a total box of all geometry met, in the coordinates of the root it
// was applied to.
//
// What it stores is kept as it always was, odd cases included: an interior node's box is the
// total box accumulated so far in the application (not its subtree's); an interleaved geometry
// set always stores the box of +-10000 and touches nothing else; a programmable-shader stream of
// positions starts from a box of six zeros (the origin is always inside), in the geometry's
// coordinates for quantised positions and the root's for float ones, and the set's own BoundBox
// is not written; a hidden group keeps the bounds it had.

#include "XCtr/IXGraphFilterAction.h"

#include "XMath/XBound.h"
#include "XMath/XMatrix43.h"

class XGroup;
class XInteriorNode;
class XPsShape;
class XPsVertexDataSet;

inline constexpr GUID CLSID_XBoundAction = QelMakeGuid("{E485FC77-D29A-4FEB-A712-3A9DF45662AC}");
inline constexpr GUID IID_IXBoundAction = QelMakeGuid("{0F6B2D93-5A1E-4C7B-8E24-96D3B1A7C058}");

class IXBoundAction : public IXGraphFilterAction
{
public:
    virtual const XBoundSphere* GetBoundSphere() = 0;
    virtual const XBoundBox* GetBoundBox() = 0;
    virtual const XBoundBox* GetTotalBox() = 0;
    // Current sphere := sphere carried through the matrix; 0.
    virtual HRESULT TransformBoundSphere(const XBoundSphere& sphere, const XMatrix43f& matrix) = 0;
    // Current sphere := sphere, current box := its box (empty for an empty sphere); 0.
    virtual HRESULT SetBoundSphere(const XBoundSphere& sphere) = 0;
    // Current box := box, current sphere := its sphere (an empty box keeps the centre); 0.
    virtual HRESULT SetBoundBox(const XBoundBox& box) = 0;
    // The total box grows by the box's extremes; an inverted box other than the empty one is
    // reported ("pBox->m_Min.x <= pBox->m_Max.x" ...); 0.
    virtual HRESULT GrowTotalBox(const XBoundBox& box) = 0;
    // From the node being visited to the root's coordinates.
    virtual const XMatrix43f* GetMatrix() = 0;
    // Current matrix := a point through the matrix first, then through the current one; 0.
    virtual HRESULT MultiplyMatrix(const XMatrix43f& matrix) = 0;
    virtual HRESULT SetMatrix(const XMatrix43f& matrix) = 0;
};

class XBoundAction : public QelGraphFilterActionImpl<IXBoundAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XBoundAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXBoundAction)
    QEL_END_INTERFACE_MAP()

    XBoundAction();

    // Empty sphere and boxes, the identity matrix, unit dequantisation scale.
    HRESULT BeginApply(XContainer* pRoot) override;

    const XBoundSphere* GetBoundSphere() override { return &m_Sphere; }
    const XBoundBox* GetBoundBox() override { return &m_Box; }
    const XBoundBox* GetTotalBox() override { return &m_TotalBox; }
    HRESULT TransformBoundSphere(const XBoundSphere& sphere, const XMatrix43f& matrix) override;
    HRESULT SetBoundSphere(const XBoundSphere& sphere) override;
    HRESULT SetBoundBox(const XBoundBox& box) override;
    HRESULT GrowTotalBox(const XBoundBox& box) override;
    const XMatrix43f* GetMatrix() override { return &m_Matrix; }
    HRESULT MultiplyMatrix(const XMatrix43f& matrix) override;
    HRESULT SetMatrix(const XMatrix43f& matrix) override;

protected:
    ~XBoundAction() override = default;

private:
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT FixedBoxMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Coord3sScaledMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Coord3sFixedPointMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Coord3fMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Coord4fMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT DequantisationMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT BatchesMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PositionStreamsMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT BatchGeometryMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GroupMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkeletonRootMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CoreMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT MatrixMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterBoundMethods();

    // The union of the children's spheres stored in the node; a failing child's result.
    HRESULT BoundInteriorNode(XInteriorNode* pNode);
    HRESULT BoundGroup(XGroup* pGroup);
    // The box of a quantised or float position stream.
    void BoundPositionStream(const XPsVertexDataSet* pStream, XBoundBox& box) const;

    XBoundSphere m_Sphere;
    XBoundBox m_Box;
    XBoundBox m_TotalBox;
    XMatrix43f m_Matrix;
    XVector3f m_DequantisationScale;
    // The last programmable-shader shape entered in this application (not held).
    XPsShape* m_pCurrentShape;
};

// Hands "XBoundAction_Methods" to the component registry; once, before the engine starts.
void RegisterBoundMethods();

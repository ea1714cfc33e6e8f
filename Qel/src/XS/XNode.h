#pragma once
// The base of every scene-graph node: its bounding volumes, how the bound action keeps them, and
// its name. Nodes hold data only; what a traversal does with a node is the business of the
// action's dispatch table, never a virtual operation of the node.

#include "XS/UpdateMode.h"

#include "XCtr/XContainer.h"

#include "XMath/XBound.h"

inline constexpr GUID CLSID_XNode = QelMakeGuid("{BF1E8B2B-025D-4EB2-B937-05575E5771D3}");

class XNode : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The Name field.
    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }

    // Including the children; a negative radius is the empty sphere.
    const XBoundSphere& GetBounds() const { return m_Bounds; }
    void SetBounds(const XBoundSphere& bounds) { m_Bounds = bounds; }
    // Empty while its maximum lies below its minimum.
    const XBoundBox& GetBoundBox() const { return m_BoundBox; }
    void SetBoundBox(const XBoundBox& box) { m_BoundBox = box; }
    UpdateMode GetBoundMode() const { return static_cast<UpdateMode>(m_BoundMode); }
    void SetBoundMode(UpdateMode eMode) { m_BoundMode = eMode; }

protected:
    ~XNode() override = default;

    XBoundSphere m_Bounds;
    XBoundBox m_BoundBox;
    uint32_t m_BoundMode;
    XString m_Name;

private:
    static const XFieldRecord c_fields[];
};

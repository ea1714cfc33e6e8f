#pragma once
// A flattened k-d tree that culls its group's children, made by the tree-cull tools and used as
// the core of an XGroup. Entry i of every array belongs to tree node i: its box (Min, Max), the
// run of the group's children it holds (ShapeIndex, ShapeCount), the node that follows when it is
// outside (NextOutside), its split value and axis (Splits, Axes), and its potentially-visible-set
// bytes (PVS). Only the tools fill and walk the arrays; they are reached through their fields.

#include "XS/XCore.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XTreeCullNode = QelMakeGuid("{A5F81B33-CBBC-49EE-8476-FCB5EF95A26C}");

class XTreeCullNode : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTreeCullNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XTreeCullNode() override;

    QelArray* m_Min;
    QelArray* m_Max;
    QelArray* m_ShapeIndex;
    QelArray* m_ShapeCount;
    QelArray* m_NextOutside;
    QelArray* m_Splits;
    QelArray* m_Axes;
    QelArray* m_PVS;

private:
    static const XFieldRecord c_fields[];
};

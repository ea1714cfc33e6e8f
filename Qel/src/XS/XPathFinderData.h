#pragma once
// A navigation graph exported with a level. NodePosition, NodeDirection, NodeCost, EdgeIndexBase
// and EdgeCount hold one entry per node, EdgeTargets and EdgeCost one per edge: a node's edges
// are the EdgeCount entries from its EdgeIndexBase, and an edge target is a node's position in
// the node arrays, as the exporting tools filled them. The arrays are reached through their fields.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XPathFinderData = QelMakeGuid("{C1208DDC-8144-4955-A440-2113257B10C5}");

class XPathFinderData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPathFinderData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XPathFinderData() override;

    QelArray* m_NodePosition;
    QelArray* m_NodeDirection;
    QelArray* m_NodeCost;
    QelArray* m_EdgeIndexBase;
    QelArray* m_EdgeCount;
    QelArray* m_EdgeTargets;
    QelArray* m_EdgeCost;

private:
    static const XFieldRecord c_fields[];
};

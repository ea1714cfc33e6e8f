#pragma once
// A node with an ordered list of children. Traversals visit them from index 0 upward.

#include "XS/XNode.h"

inline constexpr GUID CLSID_XInteriorNode = QelMakeGuid("{8BE307A9-B705-4753-9D80-55F01B2122F8}");

class XInteriorNode : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XInteriorNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetChildCount() const;
    // Null beyond the list, with a report.
    XNode* GetChild(uint32_t n) const;
    // Each child is held by one reference per place in the list.
    void AppendChild(XNode* pChild);
    void SetChild(uint32_t n, XNode* pChild);

protected:
    ~XInteriorNode() override;

    QelArray* m_Children;

private:
    static const XFieldRecord c_fields[];
};

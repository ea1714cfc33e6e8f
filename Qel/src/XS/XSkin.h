#pragma once
// A node that ties its sub-graph to a skeleton: either an XSkeleton or the root of a hierarchy of
// XBone nodes. Traversals visit the skeleton before the children (the standard XSkin method).

#include "XS/XInteriorNode.h"

#include <cstdint>

inline constexpr GUID CLSID_XSkin = QelMakeGuid("{428C389D-F4F7-41BD-AA94-359EAD62DF6E}");

class XSkin : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSkin(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // No reference for the caller.
    XNode* GetSkeleton() const;
    // References the new skeleton before it releases the old one.
    void SetSkeleton(XNode* pSkeleton);
    uint8_t GetVisible() const { return m_Visible; }
    void SetVisible(uint8_t uVisible) { m_Visible = uVisible; }

protected:
    ~XSkin() override;

    XContainer* m_Skeleton;
    uint8_t m_Visible;

private:
    static const XFieldRecord c_fields[];
};

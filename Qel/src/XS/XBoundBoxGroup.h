#pragma once
// A group with a fixed box size, exported with a level. Traversals treat it as a plain group.

#include "XS/XGroup.h"

#include "XMath/XVector3.h"

inline constexpr GUID CLSID_XBoundBoxGroup = QelMakeGuid("{930B9E29-91DD-42B9-8C35-DD3E646A9BC4}");

class XBoundBoxGroup : public XGroup
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBoundBoxGroup(XContainerClass& cls = c_class) : XGroup(cls), m_Dimensions{0.0f, 0.0f, 0.0f} {}
    static HRESULT Setup(QelClass* pClass);

    const XVector3f& GetDimensions() const { return m_Dimensions; }
    void SetDimensions(const XVector3f& dimensions) { m_Dimensions = dimensions; }

protected:
    ~XBoundBoxGroup() override = default;

    XVector3f m_Dimensions;

private:
    static const XFieldRecord c_fields[];
};

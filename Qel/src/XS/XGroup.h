#pragma once
// A node with children and an optional core. Without a core a traversal visits the children in
// order; with one, the group becomes the action's current group and the handler of the core's
// class decides which children are visited.

#include "XS/XCore.h"
#include "XS/XInteriorNode.h"

inline constexpr GUID CLSID_XGroup = QelMakeGuid("{DED0CDAE-4DB7-42E2-84A7-8BC056730BA7}");

class XGroup : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XGroup(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XCore* GetCore() const { return static_cast<XCore*>(m_Core); }
    void SetCore(XCore* pCore);
    // Read as a signed byte, 0 or below hides the group from the cull-and-sort action.
    uint8_t GetVisible() const { return m_Visible; }
    void SetVisible(uint8_t uVisible) { m_Visible = uVisible; }

protected:
    ~XGroup() override;

    XContainer* m_Core;
    uint8_t m_Visible;

private:
    static const XFieldRecord c_fields[];
};

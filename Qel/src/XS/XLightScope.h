#pragma once
// The core of a group that names the lights lighting the group's children. The cull-and-sort
// traversal makes the scope current while it visits the group's children; the draw marks the
// shader lights the scope lists as in scope (MarkInScope).
//
// A scope holds a reference to its group, and the group holds the scope as its core: the two
// keep each other alive until whoever made them calls Disconnect, which lets the group and the
// lights go. Archives keep both references.

#include "XS/XCore.h"

#include "XCtr/QelArray.h"

#include <cstdint>

class XGroup;
class XPsLight;

inline constexpr GUID CLSID_XLightScope = QelMakeGuid("{E2C2CED7-C0A6-48B3-8E2F-596B71FC96E4}");

class XLightScope : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLightScope(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetLightCount() const { return m_Lights->GetCount(); }
    // Null beyond the list, with a report.
    XContainer* GetLight(uint32_t n) const;
    // Each light is held by one reference per place in the list.
    void AppendLight(XContainer* pLight);
    void ClearLights();

    XGroup* GetGroupNode() const;
    void SetGroupNode(XGroup* pGroup);

    // Releases the group and every light, so that the scope and its group can go.
    void Disconnect();

    // The draw's marking: clears InScope on the nDrawn lights the draw lights with, then sets it
    // on every XPsLight the scope lists; other entries are left alone.
    void MarkInScope(XPsLight* const* ppDrawn, uint32_t nDrawn) const;

protected:
    ~XLightScope() override;

    QelArray* m_Lights;
    XContainer* m_GroupNode;

private:
    static const XFieldRecord c_fields[];
};

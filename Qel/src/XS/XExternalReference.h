#pragma once
// A named reference to a container that lives elsewhere: ResourceName names it, ResolvedTarget
// holds it once someone has resolved the name (the tools fill both when they move a texture's
// image out of a graph, and may drop the target to keep the name only). The standard traversal
// visits the target when there is one.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XExternalReference = QelMakeGuid("{C3F194F2-F890-4ED9-AC21-3FCB02FA051D}");

class XExternalReference : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExternalReference(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetResourceName() const { return m_ResourceName; }
    void SetResourceName(const XString& name) { m_ResourceName = name; }
    XContainer* GetResolvedTarget() const { return m_ResolvedTarget; }
    void SetResolvedTarget(XContainer* pTarget);

protected:
    ~XExternalReference() override;

    XString m_ResourceName;
    XContainer* m_ResolvedTarget;

private:
    static const XFieldRecord c_fields[];
};

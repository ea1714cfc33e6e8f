#pragma once
// A core that lets a traversal visit one child of its group, the one at SelectedChild; an index
// beyond the children visits none.

#include "XS/XCore.h"

inline constexpr GUID CLSID_XChildSelector = QelMakeGuid("{8E446EEA-06D9-4573-ABD0-99632618C817}");

class XChildSelector : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XChildSelector(XContainerClass& cls = c_class) : XCore(cls), m_SelectedChild(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetSelectedChild() const { return m_SelectedChild; }
    void SetSelectedChild(uint32_t uChild) { m_SelectedChild = uChild; }

protected:
    ~XChildSelector() override = default;

    uint32_t m_SelectedChild;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// A core that applies its Matrix to the traversal's current transform while the group's children
// are visited. Flags is stored and archived only.
//
// The transform forms below it rebuild Matrix from their components when the run-time changed
// bit is set (XContainer::IsChanged); an object read from an archive keeps the Matrix stored with
// it, so a successful Read clears the bit.

#include "XS/XCore.h"

#include "XMath/XMatrix43.h"

inline constexpr GUID CLSID_XMatrix = QelMakeGuid("{51672D19-B40A-4E08-B836-72A4CC51A649}");

class XMatrix : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMatrix(XContainerClass& cls = c_class) : XCore(cls), m_Matrix(XMatrix43f::Identity), m_Flags(0) {}
    static HRESULT Setup(QelClass* pClass);

    HRESULT Read(IXObjectInputStream* pStream) override;

    const XMatrix43f& GetMatrix() const { return m_Matrix; }
    // Leaves the changed bit alone.
    void SetMatrix(const XMatrix43f& matrix) { m_Matrix = matrix; }
    uint32_t GetMatrixFlags() const { return m_Flags; }
    void SetMatrixFlags(uint32_t uFlags) { m_Flags = uFlags; }

protected:
    ~XMatrix() override = default;

    XMatrix43f m_Matrix;
    uint32_t m_Flags;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// A matrix core with a rotation quaternion beside it. The quaternion-changed byte is 1 after
// construction and after SetQuat; nothing rebuilds Matrix from Quat, the core acts through its
// Matrix alone.

#include "XS/XMatrix.h"

#include "XMath/XQuat.h"

inline constexpr GUID CLSID_XQuatTransform = QelMakeGuid("{9CCAF022-4453-4B46-BA87-B5D6312941D8}");

class XQuatTransform : public XMatrix
{
    XCTR_DECLARE_CLASS()

public:
    explicit XQuatTransform(XContainerClass& cls = c_class) : XMatrix(cls), m_Quat{0.0f, 0.0f, 1.0f, 0.0f}, m_bQuatChanged(1) {}
    static HRESULT Setup(QelClass* pClass);

    const XQuat& GetQuat() const { return m_Quat; }
    void SetQuat(const XQuat& quat)
    {
        m_Quat = quat;
        m_bQuatChanged = 1;
    }
    uint8_t GetQuatChanged() const { return m_bQuatChanged; }
    void SetQuatChanged(uint8_t bChanged) { m_bQuatChanged = bChanged; }

protected:
    ~XQuatTransform() override = default;

    XQuat m_Quat;
    uint8_t m_bQuatChanged;

private:
    static const XFieldRecord c_fields[];
    static void SetQuatField(XContainer* pCtr, const void* pValue);
};

#pragma once
// One key-frame curve as stored: clip channels and the curve fields of particle modules and
// emissions. KeyArray holds six floats per key (time, value, in-tangent x and y, out-tangent x
// and y); a trailing part of fewer than six floats is no key. A new channel's infinities are
// kInfinityInvalid, which the evaluator reports.

#include "media/XAnimCurve.h"

#include "XCtr/XContainer.h"
#include "XCtr/XFieldRecord.h"

#include <cstdint>

inline constexpr GUID CLSID_XAnimChannel = QelMakeGuid("{A30A4D28-1B58-4E94-BA56-116B8FE56C60}");

class XAnimChannel : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAnimChannel(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetMustContribute() const { return m_MustContribute; }
    void SetMustContribute(bool b) { m_MustContribute = b; }
    bool GetIsWeighted() const { return m_IsWeighted; }
    void SetIsWeighted(bool b) { m_IsWeighted = b; }
    bool GetIsStatic() const { return m_IsStatic; }
    void SetIsStatic(bool b) { m_IsStatic = b; }
    bool GetIsLinear() const { return m_IsLinear; }
    void SetIsLinear(bool b) { m_IsLinear = b; }
    uint32_t GetPreInfinity() const { return m_PreInfinity; }
    void SetPreInfinity(uint32_t e) { m_PreInfinity = e; }
    uint32_t GetPostInfinity() const { return m_PostInfinity; }
    void SetPostInfinity(uint32_t e) { m_PostInfinity = e; }

    uint32_t GetKeyArrayCount() const;
    const float* GetKeyArray() const;
    float* EditKeyArray(uint32_t nCount);

    // The run-time curve: flag bits from the four booleans, both infinities (one beyond the three
    // bits counts as kInfinityInvalid) and the whole keys of KeyArray. The attribute index is the
    // caller's and stays as it is.
    void ToCurve(XAnimCurve& curve) const;
    // The exact reverse: channel -> curve -> channel gives back the same bits.
    void FromCurve(const XAnimCurve& curve);

protected:
    ~XAnimChannel() override;

    bool m_MustContribute;
    bool m_IsWeighted;
    bool m_IsStatic;
    bool m_IsLinear;
    uint32_t m_PreInfinity;
    uint32_t m_PostInfinity;
    QelArray* m_KeyArray;

private:
    static const XFieldRecord c_fields[];
};

// The names of InfinityType's values, for the text archives.
extern const XFieldTypeParams kInfinityTypeParams;

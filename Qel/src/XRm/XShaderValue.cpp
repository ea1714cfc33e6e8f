/*
 * Passes each setting on to every held value of matching width, whether it is a uniform or an
 * attribute's data.
 */
#include "XRm/XShaderValue.h"

#include "XS/XData.h"
#include "XS/XUniform.h"

void XShaderValue::SetValue(float fValue)
{
    // Each value is tested by itself, so one list may mix uniforms and data; a value that fits
    // neither class is passed over.
    for (const QelPtr<XContainer>& pValue : m_Values) {
        if (auto* pUniform = QelDynamicCast<XUniformFloat>(static_cast<XContainer*>(pValue)))
            pUniform->SetValue(fValue);
        else if (auto* pData = QelDynamicCast<XDataFloat>(static_cast<XContainer*>(pValue)))
            pData->SetValue(fValue);
    }
}

void XShaderValue::SetValue(float x, float y, float z, float w)
{
    const XVector4f value{x, y, z, w};
    for (const QelPtr<XContainer>& pValue : m_Values) {
        if (auto* pUniform = QelDynamicCast<XUniformVector4f>(static_cast<XContainer*>(pValue)))
            pUniform->SetValue(value);
        else if (auto* pData = QelDynamicCast<XDataVector4f>(static_cast<XContainer*>(pValue)))
            pData->SetValue(value);
    }
}

// Accepts the same two classes as the one-float setter, so the two must change together.
bool XShaderValue::IsFloat(XContainer* pValue)
{
    return QelDynamicCast<XUniformFloat>(pValue) || QelDynamicCast<XDataFloat>(pValue);
}

bool XShaderValue::IsVector(XContainer* pValue)
{
    return QelDynamicCast<XUniformVector4f>(pValue) || QelDynamicCast<XDataVector4f>(pValue);
}

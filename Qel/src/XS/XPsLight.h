#pragma once
// The light of the programmable pipeline: one compact record of colour, intensity, attenuation
// and spot parameters. The cull-and-sort traversal copies the transform in force into
// CapturedTransform when it meets the light, and the draw of a light scope marks the lights it
// lists as InScope; neither is ever archived. A Cutoff of -1 is the renderer's to read.

#include "XS/XNode.h"

#include "XMath/XColor.h"
#include "XMath/XMatrix4.h"

inline constexpr GUID CLSID_XPsLight = QelMakeGuid("{8457058F-3B12-46AA-B019-47575936CC19}");

class XPsLight : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { m_Enable = bEnable; }
    const XMatrix4f& GetCapturedTransform() const { return m_CapturedTransform; }
    void SetCapturedTransform(const XMatrix4f& matrix) { m_CapturedTransform = matrix; }
    bool GetInScope() const { return m_InScope; }
    void SetInScope(bool bInScope) { m_InScope = bInScope; }
    const XColor3f& GetColour() const { return m_Colour; }
    void SetColour(const XColor3f& colour) { m_Colour = colour; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float fIntensity) { m_Intensity = fIntensity; }
    bool GetIsDirectional() const { return m_isDirectional; }
    void SetIsDirectional(bool bDirectional) { m_isDirectional = bDirectional; }
    float GetConstantAttenuation() const { return m_ConstantAttenuation; }
    void SetConstantAttenuation(float f) { m_ConstantAttenuation = f; }
    float GetLinearAttenuation() const { return m_LinearAttenuation; }
    void SetLinearAttenuation(float f) { m_LinearAttenuation = f; }
    float GetQuadraticAttenuation() const { return m_QuadraticAttenuation; }
    void SetQuadraticAttenuation(float f) { m_QuadraticAttenuation = f; }
    float GetCutoff() const { return m_Cutoff; }
    void SetCutoff(float fCutoff) { m_Cutoff = fCutoff; }
    float GetExponent() const { return m_Exponent; }
    void SetExponent(float fExponent) { m_Exponent = fExponent; }

protected:
    ~XPsLight() override = default;

    bool m_Enable;
    XMatrix4f m_CapturedTransform;
    bool m_InScope;
    XColor3f m_Colour;
    float m_Intensity;
    bool m_isDirectional;
    float m_ConstantAttenuation;
    float m_LinearAttenuation;
    float m_QuadraticAttenuation;
    float m_Cutoff;
    float m_Exponent;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// Lights of the fixed-function pipeline: directional, point and spot lights with ambient, diffuse
// and specular colours. Their position and direction come from their place in the graph; what a
// light stores is its colours and, from the point light down, its range and attenuation. The
// spot light has two forms that describe the cone as OpenGL does (cut-off angle and exponent) and
// as Direct3D does (inner and outer angle with a fall-off), and the OpenGL form has a
// shadow-casting kind that keeps the parameters of its shadow map.
//
// Angles are stored as the data gives them. Older data carries Direction and Position values,
// which are read and dropped. CapturedTransform and the shadow light's handle and matrices belong
// to the renderer and are never archived.

#include "XS/XNode.h"

#include "XCtr/QelArray.h"

#include "XMath/XColor.h"
#include "XMath/XMatrix4.h"

#include <cstdint>

class XDataMatrix4f;
class XTextureStage;

inline constexpr GUID CLSID_XLight = QelMakeGuid("{F067D53F-C570-4ED5-BA90-70E3D9A52D6D}");
inline constexpr GUID CLSID_XDirectionalLight = QelMakeGuid("{B55FB36A-D16D-4CA2-9AB0-04347D45EC19}");
inline constexpr GUID CLSID_XPointLight = QelMakeGuid("{6A673B1F-2756-418C-B328-D3BC7713F32F}");
inline constexpr GUID CLSID_XSpotLight = QelMakeGuid("{9D5476FE-7B52-4F36-BC83-34AF5007E3E6}");
inline constexpr GUID CLSID_XOglSpotLight = QelMakeGuid("{BF5EDC40-8751-4AC2-960A-666D9758E5FD}");
inline constexpr GUID CLSID_XD3dSpotLight = QelMakeGuid("{EDB3D1D6-2054-4413-9A7F-7B8BF3FC5E64}");
inline constexpr GUID CLSID_XOglShadowSpotLight = QelMakeGuid("{0E84687C-5FF4-496C-9DDA-5C33DF07059B}");

class XLight : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { m_Enable = bEnable; }
    bool GetScoped() const { return m_Scoped; }
    void SetScoped(bool bScoped) { m_Scoped = bScoped; }
    const XColor3f& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const XColor3f& color) { m_AmbientColor = color; }
    const XColor3f& GetDiffuseColor() const { return m_DiffuseColor; }
    void SetDiffuseColor(const XColor3f& color) { m_DiffuseColor = color; }
    const XColor3f& GetSpecularColor() const { return m_SpecularColor; }
    void SetSpecularColor(const XColor3f& color) { m_SpecularColor = color; }
    const XMatrix4f& GetCapturedTransform() const { return m_CapturedTransform; }
    void SetCapturedTransform(const XMatrix4f& matrix) { m_CapturedTransform = matrix; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float fIntensity) { m_Intensity = fIntensity; }

protected:
    ~XLight() override = default;

    bool m_Enable;
    bool m_Scoped;
    XColor3f m_AmbientColor;
    XColor3f m_DiffuseColor;
    XColor3f m_SpecularColor;
    XMatrix4f m_CapturedTransform;
    float m_Intensity;

private:
    static const XFieldRecord c_fields[];
};

// Stores nothing of its own: its direction comes from the graph.
class XDirectionalLight : public XLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDirectionalLight(XContainerClass& cls = c_class) : XLight(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XDirectionalLight() override = default;

private:
    static const XFieldRecord c_fields[];
};

class XPointLight : public XLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPointLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetRange() const { return m_Range; }
    void SetRange(float fRange) { m_Range = fRange; }
    float GetConstantAttenuation() const { return m_ConstantAttenuation; }
    void SetConstantAttenuation(float f) { m_ConstantAttenuation = f; }
    float GetLinearAttenuation() const { return m_LinearAttenuation; }
    void SetLinearAttenuation(float f) { m_LinearAttenuation = f; }
    float GetQuadraticAttenuation() const { return m_QuadraticAttenuation; }
    void SetQuadraticAttenuation(float f) { m_QuadraticAttenuation = f; }

protected:
    ~XPointLight() override = default;

    float m_Range;
    float m_ConstantAttenuation;
    float m_LinearAttenuation;
    float m_QuadraticAttenuation;

private:
    static const XFieldRecord c_fields[];
};

// Stores nothing beyond the point light: its cone is its subclasses' business.
class XSpotLight : public XPointLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSpotLight(XContainerClass& cls = c_class) : XPointLight(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XSpotLight() override = default;

private:
    static const XFieldRecord c_fields[];
};

class XOglSpotLight : public XSpotLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XOglSpotLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetCutoff() const { return m_Cutoff; }
    void SetCutoff(float fCutoff) { m_Cutoff = fCutoff; }
    float GetExponent() const { return m_Exponent; }
    void SetExponent(float fExponent) { m_Exponent = fExponent; }

protected:
    ~XOglSpotLight() override = default;

    float m_Cutoff;
    float m_Exponent;

private:
    static const XFieldRecord c_fields[];
};

class XD3dSpotLight : public XSpotLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XD3dSpotLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetInner() const { return m_Inner; }
    void SetInner(float fInner) { m_Inner = fInner; }
    float GetFalloff() const { return m_Falloff; }
    void SetFalloff(float fFalloff) { m_Falloff = fFalloff; }
    float GetOuter() const { return m_Outer; }
    void SetOuter(float fOuter) { m_Outer = fOuter; }

protected:
    ~XD3dSpotLight() override = default;

    float m_Inner;
    float m_Falloff;
    float m_Outer;

private:
    static const XFieldRecord c_fields[];
};

// A spot light that casts shadows through a shadow map. Setting the map's width or height sets
// the changed bit, even to the size it has, so that whoever keeps a shadow buffer for the light
// makes it again; no other setter does.
class XOglShadowSpotLight : public XOglSpotLight
{
    XCTR_DECLARE_CLASS()

public:
    explicit XOglShadowSpotLight(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The stage that holds the shadow map.
    XTextureStage* GetShadowTextureStage() const;
    void SetShadowTextureStage(XTextureStage* pStage);
    uint32_t GetBufferApiHandle() const { return m_BufferApiHandle; }
    void SetBufferApiHandle(uint32_t uHandle) { m_BufferApiHandle = uHandle; }
    uint16_t GetShadowWidth() const { return m_ShadowWidth; }
    void SetShadowWidth(uint16_t uWidth);
    uint16_t GetShadowHeight() const { return m_ShadowHeight; }
    void SetShadowHeight(uint16_t uHeight);
    uint16_t GetShadowAngle() const { return m_ShadowAngle; }
    void SetShadowAngle(uint16_t uAngle) { m_ShadowAngle = uAngle; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float fNear) { m_NearClip = fNear; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float fFar) { m_FarClip = fFar; }
    float GetOffsetFactor() const { return m_OffsetFactor; }
    void SetOffsetFactor(float fFactor) { m_OffsetFactor = fFactor; }
    float GetOffsetUnits() const { return m_OffsetUnits; }
    void SetOffsetUnits(float fUnits) { m_OffsetUnits = fUnits; }
    bool GetDrawShadows() const { return m_DrawShadows; }
    void SetDrawShadows(bool bDraw) { m_DrawShadows = bDraw; }
    XDataMatrix4f* GetShadowProjectionMatrix() const;
    void SetShadowProjectionMatrix(XDataMatrix4f* pMatrix);
    // The nodes that cast the light's shadows. Null beyond the list, with a report.
    uint32_t GetContributorCount() const { return m_Contributors->GetCount(); }
    XNode* GetContributor(uint32_t n) const;
    void AppendContributor(XNode* pNode);
    const XMatrix4f& GetShaderTransform() const { return m_ShaderTransform; }
    void SetShaderTransform(const XMatrix4f& matrix) { m_ShaderTransform = matrix; }
    const XMatrix4f& GetShadowCameraTransform() const { return m_ShadowCameraTransform; }
    void SetShadowCameraTransform(const XMatrix4f& matrix) { m_ShadowCameraTransform = matrix; }
    const XMatrix4f& GetShadowCameraProjection() const { return m_ShadowCameraProjection; }
    void SetShadowCameraProjection(const XMatrix4f& matrix) { m_ShadowCameraProjection = matrix; }

protected:
    ~XOglShadowSpotLight() override;

    XContainer* m_ShadowTextureStage;
    uint32_t m_BufferApiHandle;
    uint16_t m_ShadowWidth;
    uint16_t m_ShadowHeight;
    uint16_t m_ShadowAngle;
    float m_NearClip;
    float m_FarClip;
    float m_OffsetFactor;
    float m_OffsetUnits;
    bool m_DrawShadows;
    XContainer* m_ShadowProjectionMatrix;
    QelArray* m_Contributors;
    XMatrix4f m_ShaderTransform;
    XMatrix4f m_ShadowCameraTransform;
    XMatrix4f m_ShadowCameraProjection;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// The fourteen kinds of fixed-function render attribute that shaders list: material, alpha,
// stencil and depth tests, depth writes, shading, face culling, polygon fill, lighting, polygon
// offset, blending, and three switches that are stored and compared like the others but change
// no render state (per-pixel alpha blending, ignoring vertex alpha, the draw mask).
//
// Every setter, the field records' included, stores the value and sets the changed bit, even for
// the value held, so the renderer sends the attribute again. Enumerations are stored as 32-bit
// values, each the position of its name; text archives store the names as they stand here.
//
// The material's defaults are the reverse of the graphics library's own: diffuse 0.2 grey,
// ambient 0.8 grey. The "Domain" of NearZ and FarZ (0 to 1) is data for editors; nothing clamps.

#include "XS/XAttribute.h"

#include "XMath/XColor.h"

#include <cstdint>

inline constexpr GUID CLSID_XMaterial = QelMakeGuid("{38CC48EC-6CAF-41FD-B74E-ED5C9E610BAE}");
inline constexpr GUID CLSID_XAlphaTest = QelMakeGuid("{75287369-18AD-4F7B-A462-578E6409DCDD}");
inline constexpr GUID CLSID_XPerPixelAlphaBlend = QelMakeGuid("{DDB62A70-A40E-4B31-BF35-A1F993C0CD64}");
inline constexpr GUID CLSID_XIgnoreVertexAlpha = QelMakeGuid("{F4340E48-56AC-43A3-A82B-64E3FAD9FEC7}");
inline constexpr GUID CLSID_XDrawMask = QelMakeGuid("{CACB6632-BBE6-480D-B329-DFAE521D0A57}");
inline constexpr GUID CLSID_XStencilTest = QelMakeGuid("{C2C235D9-D561-4FA9-9C7E-096F56EA46F6}");
inline constexpr GUID CLSID_XZBufferWriteEnable = QelMakeGuid("{B27CAC2C-EAFF-405A-9F27-C2B7527DE113}");
inline constexpr GUID CLSID_XDepthTest = QelMakeGuid("{60FE094A-07FC-4715-9A3C-3C625A2BBB3A}");
inline constexpr GUID CLSID_XShadeMode = QelMakeGuid("{1A23E6FF-8022-4660-9403-667A8C1CA368}");
inline constexpr GUID CLSID_XCullFace = QelMakeGuid("{37466FD7-03E7-45DD-A426-5741C759724A}");
inline constexpr GUID CLSID_XFillMode = QelMakeGuid("{8534B6B6-BF3C-4302-AEB3-8D7A49F0A0C6}");
inline constexpr GUID CLSID_XLightingEnable = QelMakeGuid("{82FBBB09-FE60-4810-BA94-5B5DDAC5D958}");
inline constexpr GUID CLSID_XPolygonOffset = QelMakeGuid("{1A3DF60C-E9C2-440F-97AD-D735C06ADAE8}");
inline constexpr GUID CLSID_XBlendModeGL = QelMakeGuid("{EF995274-86AA-4002-975C-DE2B248ABFE7}");

// Never to always, in the order of the graphics library's comparison functions.
enum CompareFunction : uint32_t
{
    kCompareFunctionNever,
    kCompareFunctionLess,
    kCompareFunctionEqual,
    kCompareFunctionLessEqual,
    kCompareFunctionGreater,
    kCompareFunctionNotEqual,
    kCompareFunctionGreaterEqual,
    kCompareFunctionAlways,
};

enum StencilOp : uint32_t
{
    kStencilOpKeep,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrClamp,
    kStencilOpDecrClamp,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
};

enum ShadeMode : uint32_t
{
    kShadeModeInvalid,
    kShadeModeFlat,
    kShadeModeSmooth,
    kShadeModePhong,
};

enum CullMode : uint32_t
{
    kCullModeOff,
    kCullModeFront,
    kCullModeBack,
    kCullModeForceFront,
    kCullModeForceBack,
};

enum FillMode : uint32_t
{
    kFillModeInvalid,
    kFillModePoint,
    kFillModeWireFrame,
    kFillModeSolid,
};

// The material's own colour, or the first or second vertex colour.
enum MaterialColorSource : uint32_t
{
    kMaterialColorSourceMaterial,
    kMaterialColorSourceColor1,
    kMaterialColorSourceColor2,
};

// When normals are made unit length again.
enum NormalizeMode : uint32_t
{
    kNormalizeNever,
    kNormalizeAlways,
    kNormalizeIfRequired,
};

// Zero to source-alpha-saturate in the order of the graphics library's blend factors;
// kBlendFactorMinusOne has no counterpart there.
enum BlendFactor : uint32_t
{
    kBlendFactorZero,
    kBlendFactorOne,
    kBlendFactorDestColor,
    kBlendFactorOneMinusDestColor,
    kBlendFactorSrcColor,
    kBlendFactorOneMinusSrcColor,
    kBlendFactorSrcAlpha,
    kBlendFactorOneMinusSrcAlpha,
    kBlendFactorDestAlpha,
    kBlendFactorOneMinusDestAlpha,
    kBlendFactorSrcAlphaSaturate,
    kBlendFactorMinusOne,
};

// The lighting material of the fixed-function path.
class XMaterial : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMaterial(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XColor4f& GetDiffuse() const { return m_Diffuse; }
    void SetDiffuse(const XColor4f& color) { StoreField(m_Diffuse, color); }
    const XColor4f& GetAmbient() const { return m_Ambient; }
    void SetAmbient(const XColor4f& color) { StoreField(m_Ambient, color); }
    const XColor4f& GetSpecular() const { return m_Specular; }
    void SetSpecular(const XColor4f& color) { StoreField(m_Specular, color); }
    const XColor4f& GetEmissive() const { return m_Emissive; }
    void SetEmissive(const XColor4f& color) { StoreField(m_Emissive, color); }
    MaterialColorSource GetDiffuseSource() const { return static_cast<MaterialColorSource>(m_DiffuseSource); }
    void SetDiffuseSource(MaterialColorSource eSource) { StoreField(m_DiffuseSource, eSource); }
    MaterialColorSource GetAmbientSource() const { return static_cast<MaterialColorSource>(m_AmbientSource); }
    void SetAmbientSource(MaterialColorSource eSource) { StoreField(m_AmbientSource, eSource); }
    MaterialColorSource GetSpecularSource() const { return static_cast<MaterialColorSource>(m_SpecularSource); }
    void SetSpecularSource(MaterialColorSource eSource) { StoreField(m_SpecularSource, eSource); }
    MaterialColorSource GetEmissiveSource() const { return static_cast<MaterialColorSource>(m_EmissiveSource); }
    void SetEmissiveSource(MaterialColorSource eSource) { StoreField(m_EmissiveSource, eSource); }
    // The specular exponent.
    float GetPower() const { return m_Power; }
    void SetPower(float fPower) { StoreField(m_Power, fPower); }

protected:
    ~XMaterial() override = default;

    XColor4f m_Diffuse;
    XColor4f m_Ambient;
    XColor4f m_Specular;
    XColor4f m_Emissive;
    uint32_t m_DiffuseSource;
    uint32_t m_AmbientSource;
    uint32_t m_SpecularSource;
    uint32_t m_EmissiveSource;
    float m_Power;

private:
    static const XFieldRecord c_fields[];
};

// Compares the fragment's alpha with RefValue.
class XAlphaTest : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XAlphaTest(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Two disabled shared defaults are equal whatever else they hold.
    bool IsEqual(XAttribute* pOther) override;

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }
    CompareFunction GetCompareFunction() const { return static_cast<CompareFunction>(m_CompareFunction); }
    void SetCompareFunction(CompareFunction eFunction) { StoreField(m_CompareFunction, eFunction); }
    float GetRefValue() const { return m_RefValue; }
    void SetRefValue(float fValue) { StoreField(m_RefValue, fValue); }

protected:
    ~XAlphaTest() override = default;

    bool m_Enable;
    uint32_t m_CompareFunction;
    float m_RefValue;

private:
    static const XFieldRecord c_fields[];
};

class XPerPixelAlphaBlend : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPerPixelAlphaBlend(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }

protected:
    ~XPerPixelAlphaBlend() override = default;

    bool m_Enable;

private:
    static const XFieldRecord c_fields[];
};

class XIgnoreVertexAlpha : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIgnoreVertexAlpha(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }

protected:
    ~XIgnoreVertexAlpha() override = default;

    bool m_Enable;

private:
    static const XFieldRecord c_fields[];
};

class XDrawMask : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDrawMask(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetMask() const { return m_Mask; }
    void SetMask(uint32_t uMask) { StoreField(m_Mask, uMask); }

protected:
    ~XDrawMask() override = default;

    uint32_t m_Mask;

private:
    static const XFieldRecord c_fields[];
};

// Compares RefValue with the stencil value, both masked by TestMask, and updates the stencil
// buffer by the three operations.
class XStencilTest : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XStencilTest(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Two disabled shared defaults are equal whatever else they hold.
    bool IsEqual(XAttribute* pOther) override;

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }
    CompareFunction GetCompareFunction() const { return static_cast<CompareFunction>(m_CompareFunction); }
    void SetCompareFunction(CompareFunction eFunction) { StoreField(m_CompareFunction, eFunction); }
    // When the stencil test fails.
    StencilOp GetFailOp() const { return static_cast<StencilOp>(m_FailOp); }
    void SetFailOp(StencilOp eOp) { StoreField(m_FailOp, eOp); }
    // When the stencil and depth tests pass.
    StencilOp GetDepthPassOp() const { return static_cast<StencilOp>(m_DepthPassOp); }
    void SetDepthPassOp(StencilOp eOp) { StoreField(m_DepthPassOp, eOp); }
    // When the stencil test passes and the depth test fails.
    StencilOp GetDepthFailOp() const { return static_cast<StencilOp>(m_DepthFailOp); }
    void SetDepthFailOp(StencilOp eOp) { StoreField(m_DepthFailOp, eOp); }
    uint8_t GetRefValue() const { return m_RefValue; }
    void SetRefValue(uint8_t uValue) { StoreField(m_RefValue, uValue); }
    uint8_t GetTestMask() const { return m_TestMask; }
    void SetTestMask(uint8_t uMask) { StoreField(m_TestMask, uMask); }

protected:
    ~XStencilTest() override = default;

    bool m_Enable;
    uint32_t m_CompareFunction;
    uint32_t m_FailOp;
    uint32_t m_DepthPassOp;
    uint32_t m_DepthFailOp;
    uint8_t m_RefValue;
    uint8_t m_TestMask;

private:
    static const XFieldRecord c_fields[];
};

// Whether drawing writes the depth buffer.
class XZBufferWriteEnable : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XZBufferWriteEnable(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }

protected:
    ~XZBufferWriteEnable() override = default;

    bool m_Enable;

private:
    static const XFieldRecord c_fields[];
};

// The depth test and the depth range NearZ to FarZ.
class XDepthTest : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDepthTest(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Two disabled shared defaults are equal whatever else they hold.
    bool IsEqual(XAttribute* pOther) override;

    CompareFunction GetCompareFunction() const { return static_cast<CompareFunction>(m_CompareFunction); }
    void SetCompareFunction(CompareFunction eFunction) { StoreField(m_CompareFunction, eFunction); }
    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }
    float GetNearZ() const { return m_NearZ; }
    void SetNearZ(float fNear) { StoreField(m_NearZ, fNear); }
    float GetFarZ() const { return m_FarZ; }
    void SetFarZ(float fFar) { StoreField(m_FarZ, fFar); }

protected:
    ~XDepthTest() override = default;

    uint32_t m_CompareFunction;
    bool m_Enable;
    float m_NearZ;
    float m_FarZ;

private:
    static const XFieldRecord c_fields[];
};

class XShadeMode : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShadeMode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    ShadeMode GetShadeMode() const { return static_cast<ShadeMode>(m_ShadeMode); }
    void SetShadeMode(ShadeMode eMode) { StoreField(m_ShadeMode, eMode); }

protected:
    ~XShadeMode() override = default;

    uint32_t m_ShadeMode;

private:
    static const XFieldRecord c_fields[];
};

// Which faces are culled.
class XCullFace : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCullFace(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    CullMode GetCullMode() const { return static_cast<CullMode>(m_CullMode); }
    void SetCullMode(CullMode eMode) { StoreField(m_CullMode, eMode); }

protected:
    ~XCullFace() override = default;

    uint32_t m_CullMode;

private:
    static const XFieldRecord c_fields[];
};

// How polygons are rasterised.
class XFillMode : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XFillMode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    FillMode GetFillMode() const { return static_cast<FillMode>(m_FillMode); }
    void SetFillMode(FillMode eMode) { StoreField(m_FillMode, eMode); }

protected:
    ~XFillMode() override = default;

    uint32_t m_FillMode;

private:
    static const XFieldRecord c_fields[];
};

// The lighting switch and the light model.
class XLightingEnable : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLightingEnable(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Two disabled shared defaults are equal whatever else they hold.
    bool IsEqual(XAttribute* pOther) override;

    bool GetEnable() const { return m_Enable; }
    void SetEnable(bool bEnable) { StoreField(m_Enable, bEnable); }
    bool GetTwoSided() const { return m_TwoSided; }
    void SetTwoSided(bool bTwoSided) { StoreField(m_TwoSided, bTwoSided); }
    bool GetLocalViewer() const { return m_LocalViewer; }
    void SetLocalViewer(bool bLocalViewer) { StoreField(m_LocalViewer, bLocalViewer); }
    NormalizeMode GetNormalize() const { return static_cast<NormalizeMode>(m_Normalize); }
    void SetNormalize(NormalizeMode eMode) { StoreField(m_Normalize, eMode); }
    // The light model's global ambient colour.
    const XColor4f& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const XColor4f& color) { StoreField(m_AmbientColor, color); }

protected:
    ~XLightingEnable() override = default;

    bool m_Enable;
    bool m_TwoSided;
    bool m_LocalViewer;
    uint32_t m_Normalize;
    XColor4f m_AmbientColor;

private:
    static const XFieldRecord c_fields[];
};

// The depth offset of polygons: ZOffset, plus ZSlopeScale times the polygon's depth slope.
class XPolygonOffset : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPolygonOffset(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetZOffset() const { return m_ZOffset; }
    void SetZOffset(float fOffset) { StoreField(m_ZOffset, fOffset); }
    float GetZSlopeScale() const { return m_ZSlopeScale; }
    void SetZSlopeScale(float fScale) { StoreField(m_ZSlopeScale, fScale); }

protected:
    ~XPolygonOffset() override = default;

    float m_ZOffset;
    float m_ZSlopeScale;

private:
    static const XFieldRecord c_fields[];
};

// The blend function: the incoming colour times SourceFactor plus the frame buffer's times
// DestFactor. The default (one, zero) blends nothing.
class XBlendModeGL : public XAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBlendModeGL(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    BlendFactor GetSourceFactor() const { return static_cast<BlendFactor>(m_SourceFactor); }
    void SetSourceFactor(BlendFactor eFactor) { StoreField(m_SourceFactor, eFactor); }
    BlendFactor GetDestFactor() const { return static_cast<BlendFactor>(m_DestFactor); }
    void SetDestFactor(BlendFactor eFactor) { StoreField(m_DestFactor, eFactor); }

protected:
    ~XBlendModeGL() override = default;

    uint32_t m_SourceFactor;
    uint32_t m_DestFactor;

private:
    static const XFieldRecord c_fields[];
};

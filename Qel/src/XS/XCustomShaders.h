#pragma once
// Special-purpose fixed-function shaders with named texture slots, render attributes and
// scrolling parameters. They are data: the renderer draws the clouds and the environment map
// from their fields; the water shader and the clouds' own layer and scale are carried only.
//   XWaterShader          five layers (surface, refraction, reflection, offset, specular), a
//                         wave phase, two rotations and the surface layer's offset;
//   XCloudShader          a cloud and a base layer, their offsets and the cloud scale;
//   XEnvironmentMapShader a base texture and a sphere-mapped reflection combined by BlendType.
// Setters only store (references are swapped with counting).

#include "XS/XShader.h"
#include "XS/XTextureMap.h"

inline constexpr GUID CLSID_XWaterShader = QelMakeGuid("{F240411A-6486-4470-B678-4A288B1AE657}");
inline constexpr GUID CLSID_XCloudShader = QelMakeGuid("{A89E43AF-A379-4774-AA6E-8259757E3FB7}");
inline constexpr GUID CLSID_XEnvironmentMapShader = QelMakeGuid("{A8D20124-65FB-4EC2-AFCC-2C96BED783BD}");

class XWaterShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    // The layers in field order.
    enum Layer : uint32_t
    {
        kLayerSurface,
        kLayerRefraction,
        kLayerReflection,
        kLayerOffset,
        kLayerSpecular,
        kLayerCount,
    };

    explicit XWaterShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XTextureMap* GetTexture(Layer eLayer) const;
    void SetTexture(Layer eLayer, XTextureMap* pMap);
    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    float GetWaveOffset() const { return m_WaveOffset; }
    void SetWaveOffset(float f) { m_WaveOffset = f; }
    float GetRotation1() const { return m_Rotation1; }
    void SetRotation1(float f) { m_Rotation1 = f; }
    float GetRotation2() const { return m_Rotation2; }
    void SetRotation2(float f) { m_Rotation2 = f; }
    float GetSurfaceOffsetU() const { return m_SurfaceOffsetU; }
    void SetSurfaceOffsetU(float f) { m_SurfaceOffsetU = f; }
    float GetSurfaceOffsetV() const { return m_SurfaceOffsetV; }
    void SetSurfaceOffsetV(float f) { m_SurfaceOffsetV = f; }

protected:
    ~XWaterShader() override;

    XContainer* m_Textures[kLayerCount];
    QelArray* m_Attributes;
    float m_WaveOffset;
    float m_Rotation1;
    float m_Rotation2;
    float m_SurfaceOffsetU;
    float m_SurfaceOffsetV;

private:
    static const XFieldRecord c_fields[];
};

class XCloudShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCloudShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XTextureMap* GetCloudTexture() const;
    void SetCloudTexture(XTextureMap* pMap);
    XTextureMap* GetBaseTexture() const;
    void SetBaseTexture(XTextureMap* pMap);
    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    float GetBaseOffsetU() const { return m_BaseOffsetU; }
    void SetBaseOffsetU(float f) { m_BaseOffsetU = f; }
    float GetBaseOffsetV() const { return m_BaseOffsetV; }
    void SetBaseOffsetV(float f) { m_BaseOffsetV = f; }
    float GetCloudOffsetU() const { return m_CloudOffsetU; }
    void SetCloudOffsetU(float f) { m_CloudOffsetU = f; }
    float GetCloudOffsetV() const { return m_CloudOffsetV; }
    void SetCloudOffsetV(float f) { m_CloudOffsetV = f; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float f) { m_ScaleFactor = f; }

protected:
    ~XCloudShader() override;

    XContainer* m_CloudTexture;
    XContainer* m_BaseTexture;
    QelArray* m_Attributes;
    float m_BaseOffsetU;
    float m_BaseOffsetV;
    float m_CloudOffsetU;
    float m_CloudOffsetV;
    float m_ScaleFactor;

private:
    static const XFieldRecord c_fields[];
};

class XEnvironmentMapShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XEnvironmentMapShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XTextureMap* GetBaseTexture() const;
    void SetBaseTexture(XTextureMap* pMap);
    XTextureMap* GetReflectionTexture() const;
    void SetReflectionTexture(XTextureMap* pMap);
    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    OglBlend GetBlendType() const { return static_cast<OglBlend>(m_BlendType); }
    void SetBlendType(OglBlend eBlend) { m_BlendType = eBlend; }

protected:
    ~XEnvironmentMapShader() override;

    XContainer* m_BaseTexture;
    XContainer* m_ReflectionTexture;
    QelArray* m_Attributes;
    uint32_t m_BlendType;

private:
    static const XFieldRecord c_fields[];
};

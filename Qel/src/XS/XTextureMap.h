#pragma once
// Texture stages that say where their texels come from:
//   XTextureMap      an image (none: the stage switches texturing off on its unit);
//   XOglTextureMap   an image with a fixed-function combine mode and its constant colour;
//   XSlTextureMap    bound to the sampler SlName of a shading-language program;
//   XSlShadowMap     a shadow-casting spot light's shadow map;
//   XSlProxyTexture  the render buffer named SlBufferName;
//   XSLCubeTexture   six sampler maps, one per cube face (each may be missing);
//   XScreenCopy      a copy of the frame buffer; its Image is carried only.
// Field indices continue the stage's (0 to 12). SlApiHandle is the renderer's handle of the
// sampler parameter (0: not resolved), a 32-bit id, never archived. Setters only store
// (references are swapped with counting): an image's own changed bit makes the renderer upload
// it again.

#include "XS/XTextureStage.h"

#include "XMath/XColor.h"

inline constexpr GUID CLSID_XTextureMap = QelMakeGuid("{EDE002E0-1BD1-4B80-8A2E-C2A042C58B1A}");
inline constexpr GUID CLSID_XOglTextureMap = QelMakeGuid("{BB248D9C-0051-4E53-B0C1-60355A2D215F}");
inline constexpr GUID CLSID_XSlTextureMap = QelMakeGuid("{EDF4D9F1-0875-4928-AA8A-F126EA84F96C}");
inline constexpr GUID CLSID_XSlShadowMap = QelMakeGuid("{0C41C60C-3F21-4531-B36D-71146CD55167}");
inline constexpr GUID CLSID_XSlProxyTexture = QelMakeGuid("{9759F007-DD25-49C9-B614-E6A9929A1ADF}");
inline constexpr GUID CLSID_XSLCubeTexture = QelMakeGuid("{225E9173-0299-427B-B358-C852710C58C0}");
inline constexpr GUID CLSID_XScreenCopy = QelMakeGuid("{8D86D960-1AE0-4F3A-99DA-40DFC4166758}");

class XImage;
class XOglShadowSpotLight;

// The graphics library's texture environment modes; each value is the position of its name.
enum OglBlend : uint32_t
{
    kOglBlendReplace,
    kOglBlendModulate,
    kOglBlendDecal,
    kOglBlendBlend,
    kOglBlendAdd,
};

class XTextureMap : public XTextureStage
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTextureMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XImage* GetTexture() const;
    void SetTexture(XImage* pImage);

protected:
    ~XTextureMap() override;

    XContainer* m_Texture;

private:
    static const XFieldRecord c_fields[];
};

class XOglTextureMap : public XTextureMap
{
    XCTR_DECLARE_CLASS()

public:
    explicit XOglTextureMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    OglBlend GetBlend() const { return static_cast<OglBlend>(m_Blend); }
    void SetBlend(OglBlend eBlend) { m_Blend = eBlend; }
    // The constant colour of kOglBlendBlend.
    const XColor4f& GetBlendColor() const { return m_BlendColor; }
    void SetBlendColor(const XColor4f& color) { m_BlendColor = color; }

protected:
    ~XOglTextureMap() override = default;

    uint32_t m_Blend;
    XColor4f m_BlendColor;

private:
    static const XFieldRecord c_fields[];
};

class XSlTextureMap : public XOglTextureMap
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlTextureMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetSlName() const { return m_SlName; }
    void SetSlName(const XString& name) { m_SlName = name; }
    uint32_t GetSlApiHandle() const { return m_SlApiHandle; }
    void SetSlApiHandle(uint32_t uHandle) { m_SlApiHandle = uHandle; }
    bool GetDataModified() const { return m_DataModified; }
    void SetDataModified(bool bModified) { m_DataModified = bModified; }

protected:
    ~XSlTextureMap() override = default;

    XString m_SlName;
    uint32_t m_SlApiHandle;
    bool m_DataModified;

private:
    static const XFieldRecord c_fields[];
};

class XSlShadowMap : public XSlTextureMap
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlShadowMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XOglShadowSpotLight* GetShadowMappedLight() const;
    void SetShadowMappedLight(XOglShadowSpotLight* pLight);

protected:
    ~XSlShadowMap() override;

    XContainer* m_ShadowMappedLight;

private:
    static const XFieldRecord c_fields[];
};

class XSlProxyTexture : public XSlTextureMap
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlProxyTexture(XContainerClass& cls = c_class) : XSlTextureMap(cls) {}
    static HRESULT Setup(QelClass* pClass);

    const XString& GetSlBufferName() const { return m_SlBufferName; }
    void SetSlBufferName(const XString& name) { m_SlBufferName = name; }

protected:
    ~XSlProxyTexture() override = default;

    XString m_SlBufferName;

private:
    static const XFieldRecord c_fields[];
};

class XSLCubeTexture : public XSlTextureMap
{
    XCTR_DECLARE_CLASS()

public:
    // The faces in field order: +X, -X, -Y (Top), +Y (Bottom), +Z, -Z.
    enum Face : uint32_t
    {
        kFaceRight,
        kFaceLeft,
        kFaceTop,
        kFaceBottom,
        kFaceFront,
        kFaceBack,
        kFaceCount,
    };

    explicit XSLCubeTexture(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XSlTextureMap* GetFace(Face eFace) const;
    void SetFace(Face eFace, XSlTextureMap* pMap);

protected:
    ~XSLCubeTexture() override;

    XContainer* m_Faces[kFaceCount];

private:
    static const XFieldRecord c_fields[];
};

class XScreenCopy : public XTextureStage
{
    XCTR_DECLARE_CLASS()

public:
    explicit XScreenCopy(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XImage* GetImage() const;
    void SetImage(XImage* pImage);

protected:
    ~XScreenCopy() override;

    XContainer* m_Image;

private:
    static const XFieldRecord c_fields[];
};

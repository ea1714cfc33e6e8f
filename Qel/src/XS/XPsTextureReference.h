#pragma once
// The textures a programmable-shader instance lists: each names the sampler parameter of its
// programs (PsParameterName) and holds the texture map that feeds it. A proxy texture's image is
// the render canvas buffer named RenderCanvasBufferName, found at run time, sampled as
// SamplingSettings says.
//
// DataModified is stored with the reference (true for a new one); nothing here reads it. Setters
// only store (references are swapped with counting).

#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XPsTextureReference = QelMakeGuid("{57A07B26-AC26-407E-90BB-67A110381281}");
inline constexpr GUID CLSID_XPsProxyTexture = QelMakeGuid("{1153A6AE-C101-4EFE-AB68-B6C56FAE25DD}");

class XTextureMap;
class XTextureStage;

class XPsTextureReference : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsTextureReference(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetPsParameterName() const { return m_PsParameterName; }
    void SetPsParameterName(const XString& name) { m_PsParameterName = name; }
    XTextureMap* GetTextureMap() const;
    void SetTextureMap(XTextureMap* pMap);
    bool GetDataModified() const { return m_DataModified; }
    void SetDataModified(bool bModified) { m_DataModified = bModified; }

    // The renderer's texture of the map, which the drawing hands to the sampler; 0 without a map.
    uint32_t GetApiHandle() const;

protected:
    ~XPsTextureReference() override;

    XString m_PsParameterName;
    XContainer* m_TextureMap;
    bool m_DataModified;

private:
    static const XFieldRecord c_fields[];
};

class XPsProxyTexture : public XPsTextureReference
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsProxyTexture(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetRenderCanvasBufferName() const { return m_RenderCanvasBufferName; }
    void SetRenderCanvasBufferName(const XString& name) { m_RenderCanvasBufferName = name; }
    XTextureStage* GetSamplingSettings() const;
    void SetSamplingSettings(XTextureStage* pStage);

protected:
    ~XPsProxyTexture() override;

    XString m_RenderCanvasBufferName;
    XContainer* m_SamplingSettings;

private:
    static const XFieldRecord c_fields[];
};

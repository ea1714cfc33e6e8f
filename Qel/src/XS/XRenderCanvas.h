#pragma once
// A named render target: the renderer keeps the colour and depth textures it made for the
// canvas (never archived); the resolve flags say which of them a pass resolves.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XRenderCanvas = QelMakeGuid("{5116B4B3-83F7-4205-B95B-338186AC7A23}");

class XRenderCanvas : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XRenderCanvas(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetCanvasName() const { return m_Name; }
    void SetCanvasName(const XString& name) { m_Name = name; }
    // "XTextureMap"s; the texture classes come with the materials.
    XContainer* GetColorBuffer() const { return m_ColorBuffer; }
    void SetColorBuffer(XContainer* pTexture);
    XContainer* GetDepthBuffer() const { return m_DepthBuffer; }
    void SetDepthBuffer(XContainer* pTexture);
    bool GetResolveColour() const { return m_ResolveColour; }
    void SetResolveColour(bool bResolve) { m_ResolveColour = bResolve; }
    bool GetResolveDepth() const { return m_ResolveDepth; }
    void SetResolveDepth(bool bResolve) { m_ResolveDepth = bResolve; }

protected:
    ~XRenderCanvas() override;

    XString m_Name;
    XContainer* m_ColorBuffer;
    XContainer* m_DepthBuffer;
    bool m_ResolveColour;
    bool m_ResolveDepth;

private:
    static const XFieldRecord c_fields[];
};

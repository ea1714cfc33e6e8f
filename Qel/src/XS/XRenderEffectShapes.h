#pragma once
// Shapes that stand for steps of a render pass rather than for geometry: a copy of what has been
// rendered into an image (XRenderCopy), a change of render target (XRenderSetTarget) and the
// post-processing steps (XBlurEffect, XFocusBlurShape, XBloomShape). They keep every field of
// XShape, so a pass orders and parametrises them as it does other shapes; the actions of this
// library visit them as plain shapes, and what drawing one does is the renderer's.

#include "XS/XShape.h"

#include "XMath/XColor.h"

class XImage;

inline constexpr GUID CLSID_XRenderCopy = QelMakeGuid("{DB38E73B-29E7-4F11-8C38-8FAFEA88297A}");
inline constexpr GUID CLSID_XRenderSetTarget = QelMakeGuid("{E80445E4-3879-4EEC-9134-87A0103E538A}");
inline constexpr GUID CLSID_XBlurEffect = QelMakeGuid("{9347EB99-17A2-45DD-86E4-F665E0F12720}");
inline constexpr GUID CLSID_XFocusBlurShape = QelMakeGuid("{9E6D41B2-A8EF-4EBE-A463-28565669502B}");
inline constexpr GUID CLSID_XBloomShape = QelMakeGuid("{A69D7DDB-8499-4109-A552-AFD7C84A65BD}");

class XRenderCopy : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XRenderCopy(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The image the rendered output is copied into.
    XImage* GetImage() const;
    void SetImage(XImage* pImage);

protected:
    ~XRenderCopy() override;

    XContainer* m_Image;

private:
    static const XFieldRecord c_fields[];
};

class XRenderSetTarget : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XRenderSetTarget(XContainerClass& cls = c_class) : XShape(cls) {}

protected:
    ~XRenderSetTarget() override = default;
};

// Blends the frame with a copy of itself moved by BlurSeparation pixels.
class XBlurEffect : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBlurEffect(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XColor4ub& GetBlendColour() const { return m_BlendColour; }
    void SetBlendColour(const XColor4ub& colour) { m_BlendColour = colour; }
    uint32_t GetBlurSeparation() const { return m_BlurSeparation; }
    void SetBlurSeparation(uint32_t uPixels) { m_BlurSeparation = uPixels; }
    const XColor4ub& GetFeedbackColour() const { return m_FeedbackColour; }
    void SetFeedbackColour(const XColor4ub& colour) { m_FeedbackColour = colour; }

protected:
    ~XBlurEffect() override = default;

    XColor4ub m_BlendColour;
    uint32_t m_BlurSeparation;
    XColor4ub m_FeedbackColour;

private:
    static const XFieldRecord c_fields[];
};

class XFocusBlurShape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XFocusBlurShape(XContainerClass& cls = c_class) : XShape(cls) {}

protected:
    ~XFocusBlurShape() override = default;
};

class XBloomShape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBloomShape(XContainerClass& cls = c_class) : XShape(cls) {}

protected:
    ~XBloomShape() override = default;
};

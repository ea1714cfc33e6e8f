#pragma once
// A camera placed in a scene graph by its lens: the focal length in millimetres, the film
// aperture (width, height) in inches and the two clip distances. Its world placement comes from
// the matrix cores above it; an XCamera takes its projection and view from such a node
// (XCamera::SetFromSceneCamera).

#include "XS/XNode.h"

#include "XMath/XVector2.h"

inline constexpr GUID CLSID_XSceneCamera = QelMakeGuid("{1EB62FEE-6ADD-4105-81FC-65F0E70542BB}");

class XSceneCamera : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSceneCamera(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetFocalLength() const { return m_FocalLength; }
    void SetFocalLength(float fMillimetres) { m_FocalLength = fMillimetres; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float fNear) { m_NearClip = fNear; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float fFar) { m_FarClip = fFar; }
    const XVector2f& GetAperture() const { return m_Aperture; }
    void SetAperture(const XVector2f& inches) { m_Aperture = inches; }

protected:
    ~XSceneCamera() override = default;

    float m_FocalLength;
    float m_NearClip;
    float m_FarClip;
    XVector2f m_Aperture;

private:
    static const XFieldRecord c_fields[];
};

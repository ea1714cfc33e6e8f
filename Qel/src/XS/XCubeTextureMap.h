#pragma once
// A cube-map texture stage: six images, one per face, combined with the incoming colour by
// Blend. The stage's own fields keep the stage defaults. Setters only store (references are
// swapped with counting).

#include "XS/XTextureMap.h"

inline constexpr GUID CLSID_XCubeTextureMap = QelMakeGuid("{DAB2F571-6D05-4186-BA9E-D74561D7CD7F}");

class XCubeTextureMap : public XTextureStage
{
    XCTR_DECLARE_CLASS()

public:
    // The faces in field order: +X, -X, +Y, -Y, +Z, -Z.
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

    explicit XCubeTextureMap(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    OglBlend GetBlend() const { return static_cast<OglBlend>(m_Blend); }
    void SetBlend(OglBlend eBlend) { m_Blend = eBlend; }
    XImage* GetFace(Face eFace) const;
    void SetFace(Face eFace, XImage* pImage);

protected:
    ~XCubeTextureMap() override;

    uint32_t m_Blend;
    XContainer* m_Faces[kFaceCount];

private:
    static const XFieldRecord c_fields[];
};

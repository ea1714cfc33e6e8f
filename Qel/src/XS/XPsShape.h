#pragma once
// Shapes drawn with a programmable shader (their Shader normally an XPsShaderInstance, their
// Geometry an XPsGeoSet or XPsMultiGeoSet):
//   XPsShape       adds a render-pass tag, the parameter handles the drawing caches (per vertex
//                  stream of the geometry and per texture of the shader, run time only, with a
//                  flag each saying whether they are filled for the current programs) and uniform
//                  values of its own, applied after the shader's;
//   XPsSkinShape   a skinned shape: Bones deform it (its programs are skinned vertex programs);
//   XPsMultiShape  a list of batches drawn under one shader;
//   XPsGeoBatch    one batch: a geometry set with its own uniforms and the renderer's handle.
// Pass tags are four-character codes; 0 means every pass. Setters only store (references are
// swapped with counting).

#include "XS/XShape.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XPsShape = QelMakeGuid("{DCE5C3F3-D451-4179-815F-AA310909F90E}");
inline constexpr GUID CLSID_XPsSkinShape = QelMakeGuid("{15B3FB68-7701-4C84-99F4-738B935061D3}");
inline constexpr GUID CLSID_XPsGeoBatch = QelMakeGuid("{B7281CCD-13B0-459D-9302-107529791938}");
inline constexpr GUID CLSID_XPsMultiShape = QelMakeGuid("{60EF73E5-F324-4CF9-A321-FFDC9BDE9A5B}");

class XBone;
class XPsGeoSet;
class XUniformInstance;

class XPsShape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsShape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetPassTag() const { return m_PassTag; }
    void SetPassTag(uint32_t uTag) { m_PassTag = uTag; }
    uint32_t GetUniformCount() const { return m_Uniforms->GetCount(); }
    // Null beyond the list, with a report.
    XUniformInstance* GetUniform(uint32_t n) const;
    void AppendUniform(XUniformInstance* pUniform);

    // The drawing's caches.
    uint32_t GetGeometryParameterHandleCount() const { return m_GeometryParameterHandles->GetCount(); }
    const uint32_t* GetGeometryParameterHandles() const;
    // nCount writable entries of the shape's own array; the entries kept keep their values.
    uint32_t* EditGeometryParameterHandles(uint32_t nCount);
    uint32_t GetTextureParameterHandleCount() const { return m_TextureParameterHandles->GetCount(); }
    const uint32_t* GetTextureParameterHandles() const;
    uint32_t* EditTextureParameterHandles(uint32_t nCount);
    bool AreGeometryParameterHandlesValid() const { return m_GeometryParameterHandlesValid; }
    void SetGeometryParameterHandlesValid(bool bValid) { m_GeometryParameterHandlesValid = bValid; }
    bool AreTextureParameterHandlesValid() const { return m_TextureParameterHandlesValid; }
    void SetTextureParameterHandlesValid(bool bValid) { m_TextureParameterHandlesValid = bValid; }

    // Forgets the cached parameter handles: both flags go false and a programmable-shader
    // instance as Shader forgets its uniforms' handles. The arrays keep their contents until the
    // next draw fills them again.
    void InvalidateParameterHandles();

    // Whether a shape tagged uShapeTag takes part in a pass tagged uPassTag: an untagged shape
    // takes part in every pass, and every shape in an untagged pass.
    static bool IsInPass(uint32_t uShapeTag, uint32_t uPassTag)
    {
        return uShapeTag == 0 || uPassTag == 0 || uShapeTag == uPassTag;
    }
    // The pass filter of the cull-and-sort action: false when the shape is left out of the pass;
    // otherwise the shape takes the transparency class (bits 1 and 2 of Flags) of its shader when
    // that is a programmable-shader instance, and answers true.
    bool TakePartInPass(uint32_t uPassTag);

protected:
    ~XPsShape() override;

    uint32_t m_PassTag;
    QelArray* m_GeometryParameterHandles;
    QelArray* m_TextureParameterHandles;
    bool m_GeometryParameterHandlesValid;
    bool m_TextureParameterHandlesValid;
    QelArray* m_Uniforms;

private:
    static const XFieldRecord c_fields[];
};

class XPsSkinShape : public XPsShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsSkinShape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetBoneCount() const { return m_Bones->GetCount(); }
    // Null beyond the list, with a report.
    XBone* GetBone(uint32_t n) const;
    void AppendBone(XBone* pBone);

protected:
    ~XPsSkinShape() override;

    QelArray* m_Bones;

private:
    static const XFieldRecord c_fields[];
};

class XPsGeoBatch : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsGeoBatch(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XPsGeoSet* GetGeometry() const;
    void SetGeometry(XPsGeoSet* pSet);
    uint32_t GetUniformCount() const { return m_Uniforms->GetCount(); }
    // Null beyond the list, with a report.
    XUniformInstance* GetUniform(uint32_t n) const;
    void AppendUniform(XUniformInstance* pUniform);
    uint32_t GetApiHandle() const { return m_ApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_ApiHandle = uHandle; }

    // Forgets the renderer's handle and the uniforms' parameter handles.
    void ResetHandles();

protected:
    ~XPsGeoBatch() override;

    XContainer* m_Geometry;
    QelArray* m_Uniforms;
    uint32_t m_ApiHandle;

private:
    static const XFieldRecord c_fields[];
};

class XPsMultiShape : public XPsShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsMultiShape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetBatchCount() const { return m_Batches->GetCount(); }
    // Null beyond the list, with a report.
    XPsGeoBatch* GetBatch(uint32_t n) const;
    void AppendBatch(XPsGeoBatch* pBatch);
    // Empties the list (a renderer that refills it every frame), releasing each batch.
    void RemoveAllBatches();

protected:
    ~XPsMultiShape() override;

    QelArray* m_Batches;

private:
    static const XFieldRecord c_fields[];
};

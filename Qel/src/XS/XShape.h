#pragma once
// A drawable leaf: joins a shader and a geometry, with optional parameter chunks. Bits 1 and 2 of
// Flags ((Flags >> 1) & 3) are the shape's sorting class: 1 files it with the transparent shapes.

#include "XS/XNode.h"

class XGeometry;
class XParameterChunk;
class XShader;

inline constexpr GUID CLSID_XShape = QelMakeGuid("{F39F012E-DE00-451B-9B10-CB09402F24B4}");

class XShape : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetShapeFlags() const { return m_Flags; }
    void SetShapeFlags(uint32_t uFlags) { m_Flags = uFlags; }
    XShader* GetShader() const;
    void SetShader(XShader* pShader);
    XGeometry* GetGeometry() const;
    void SetGeometry(XGeometry* pGeometry);
    uint32_t GetSortKey() const { return m_SortKey; }
    void SetSortKey(uint32_t uSortKey) { m_SortKey = uSortKey; }

    uint32_t GetParameterCount() const;
    // Null beyond the list, with a report.
    XParameterChunk* GetParameter(uint32_t n) const;
    void AppendParameter(XParameterChunk* pChunk);

protected:
    ~XShape() override;

    uint32_t m_Flags;
    XContainer* m_Shader;
    XContainer* m_Geometry;
    uint32_t m_SortKey;
    QelArray* m_Parameters;

private:
    static const XFieldRecord c_fields[];
};

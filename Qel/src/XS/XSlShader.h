#pragma once
// Shading-language shaders: a program set (XSlShader, the programs used together; users take the
// first program of the kind they need) and the shader that draws with one (XSlShaderInstance),
// with its own render attributes, sampler-bound texture maps and named attributes. Several
// instances may share one program set. Setters only store (references are swapped with counting).
//
// No drawing path draws these shaders: they are loaded, stored and copied.

#include "XS/XShader.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XSlShader = QelMakeGuid("{28FCC9A7-138C-4FDE-8F07-C5139D1424B5}");
inline constexpr GUID CLSID_XSlShaderInstance = QelMakeGuid("{A1339E3F-B1F2-4439-BB3C-BC88AD317E88}");

class XNamedAttribute;
class XSlProg;
class XSlTextureMap;

class XSlShader : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetProgramCount() const { return m_SlPrograms->GetCount(); }
    // Null beyond the list, with a report.
    XSlProg* GetProgram(uint32_t n) const;
    void AppendProgram(XSlProg* pProgram);

protected:
    ~XSlShader() override;

    QelArray* m_SlPrograms;

private:
    static const XFieldRecord c_fields[];
};

class XSlShaderInstance : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlShaderInstance(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Where the render-attribute list (XShader::SetAttribute's) lies in the object.
    static uint32_t GetShaderAttributesOffset();

    uint32_t GetShaderAttributeCount() const { return m_ShaderAttributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetShaderAttribute(uint32_t n) const;
    XSlShader* GetSlShader() const;
    void SetSlShader(XSlShader* pShader);
    uint32_t GetTextureStageCount() const { return m_TextureStages->GetCount(); }
    // Null beyond the list, with a report.
    XSlTextureMap* GetTextureStage(uint32_t n) const;
    void AppendTextureStage(XSlTextureMap* pMap);
    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XNamedAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XNamedAttribute* pAttribute);
    XSlShaderInstance* GetShadowPassShader() const;
    void SetShadowPassShader(XSlShaderInstance* pShader);
    XShader* GetFallbackShader() const;
    void SetFallbackShader(XShader* pShader);
    const XString& GetLibraryName() const { return m_LibraryName; }
    void SetLibraryName(const XString& name) { m_LibraryName = name; }

protected:
    ~XSlShaderInstance() override;

    QelArray* m_ShaderAttributes;
    XContainer* m_SlShader;
    QelArray* m_TextureStages;
    QelArray* m_Attributes;
    XContainer* m_ShadowPassShader;
    XContainer* m_FallbackShader;
    XString m_LibraryName;

private:
    static const XFieldRecord c_fields[];
};

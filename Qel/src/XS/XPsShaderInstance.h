#pragma once
// Programmable-shader materials, in two parts:
//   XPsShaderPrototype  the programs that run together (Programs); many materials share one. An
//                       entry may be a program reference that names a library program.
//   XPsShaderInstance   a shader (XShader) that binds a prototype to values: the textures its
//                       samplers read (Textures, matched by PsParameterName), the uniform values of
//                       its parameters (Uniforms, matched by their Contents' Name) and the render
//                       attributes in force while it draws (ShaderAttributes, the list
//                       XShader::SetAttribute fills).
// LibraryName is the instance's path in the shader library; Version (0.99 for a new instance) is
// stored only. Game code changes a material's look by finding a uniform by name and writing its
// value. The drawing caches each uniform's parameter handle in the uniform instance; those caches
// are forgotten by ResetUniformHandles. Code that appends uniforms to an existing instance sets
// the instance's changed bit itself; the operations here never do.
//
// The operations take the instance or prototype first: a null one is reported ("pCtr != 0") and
// answers null, false or nothing. Names are compared whole, byte by byte and case-sensitive; the
// first match in list order wins, a null name is reported and matches nothing, and no reference
// is added to what is answered.

#include "XS/XShader.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XPsShaderPrototype = QelMakeGuid("{252BC321-1931-44F5-88D6-3EDF8F0EB9F3}");
inline constexpr GUID CLSID_XPsShaderInstance = QelMakeGuid("{450DA371-4C36-4C3A-B82A-5C42FA953390}");

class XPsFragProg;
class XPsProg;
class XPsSkinnedVertProg;
class XPsTextureReference;
class XPsVertProg;
class XUniformInstance;

class XPsShaderPrototype : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsShaderPrototype(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetProgramCount() const { return m_Programs->GetCount(); }
    // Null beyond the list, with a report.
    XPsProg* GetProgram(uint32_t n) const;
    void AppendProgram(XPsProg* pProgram);

    // The first entry of Programs that resolves (ResolvePsProg) to a program of the kind, as
    // that program; null when none does. Unresolved references are reported and passed over.
    static XPsVertProg* GetVertProg(XPsShaderPrototype* pPrototype);
    static XPsSkinnedVertProg* GetSkinnedVertProg(XPsShaderPrototype* pPrototype);
    static XPsFragProg* GetFragProg(XPsShaderPrototype* pPrototype);

protected:
    ~XPsShaderPrototype() override;

    QelArray* m_Programs;

private:
    static XPsProg* FindProgram(XPsShaderPrototype* pPrototype, const QelClass* pWanted);

    static const XFieldRecord c_fields[];
};

class XPsShaderInstance : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsShaderInstance(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Where the render-attribute list (XShader::SetAttribute's) lies in the object.
    static uint32_t GetShaderAttributesOffset();

    uint32_t GetShaderAttributeCount() const { return m_ShaderAttributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetShaderAttribute(uint32_t n) const;
    XPsShaderPrototype* GetPrototype() const;
    void SetPrototype(XPsShaderPrototype* pPrototype);
    uint32_t GetTextureCount() const { return m_Textures->GetCount(); }
    // Null beyond the list, with a report.
    XPsTextureReference* GetTexture(uint32_t n) const;
    void AppendTexture(XPsTextureReference* pTexture);
    // Replaces texture n (which must exist) with pTexture.
    void SetTexture(uint32_t n, XPsTextureReference* pTexture);
    uint32_t GetUniformCount() const { return m_Uniforms->GetCount(); }
    // Null beyond the list, with a report.
    XUniformInstance* GetUniform(uint32_t n) const;
    void AppendUniform(XUniformInstance* pUniform);
    // Replaces uniform n (which must exist) with pUniform.
    void SetUniform(uint32_t n, XUniformInstance* pUniform);
    const XString& GetLibraryName() const { return m_LibraryName; }
    void SetLibraryName(const XString& name) { m_LibraryName = name; }
    float GetVersion() const { return m_Version; }
    void SetVersion(float fVersion) { m_Version = fVersion; }

    // The first uniform instance whose Contents is named pszName.
    static XUniformInstance* FindUniform(XPsShaderInstance* pInstance, const char* pszName);
    // The first texture reference whose PsParameterName is pszName, its position in *pnIndex
    // (left alone when none is found).
    static XPsTextureReference* FindTexture(XPsShaderInstance* pInstance, const char* pszName, uint32_t* pnIndex);
    static XPsTextureReference* FindTexture(XPsShaderInstance* pInstance, const char* pszName);
    // Whether a uniform's Contents is of the class (or derives from it).
    static bool HasLightDataUniform(XPsShaderInstance* pInstance);
    static bool HasViewMatrixInverseUniform(XPsShaderInstance* pInstance);
    static bool HasViewMatrixUniform(XPsShaderInstance* pInstance);
    // Forgets the parameter handles the drawing cached: every uniform instance's handle becomes
    // 0 and every light-data uniform's member handles are emptied. Nothing else changes.
    static void ResetUniformHandles(XPsShaderInstance* pInstance);

protected:
    ~XPsShaderInstance() override;

    QelArray* m_ShaderAttributes;
    XContainer* m_Prototype;
    QelArray* m_Textures;
    QelArray* m_Uniforms;
    XString m_LibraryName;
    float m_Version;

private:
    static bool HasUniformOf(XPsShaderInstance* pInstance, const QelClass* pClass);

    static const XFieldRecord c_fields[];
};

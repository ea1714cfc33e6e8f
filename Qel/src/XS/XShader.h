#pragma once
// Shaders say how a shape looks: the render attributes in force while it draws (material,
// blending, depth test ...) and the texture stages that feed it. A shape holds one shader; many
// shapes, and many shaders, may share one attribute or stage object.
//
// XShader is the base of every shader: bits 1 and 2 of Flags ((Flags >> 1) & 3) are its
// transparency class, which the transparency actions compute; the other bits are stored only.
// Name is what GetName answers. The fixed-function kinds:
//   XSimpleShader    any number of texture stages and render attributes;
//   XLightmapShader  render attributes, a base texture stage and a light-map stage;
//   XMultiShader     a list of simple shaders;
//   XMultiTexShader  render attributes and two texture layers.
// No field setter of a shader sets the changed bit; a new shader has it set.

#include "XS/XAttribute.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

class XTextureStage;

inline constexpr GUID CLSID_XShader = QelMakeGuid("{58A4C3A0-8C4D-4E94-AE28-975CC0D246E0}");
inline constexpr GUID CLSID_XSimpleShader = QelMakeGuid("{21BE2651-4990-41C0-A528-E1562E8F1FD0}");
inline constexpr GUID CLSID_XLightmapShader = QelMakeGuid("{58D66D66-898D-4863-BFF8-7895BEB86C70}");
inline constexpr GUID CLSID_XMultiShader = QelMakeGuid("{29081EF5-4287-43BA-8F57-8756FC2CF6F4}");
inline constexpr GUID CLSID_XMultiTexShader = QelMakeGuid("{2ACCB1D3-7864-4B28-84F8-458F441BE900}");

class XShader : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Puts the attribute into the shader's render-attribute list, so that the list holds one
    // attribute per kind: the first element whose class is the attribute's class, or derives
    // from it, is replaced (true); without one the attribute is appended (false). Either way the
    // list's change count advances. The list is the shader's own: one shared with a copy of the
    // shader is copied first. Only the shader classes that keep the list the renderer reads take
    // attributes (XSimpleShader's Attributes; the ShaderAttributes of XPsShaderInstance and
    // XSlShaderInstance; and their subclasses); another shader class, a null shader or a null
    // attribute is reported and answers false.
    static bool SetAttribute(XShader* pShader, XAttribute* pAttribute);
    // The index of the first attribute of the list SetAttribute fills whose class is pClass or
    // derives from it; -1 without one, and for what SetAttribute refuses (reported).
    static int32_t FindAttribute(XShader* pShader, const QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    uint32_t GetShaderFlags() const { return m_Flags; }
    void SetShaderFlags(uint32_t uFlags) { m_Flags = uFlags; }

protected:
    ~XShader() override = default;

    uint32_t m_Flags;
    XString m_Name;

private:
    // The place of the render-attribute list that SetAttribute fills in the shader's class, or
    // 0 for a class that keeps none.
    static uint32_t AttributeListOffset(XShader* pShader);

    static const XFieldRecord c_fields[];
};

class XSimpleShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSimpleShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Where the attribute list lies in the object.
    static uint32_t GetAttributesOffset();

    uint32_t GetTextureStageCount() const { return m_TextureStages->GetCount(); }
    // Null beyond the list, with a report.
    XTextureStage* GetTextureStage(uint32_t n) const;
    void AppendTextureStage(XTextureStage* pStage);
    // Puts the stage at index n (which must hold one), taking a reference and releasing the old.
    void SetTextureStage(uint32_t n, XTextureStage* pStage);

    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // The list as it stands, for the render-state manager.
    XAttribute* const* GetAttributes() const;
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    // Appends whatever the list holds; SetAttribute keeps one attribute per kind.
    void AppendAttribute(XAttribute* pAttribute);
    // The list's array, for code that follows its changes.
    const QelArray* GetAttributeArray() const { return m_Attributes; }
    // Puts the attribute at index n (which must hold one) in place of the one there.
    void ReplaceAttribute(uint32_t n, XAttribute* pAttribute);
    // Takes the entry at index n out of the list; the ones after it move up.
    void RemoveAttribute(uint32_t n);

protected:
    ~XSimpleShader() override;

    QelArray* m_TextureStages;
    QelArray* m_Attributes;

private:
    static const XFieldRecord c_fields[];
};

class XLightmapShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLightmapShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    XTextureStage* GetDiffuse() const;
    void SetDiffuse(XTextureStage* pStage);
    XTextureStage* GetLightmap() const;
    void SetLightmap(XTextureStage* pStage);

protected:
    ~XLightmapShader() override;

    QelArray* m_Attributes;
    XContainer* m_Diffuse;
    XContainer* m_Lightmap;

private:
    static const XFieldRecord c_fields[];
};

class XMultiShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetShaderCount() const { return m_Shaders->GetCount(); }
    // Null beyond the list, with a report.
    XSimpleShader* GetShader(uint32_t n) const;
    void AppendShader(XSimpleShader* pShader);

protected:
    ~XMultiShader() override;

    QelArray* m_Shaders;

private:
    static const XFieldRecord c_fields[];
};

class XMultiTexShader : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiTexShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    XTextureStage* GetLayer1() const;
    void SetLayer1(XTextureStage* pStage);
    XTextureStage* GetLayer2() const;
    void SetLayer2(XTextureStage* pStage);

protected:
    ~XMultiTexShader() override;

    QelArray* m_Attributes;
    XContainer* m_Layer1;
    XContainer* m_Layer2;

private:
    static const XFieldRecord c_fields[];
};

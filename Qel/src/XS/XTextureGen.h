#pragma once
// Generators of texture coordinates, which a texture stage's TextureGen refers to:
//   XTextureGen          the base; binding a plain one changes nothing;
//   XTextureMatrix       a fixed texture matrix, in XMatrix4f's storage (row vectors), identity
//                        when new;
//   XGenericTextureGen   a generator kind; binding it changes nothing (its Matrix is not loaded);
//   XTextureSpherical    sphere-map coordinates.
// The placement (XTexturePlacement2D.h) is a texture matrix too. Setters only store.

#include "XCtr/XContainer.h"

#include "XMath/XMatrix4.h"

inline constexpr GUID CLSID_XTextureGen = QelMakeGuid("{8A314940-920F-42EA-A576-9AEFD6D624D3}");
inline constexpr GUID CLSID_XTextureMatrix = QelMakeGuid("{9DE53889-C3F3-4D9A-8ACC-CE6D6CAAB8F0}");
inline constexpr GUID CLSID_XGenericTextureGen = QelMakeGuid("{127D47DA-456A-45E4-82D4-368E571C23E3}");
inline constexpr GUID CLSID_XTextureSpherical = QelMakeGuid("{AD4E1856-BE25-496A-B937-EAEEFBC5B60D}");

class XTextureGen : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // A new generator is marked changed: a placement builds its matrix at its first binding.
    explicit XTextureGen(XContainerClass& cls = c_class) : XContainer(cls) { SetChanged(); }

protected:
    ~XTextureGen() override = default;
};

class XTextureMatrix : public XTextureGen
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTextureMatrix(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XMatrix4f& GetMatrix() const { return m_Matrix; }
    void SetMatrix(const XMatrix4f& matrix) { m_Matrix = matrix; }

protected:
    ~XTextureMatrix() override = default;

    XMatrix4f m_Matrix;

private:
    static const XFieldRecord c_fields[];
};

class XGenericTextureGen : public XTextureMatrix
{
    XCTR_DECLARE_CLASS()

public:
    explicit XGenericTextureGen(XContainerClass& cls = c_class) : XTextureMatrix(cls) {}

protected:
    ~XGenericTextureGen() override = default;
};

class XTextureSpherical : public XTextureGen
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTextureSpherical(XContainerClass& cls = c_class) : XTextureGen(cls) {}

protected:
    ~XTextureSpherical() override = default;
};

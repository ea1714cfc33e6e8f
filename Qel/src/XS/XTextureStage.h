#pragma once
// How one texture is sampled: wrapping in each direction, the filters, anisotropy, which texture
// coordinate set the stage reads and an optional generator of texture coordinates (TextureGen: a
// fixed or placement matrix, a generator kind). The texture maps derive from it and add where
// the texels come from.
//
// ApiHandle is the renderer's texture object for the stage (0: none yet), a 32-bit id it hands
// out, never archived; the renderer's resource manager zeroes it when it releases the object.
// Setters only store (references are swapped with counting): a stage is never marked changed by
// them. Archives before layout version 2 carried a texture matrix, a four-character code and a
// mip level limit, and before version 3 an enable switch; those values are read and dropped.

#include "XS/XSClassIds.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

class XTextureGen;

inline constexpr GUID CLSID_XMultiTextureStage = QelMakeGuid("{E98B5BF7-1A83-4081-B0F8-F3373D27A1BD}");

// Each value is the position of its name, which text archives store.
enum AddressMode : uint32_t
{
    kAddressModeInvalid,
    kAddressModeRepeat,
    kAddressModeMirror,
    kAddressModeClamp,
    kAddressModeBorder,
};

enum FilterMode : uint32_t
{
    kFilterModeNone,  // as the mip filter: no mip mapping
    kFilterModeNearest,
    kFilterModeLinear,
    kFilterModeAnisotropic,
    kFilterModeNever,
    kFilterMode_Count,
};

class XTextureStage : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTextureStage(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetApiHandle() const { return m_ApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_ApiHandle = uHandle; }
    float GetMaxAnisotropy() const { return m_MaxAnisotropy; }
    void SetMaxAnisotropy(float fAnisotropy) { m_MaxAnisotropy = fAnisotropy; }
    uint8_t GetTexCoordIndex() const { return m_TexCoordIndex; }
    void SetTexCoordIndex(uint8_t uIndex) { m_TexCoordIndex = uIndex; }
    AddressMode GetAddressModeS() const { return static_cast<AddressMode>(m_AddressModeS); }
    void SetAddressModeS(AddressMode eMode) { m_AddressModeS = eMode; }
    AddressMode GetAddressModeT() const { return static_cast<AddressMode>(m_AddressModeT); }
    void SetAddressModeT(AddressMode eMode) { m_AddressModeT = eMode; }
    FilterMode GetMagFilter() const { return static_cast<FilterMode>(m_MagFilter); }
    void SetMagFilter(FilterMode eMode) { m_MagFilter = eMode; }
    FilterMode GetMinFilter() const { return static_cast<FilterMode>(m_MinFilter); }
    void SetMinFilter(FilterMode eMode) { m_MinFilter = eMode; }
    FilterMode GetMipFilter() const { return static_cast<FilterMode>(m_MipFilter); }
    void SetMipFilter(FilterMode eMode) { m_MipFilter = eMode; }
    XTextureGen* GetTextureGen() const;
    void SetTextureGen(XTextureGen* pGen);

protected:
    ~XTextureStage() override;

    uint32_t m_ApiHandle;
    float m_MaxAnisotropy;
    uint8_t m_TexCoordIndex;
    uint32_t m_AddressModeS;
    uint32_t m_AddressModeT;
    uint32_t m_MagFilter;
    uint32_t m_MinFilter;
    uint32_t m_MipFilter;
    XContainer* m_TextureGen;

private:
    static const XFieldRecord c_fields[];
};


// Stages used together: element i is bound to texture unit i. Setters only store.
class XMultiTextureStage : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiTextureStage(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetTextureStageCount() const { return m_TextureStages->GetCount(); }
    // Null beyond the list, with a report.
    XTextureStage* GetTextureStage(uint32_t n) const;
    void AppendTextureStage(XTextureStage* pStage);

protected:
    ~XMultiTextureStage() override;

    QelArray* m_TextureStages;

private:
    static const XFieldRecord c_fields[];
};

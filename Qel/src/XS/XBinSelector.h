#pragma once
// Groups that carry shape-bin numbers for the shapes below them: XBinSelector names the opaque
// and the transparent bin, XBinModifier moves both by signed steps. The traversals of this
// library treat both exactly as plain groups; the numbers are carried and stored, and the
// flattening action keeps the selector as state while it flattens the children.

#include "XS/XGroup.h"

inline constexpr GUID CLSID_XBinSelector = QelMakeGuid("{D6A2E9C4-C341-496C-80B7-BE5DD0F3739B}");
inline constexpr GUID CLSID_XBinModifier = QelMakeGuid("{E23BC99B-DF77-4542-9F75-BE560952B306}");

class XBinSelector : public XGroup
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBinSelector(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint8_t GetOpaqueBin() const { return m_OpaqueBin; }
    void SetOpaqueBin(uint8_t uBin) { m_OpaqueBin = uBin; }
    uint8_t GetTransparentBin() const { return m_TransparentBin; }
    void SetTransparentBin(uint8_t uBin) { m_TransparentBin = uBin; }

protected:
    ~XBinSelector() override = default;

    uint8_t m_OpaqueBin;
    uint8_t m_TransparentBin;

private:
    static const XFieldRecord c_fields[];
};

class XBinModifier : public XGroup
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBinModifier(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    int8_t GetOpaqueModifier() const { return m_OpaqueModifier; }
    void SetOpaqueModifier(int8_t nSteps) { m_OpaqueModifier = nSteps; }
    int8_t GetTransparentModifier() const { return m_TransparentModifier; }
    void SetTransparentModifier(int8_t nSteps) { m_TransparentModifier = nSteps; }

protected:
    ~XBinModifier() override = default;

    int8_t m_OpaqueModifier;
    int8_t m_TransparentModifier;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// Skinned geometry kept in the forms made for other consoles: a float position array, and
// triangle lists and strips that carry the numbers of the bones they use (0-255, ascending). The
// game draws none of them; archives that hold them load and store like any other.

#include "XS/XDataArraySet.h"
#include "XS/XGeoSet.h"
#include "XS/XVertexDataSet.h"

#include "XCtr/QelArray.h"

#include <cstdint>

inline constexpr GUID CLSID_XNgcSkinCoordSet = QelMakeGuid("{F0983CF9-8559-4579-8AEB-ABA3065E9FA6}");
inline constexpr GUID CLSID_XPS2SkinnedTriSet = QelMakeGuid("{95A04FB1-70A6-490D-85AF-AA27423CD3D6}");
inline constexpr GUID CLSID_XPS2SkinnedTriStripSet = QelMakeGuid("{A6A362C1-8683-45BD-AF76-1C73501F6CE5}");

// Positions as a flat run of floats.
class XNgcSkinCoordSet : public XDataArraySet<XCoordSet, float>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XNgcSkinCoordSet(XContainerClass& cls = c_class) : XDataArraySet(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XNgcSkinCoordSet() override = default;

private:
    static const XFieldRecord c_fields[];
};

class XPS2SkinnedTriSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPS2SkinnedTriSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetBoneIndexCount() const { return m_BoneIndices->GetCount(); }
    const uint16_t* GetBoneIndices() const { return static_cast<const uint16_t*>(m_BoneIndices->GetElements()); }
    // nCount writable entries of the set's own array; the entries kept keep their values.
    uint16_t* EditBoneIndices(uint32_t nCount);

protected:
    ~XPS2SkinnedTriSet() override;

    QelArray* m_BoneIndices;

private:
    static const XFieldRecord c_fields[];
};

// Derives from XGeoSet directly, not from the triangle form.
class XPS2SkinnedTriStripSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPS2SkinnedTriStripSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetBoneIndexCount() const { return m_BoneIndices->GetCount(); }
    const uint16_t* GetBoneIndices() const { return static_cast<const uint16_t*>(m_BoneIndices->GetElements()); }
    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable entries of the set's own arrays; the entries kept keep their values.
    uint16_t* EditBoneIndices(uint32_t nCount);
    uint16_t* EditStripLengths(uint32_t nCount);

protected:
    ~XPS2SkinnedTriStripSet() override;

    QelArray* m_BoneIndices;
    QelArray* m_StripLength;

private:
    static const XFieldRecord c_fields[];
};

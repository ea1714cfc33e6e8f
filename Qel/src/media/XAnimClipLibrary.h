#pragma once
// The skeletal animation of one object: the animated attributes (which field of which node each
// channel drives) and named clips, each a list of key-frame channels. Instances, schedulers and
// mesh instances share a library by reference and only read it.
//
// A library is built unculled (one channel per attribute in every clip, through AddClip) and
// then culled by Optimise: attributes and clips sorted, and only the channels with keys that take
// part in blending kept, each naming its attribute. Only the culled form is written. Reading
// takes the culled form or the older unculled one, which is culled while it is read.
//
// Stored form, typed values in this order: the name prefixed with "XCULLED"; u32 attribute count
// and per attribute u8 field, u16 flags, u8 sub-entry, string path; u32 clip count and per clip
// float duration, string name, u32 curve count; per curve the bools MustContribute, IsLinear,
// IsStatic, IsWeighted, u16 attribute, i32 post-infinity, i32 pre-infinity, u32 key count; per key
// in-tangent x and y, out-tangent x and y, time, value. The older form has no per-curve attribute
// and u32 infinities, and lists one curve per attribute in every clip.
//
// Reading checks every value: counts above 65535, a curve naming an attribute beyond the list or
// a failing read give E_FAIL and an empty library. Lists grow as values arrive, so a lying count
// ends at the stream's end. An infinity outside the known rules is stored as kInfinityInvalid.

#include "media/XAnimCurve.h"

#include "XS/IXAnimation.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <vector>

class XAnimClipLibrary : public QelObject<IXAnimClipLibrary, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kMaxCount = 0xFFFF;

    XAnimClipLibrary() = default;

    QEL_BEGIN_INTERFACE_MAP(XAnimClipLibrary)
        QEL_INTERFACE_ENTRY(IXAnimClipLibrary)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    const AnimLibInfo* GetLibInfo() override { return &m_LibInfo; }
    const AnimClipInfo* GetClipInfo(uint32_t uClip) override;
    HRESULT ReadCulled(IXObjectInputStream* pStream) override;
    HRESULT SetAttributeCount(uint32_t nCount) override;
    HRESULT SetClipCount(uint32_t nCount) override;
    HRESULT SetName(const char* pszName) override;
    AnimAttributeInfo* GetAttribute(uint32_t uIndex) override;
    HRESULT AddClipWithChannels(const AnimClipInfo& info, XAnimCurve** ppChannels, uint32_t nCount) override;
    HRESULT AddClip(const AnimClipInfo& info, XAnimCurve** ppChannels) override;
    HRESULT SortAttributes() override;
    HRESULT SortClips() override;
    HRESULT Optimise() override;
    const XAnimCurve* GetClipChannels(uint32_t uClip, uint32_t* pnCount) override;

    bool IsCulled() const { return m_bCulled; }

protected:
    ~XAnimClipLibrary() override = default;

private:
    // Clears everything but the culled mark.
    void Clear();
    HRESULT ReadAttributes(IXObjectInputStream* pStream);
    HRESULT ReadCulledBody(IXObjectInputStream* pStream);
    HRESULT ReadOlderBody(IXObjectInputStream* pStream);
    // Put the attributes (with every clip's curve at the same position) or the clips (with their
    // curves) into the given order.
    void PermuteAttributes(const std::vector<uint32_t>& order);
    void PermuteClips(const std::vector<uint32_t>& order);
    bool HasOneCurvePerAttribute() const;

    std::vector<AnimAttributeInfo> m_Attributes;
    std::vector<AnimClipInfo> m_ClipInfoArray;
    std::vector<std::vector<XAnimCurve>> m_ClipChannels;
    AnimLibInfo m_LibInfo;
    bool m_bCulled = false;
};

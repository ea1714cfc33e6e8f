#pragma once
// Detail cores. XDetail picks one child by its Detail value in the cull-and-sort action;
// XDetailSwitch gives its children distance bands whose upper ends are the Range values.
// DetailMode is stored and archived only.

#include "XS/XCore.h"

#include "XMath/XCoord.h"

inline constexpr GUID CLSID_XDetail = QelMakeGuid("{1FCCBA77-C894-4FAC-A5A3-A3F99D2E91C9}");
inline constexpr GUID CLSID_XDetailSwitch = QelMakeGuid("{F5E7812F-0355-4BED-ABBE-84644A893305}");

enum DetailMode : uint32_t
{
    kDetailModeDynamic,
    kDetailModeStatic,
    kDetailModeForced,
};

class XDetail : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDetail(XContainerClass& cls = c_class) : XCore(cls), m_Detail(0.0f), m_DetailMode(kDetailModeDynamic) {}
    static HRESULT Setup(QelClass* pClass);

    float GetDetail() const { return m_Detail; }
    void SetDetail(float fDetail) { m_Detail = fDetail; }
    DetailMode GetDetailMode() const { return static_cast<DetailMode>(m_DetailMode); }
    void SetDetailMode(DetailMode eMode) { m_DetailMode = eMode; }

protected:
    ~XDetail() override = default;

    float m_Detail;
    uint32_t m_DetailMode;

private:
    static const XFieldRecord c_fields[];
};

class XDetailSwitch : public XDetail
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDetailSwitch(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XCoord3f& GetCenter() const { return m_Center; }
    void SetCenter(const XCoord3f& center) { m_Center = center; }
    uint32_t GetRangeCount() const;
    const float* GetRanges() const;
    // nCount writable values of the core's own array; those kept keep their values.
    float* EditRanges(uint32_t nCount);

protected:
    ~XDetailSwitch() override;

    XCoord3f m_Center;
    QelArray* m_Range;

private:
    static const XFieldRecord c_fields[];
};

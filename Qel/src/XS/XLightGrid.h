#pragma once
// Light colours sampled on a regular XSize x YSize x ZSize grid inside the box from Min to Max,
// exported with a level. Data, the colours, is reached through its field.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XCoord.h"

#include <cstdint>

inline constexpr GUID CLSID_XLightGrid = QelMakeGuid("{36AF52AF-A8F3-4BAC-8A98-3D609BA925DA}");

class XLightGrid : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLightGrid(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XCoord3f& GetMin() const { return m_Min; }
    void SetMin(const XCoord3f& min) { m_Min = min; }
    const XCoord3f& GetMax() const { return m_Max; }
    void SetMax(const XCoord3f& max) { m_Max = max; }
    uint32_t GetXSize() const { return m_XSize; }
    void SetXSize(uint32_t nSize) { m_XSize = nSize; }
    uint32_t GetYSize() const { return m_YSize; }
    void SetYSize(uint32_t nSize) { m_YSize = nSize; }
    uint32_t GetZSize() const { return m_ZSize; }
    void SetZSize(uint32_t nSize) { m_ZSize = nSize; }

protected:
    ~XLightGrid() override;

    XCoord3f m_Min;
    XCoord3f m_Max;
    uint32_t m_XSize;
    uint32_t m_YSize;
    uint32_t m_ZSize;
    QelArray* m_Data;

private:
    static const XFieldRecord c_fields[];
};

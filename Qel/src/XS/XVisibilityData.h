#pragma once
// A visibility hierarchy exported with a level: items whose Left and Right are positions in Data
// and whose ShapeIndex and ShapeCount name a run of Shapes, as the exporting tools filled them.
// Nothing in the engine walks it; files that hold it load and store completely.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XCoord.h"

#include <cstdint>

inline constexpr GUID CLSID_XVisibilityDataItem = QelMakeGuid("{9DA5A578-D1B3-48F3-83E9-4676AA6EFB64}");
inline constexpr GUID CLSID_XVisibilityData = QelMakeGuid("{0DDCF601-D963-4871-AEF9-63340C2BF681}");

class XVisibilityDataItem : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XVisibilityDataItem(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XCoord3f& GetMin() const { return m_Min; }
    void SetMin(const XCoord3f& min) { m_Min = min; }
    const XCoord3f& GetMax() const { return m_Max; }
    void SetMax(const XCoord3f& max) { m_Max = max; }
    uint16_t GetShapeCount() const { return m_ShapeCount; }
    void SetShapeCount(uint16_t nCount) { m_ShapeCount = nCount; }
    uint16_t GetShapeIndex() const { return m_ShapeIndex; }
    void SetShapeIndex(uint16_t nIndex) { m_ShapeIndex = nIndex; }
    uint16_t GetLeft() const { return m_Left; }
    void SetLeft(uint16_t nLeft) { m_Left = nLeft; }
    uint16_t GetRight() const { return m_Right; }
    void SetRight(uint16_t nRight) { m_Right = nRight; }

protected:
    ~XVisibilityDataItem() override = default;

    XCoord3f m_Min;
    XCoord3f m_Max;
    uint16_t m_ShapeCount;
    uint16_t m_ShapeIndex;
    uint16_t m_Left;
    uint16_t m_Right;

private:
    static const XFieldRecord c_fields[];
};

// Data holds XVisibilityDataItem objects and Shapes XShape objects, reached through the fields.
class XVisibilityData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XVisibilityData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XVisibilityData() override;

    QelArray* m_Data;
    QelArray* m_Shapes;

private:
    static const XFieldRecord c_fields[];
};

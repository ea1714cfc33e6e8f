#pragma once
// Named, typed positions exported with a level; entry k of every array belongs to position k.
// Type holds PositionType values as plain 32-bit numbers. The arrays are reached through their
// fields.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XPositionData = QelMakeGuid("{DE034903-C8C5-451A-93A6-1353B47B69F9}");

enum PositionType : uint32_t
{
    kPositionTypeVehicleStart = 0,
    kPositionTypeRespawn = 1,
    kPositionTypeCrateDrop = 2,
    kPositionTypeSentryGun = 3,
    kPositionTypeProximityMine = 4,
    kPositionTypeCheckpoint = 5,
    kPositionTypeGameObjective = 6,
};

class XPositionData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPositionData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XPositionData() override;

    QelArray* m_Name;
    QelArray* m_Type;
    QelArray* m_Pos;
    QelArray* m_Dir;
    QelArray* m_MineType;

private:
    static const XFieldRecord c_fields[];
};

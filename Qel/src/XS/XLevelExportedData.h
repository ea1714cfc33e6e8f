#pragma once
// The level-wide settings exported with a level: fog, sky box and water settings, then three
// groups of parallel arrays (entry k of each array of a group belongs to item k of the group):
// reference points (RefPoint*), BP entries (BP*) and phantom spheres and boxes (Phantom*), and
// last the level's scenery effects. Data older than version 2 has no BPBonusType, data older than
// version 3 no SceneryEffects; both stay empty. The arrays are reached through their fields.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XCoord.h"

#include <cstdint>

inline constexpr GUID CLSID_XLevelExportedData = QelMakeGuid("{8304C83C-35AD-4D23-9D15-23E5EF711E64}");

class XLevelExportedData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLevelExportedData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint8_t GetEpoch() const { return m_Epoch; }
    void SetEpoch(uint8_t value) { m_Epoch = value; }
    float GetFogNear() const { return m_FogNear; }
    void SetFogNear(float value) { m_FogNear = value; }
    float GetFogFar() const { return m_FogFar; }
    void SetFogFar(float value) { m_FogFar = value; }
    uint8_t GetFogType() const { return m_FogType; }
    void SetFogType(uint8_t value) { m_FogType = value; }
    uint8_t GetSkyBoxType() const { return m_SkyBoxType; }
    void SetSkyBoxType(uint8_t value) { m_SkyBoxType = value; }
    const XCoord3f& GetSkyBoxPosition() const { return m_SkyBoxPosition; }
    void SetSkyBoxPosition(const XCoord3f& value) { m_SkyBoxPosition = value; }
    uint8_t GetWaterType() const { return m_WaterType; }
    void SetWaterType(uint8_t value) { m_WaterType = value; }
    float GetWaterHeight() const { return m_WaterHeight; }
    void SetWaterHeight(float value) { m_WaterHeight = value; }

protected:
    ~XLevelExportedData() override;

    uint8_t m_Epoch;
    float m_FogNear;
    float m_FogFar;
    uint8_t m_FogType;
    uint8_t m_SkyBoxType;
    XCoord3f m_SkyBoxPosition;
    uint8_t m_WaterType;
    float m_WaterHeight;
    QelArray* m_RefPointName;
    QelArray* m_RefPointPosition;
    QelArray* m_RefPointOrientation;
    QelArray* m_BPName;
    QelArray* m_BPPosition;
    QelArray* m_BPVictoryLocation;
    QelArray* m_BPBuildingType;
    QelArray* m_BPBonusType;
    QelArray* m_BPBuildingName;
    QelArray* m_BPBuildingPlayerId;
    QelArray* m_BPBuildingOrientation;
    QelArray* m_BPBuildingConnections;
    QelArray* m_PhantomSphereName;
    QelArray* m_PhantomBoxName;
    QelArray* m_PhantomSpherePosition;
    QelArray* m_PhantomBoxPosition;
    QelArray* m_PhantomSphereRadius;
    QelArray* m_PhantomBoxExtents;
    QelArray* m_SceneryEffects;

private:
    static const XFieldRecord c_fields[];
};

#pragma once
// What a landscape should be: the settings the builders read (seed, mask type and variant, theme,
// fort or cavern, size, object quantities, water) and, for landscapes made by hand, the objects
// placed on it. The landscape source selection points g_LandData at the land data in use: the
// match's own (g_LandGenData), a preview's (g_PreviewLandData) or the landscape editor's.
//
// A plain interface: no data, no class record. The first seventeen operations are abstract; the
// list operations default to an empty landscape (no placed objects), and an index outside a list
// answers those defaults too.

#include "XMath/XVector2.h"

#include <cstdint>

class LandData
{
public:
    // Land types (mask types).
    enum eLandType : uint32_t
    {
        kLandType_SingleIsland,
        kLandType_DoubleIsland,
        kLandType_WideCavern,
        kLandType_ThreeBarCavern,
        kLandType_Num,
    };

    // Object quantity levels (mines, barrels, physics objects, magnets). The scheme's value tables
    // give the object count of each level.
    enum eQuantity : uint32_t
    {
        kQuantity_None,
        kQuantity_Few,
        kQuantity_Some,
        kQuantity_Lots,
        kQuantity_Num,
    };

    // The generator draws the mask variant.
    static constexpr uint32_t kRandomMaskVariant = 0xFFFFFFFFu;

    virtual ~LandData() = default;

    virtual uint32_t GetSeed() const = 0;
    virtual uint32_t GetLandType() const = 0;
    virtual uint32_t GetThemeHash() const = 0;
    virtual bool IsFortMatch() const = 0;
    // The three landscape options are carried, compared and packed; nothing in the landscape acts
    // on them.
    virtual bool GetOptionFlag1() const = 0;
    virtual bool GetOptionFlag2() const = 0;
    virtual bool GetOptionFlag3() const = 0;
    virtual bool IsCavern() const = 0;
    virtual bool HasPlacedObjects() const = 0;
    // Pixels.
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    // Quantity levels (eQuantity).
    virtual uint32_t GetMineQuantity() const = 0;
    virtual uint32_t GetBarrelQuantity() const = 0;
    virtual uint32_t GetPhysicsObjectQuantity() const = 0;
    virtual uint32_t GetMagnetQuantity() const = 0;
    virtual bool HasWater() const = 0;
    virtual uint32_t GetMaskVariant() const = 0;

    // ---- Placed objects (world units).

    virtual uint32_t GetMineCount() const { return 0; }
    virtual XVector2f GetMinePosition(uint32_t) const { return {}; }

    virtual uint32_t GetSentryGunCount() const { return 0; }
    virtual XVector2f GetSentryGunPosition(uint32_t) const { return {}; }
    virtual int32_t GetSentryGunFacing(uint32_t) const { return 0; }
    virtual uint8_t GetSentryGunAlliance(uint32_t) const { return 0; }

    virtual uint32_t GetPlacedGrubCount(uint32_t /*team*/) const { return 0; }
    virtual XVector2f GetPlacedGrubPosition(uint32_t /*team*/, uint32_t) const { return {}; }

    virtual uint32_t GetMagnetCount() const { return 0; }
    virtual XVector2f GetMagnetPosition(uint32_t) const { return {}; }
    virtual uint8_t GetMagnetPolarity(uint32_t) const { return 0; }

    virtual uint32_t GetBarrelCount() const { return 0; }
    virtual XVector2f GetBarrelPosition(uint32_t) const { return {}; }

    virtual uint32_t GetPlugholeCount() const { return 0; }
    virtual XVector2f GetPlugholePosition(uint32_t) const { return {}; }

    virtual uint32_t GetPhysicsObjectCount() const { return 0; }
    virtual XVector2f GetPhysicsObjectPosition(uint32_t) const { return {}; }
    virtual uint8_t GetPhysicsObjectMeshIndex(uint32_t) const { return 0; }
    virtual float GetPhysicsObjectRotation(uint32_t) const { return 0.0f; }
    virtual bool GetPhysicsObjectAllowRotation(uint32_t) const { return true; }
    virtual bool GetPhysicsObjectIsAnchor(uint32_t) const { return false; }
    virtual bool GetPhysicsObjectIsVisible(uint32_t) const { return true; }
    virtual float GetPhysicsObjectMoment(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsObjectAnchorTorque(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsObjectAnchorFlipInterval(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsObjectAnchorFlipAngle(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsObjectMaxMotorSpeed(uint32_t) const { return 0.0f; }

    // Links join two physics objects, named by their index.
    virtual uint32_t GetPhysicsLinkCount() const { return 0; }
    virtual int32_t GetPhysicsLinkObject1(uint32_t) const { return 0; }
    virtual int32_t GetPhysicsLinkObject2(uint32_t) const { return 0; }
    virtual XVector2f GetPhysicsLinkOffset1(uint32_t) const { return {}; }
    virtual XVector2f GetPhysicsLinkOffset2(uint32_t) const { return {}; }
    virtual float GetPhysicsLinkMinLength(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsLinkMaxLength(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsLinkSmallTension(uint32_t) const { return 0.0f; }
    virtual float GetPhysicsLinkBigTension(uint32_t) const { return 0.0f; }

    // An emitter rides on a physics object, named by its index.
    virtual uint32_t GetWaterEmitterCount() const { return 0; }
    virtual int32_t GetWaterEmitterObject(uint32_t) const { return 0; }
    virtual float GetWaterEmitterSpread(uint32_t) const { return 0.0f; }
    virtual float GetWaterEmitterRate(uint32_t) const { return 0.0f; }
    virtual XVector2f GetWaterEmitterPosition(uint32_t) const { return {}; }
    virtual XVector2f GetWaterEmitterVelocity(uint32_t) const { return {}; }

protected:
    LandData() = default;
    LandData(const LandData&) = default;
    LandData& operator=(const LandData&) = default;
};

// The land data in use, null until the landscape source selection chooses one. Not owned.
extern LandData* g_LandData;

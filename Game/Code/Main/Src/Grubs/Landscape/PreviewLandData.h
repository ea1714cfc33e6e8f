#pragma once
// A complete land data record: every setting and every list of placed objects. The random
// landscape screen edits one, previews it and exchanges it with its peers in packed form; the
// landscape editor fills one from a user landscape (count setters, element setters, then
// m_bHasPlacedObjects).
//
// The lists share their storage between copies until one is written. The lists of one kind
// (sentry guns, magnets, physics objects, links, water emitters) always have one length: only the
// count setters size them. An index or team out of range is reported; a setter then stores
// nothing and a getter answers LandData's default.
//
// Packed form, little-endian and without gaps: seed, land type, theme hash (u32 each); fort,
// option flags 1-3, cavern (a byte each); mine, barrel, physics-object, magnet quantity (u32);
// water (byte); mask variant (u32); keep-landscape and placed-objects flags (a byte each): 40
// bytes. Then 36 list blocks in member order (the creature lists as four blocks, team 0 first),
// each a u32 count and the elements: positions 8 bytes, floats and integers 4, bytes and booleans
// 1. Width and height are not packed.

#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/MatchSpecTypes.h"

#include "XBase/XtsVector.h"

#include <cstdint>
#include <vector>

class PreviewLandData final : public LandData
{
public:
    static constexpr uint32_t kPackedHeaderSize = 40;
    static constexpr uint32_t kPackedListCount = 36;

    PreviewLandData() = default;
    PreviewLandData(const PreviewLandData&) = delete;

    // Copies the settings from m_Seed to m_MaskVariant, m_bKeepLandscape and every list; never
    // m_Width, m_Height or m_bHasPlacedObjects.
    PreviewLandData& operator=(const PreviewLandData& other);

    // Records with different m_bHasPlacedObjects differ. Otherwise the settings from m_Seed to
    // m_MaskVariant and m_bKeepLandscape must be equal, and the lists too while placed objects are
    // in use. The size is not compared.
    bool operator==(const PreviewLandData& other) const;
    bool operator!=(const PreviewLandData& other) const { return !(*this == other); }

    // ---- LandData.

    uint32_t GetSeed() const override { return m_Seed; }
    uint32_t GetLandType() const override { return m_LandType; }
    uint32_t GetThemeHash() const override { return m_ThemeHash; }
    bool IsFortMatch() const override { return m_bFortMatch; }
    bool GetOptionFlag1() const override { return m_OptionFlag1; }
    bool GetOptionFlag2() const override { return m_OptionFlag2; }
    bool GetOptionFlag3() const override { return m_OptionFlag3; }
    bool IsCavern() const override { return m_bCavern; }
    bool HasPlacedObjects() const override { return m_bHasPlacedObjects; }
    uint32_t GetWidth() const override { return m_Width; }
    uint32_t GetHeight() const override { return m_Height; }
    uint32_t GetMineQuantity() const override { return m_MineQuantity; }
    uint32_t GetBarrelQuantity() const override { return m_BarrelQuantity; }
    uint32_t GetPhysicsObjectQuantity() const override { return m_PhysicsObjectQuantity; }
    uint32_t GetMagnetQuantity() const override { return m_MagnetQuantity; }
    bool HasWater() const override { return m_bHasWater; }
    uint32_t GetMaskVariant() const override { return m_MaskVariant; }

    uint32_t GetMineCount() const override { return m_PlacedMinePositions.GetTailSize(); }
    XVector2f GetMinePosition(uint32_t Index) const override;
    uint32_t GetSentryGunCount() const override { return m_PlacedSentryGunPositions.GetTailSize(); }
    XVector2f GetSentryGunPosition(uint32_t Index) const override;
    int32_t GetSentryGunFacing(uint32_t Index) const override;
    uint8_t GetSentryGunAlliance(uint32_t Index) const override;
    uint32_t GetPlacedGrubCount(uint32_t Team) const override;
    XVector2f GetPlacedGrubPosition(uint32_t Team, uint32_t Index) const override;
    uint32_t GetMagnetCount() const override { return m_PlacedMagnetPolarities.GetTailSize(); }
    XVector2f GetMagnetPosition(uint32_t Index) const override;
    uint8_t GetMagnetPolarity(uint32_t Index) const override;
    uint32_t GetBarrelCount() const override { return m_PlacedBarrelPositions.GetTailSize(); }
    XVector2f GetBarrelPosition(uint32_t Index) const override;
    uint32_t GetPlugholeCount() const override { return m_PlacedPlugholePositions.GetTailSize(); }
    XVector2f GetPlugholePosition(uint32_t Index) const override;
    uint32_t GetPhysicsObjectCount() const override { return m_PlacedPhysicsObjectPositions.GetTailSize(); }
    XVector2f GetPhysicsObjectPosition(uint32_t Index) const override;
    uint8_t GetPhysicsObjectMeshIndex(uint32_t Index) const override;
    float GetPhysicsObjectRotation(uint32_t Index) const override;
    bool GetPhysicsObjectAllowRotation(uint32_t Index) const override;
    bool GetPhysicsObjectIsAnchor(uint32_t Index) const override;
    bool GetPhysicsObjectIsVisible(uint32_t Index) const override;
    float GetPhysicsObjectMoment(uint32_t Index) const override;
    float GetPhysicsObjectAnchorTorque(uint32_t Index) const override;
    float GetPhysicsObjectAnchorFlipInterval(uint32_t Index) const override;
    float GetPhysicsObjectAnchorFlipAngle(uint32_t Index) const override;
    float GetPhysicsObjectMaxMotorSpeed(uint32_t Index) const override;
    uint32_t GetPhysicsLinkCount() const override { return m_PlacedPhysicsLinkObject1.GetTailSize(); }
    int32_t GetPhysicsLinkObject1(uint32_t Index) const override;
    int32_t GetPhysicsLinkObject2(uint32_t Index) const override;
    XVector2f GetPhysicsLinkOffset1(uint32_t Index) const override;
    XVector2f GetPhysicsLinkOffset2(uint32_t Index) const override;
    float GetPhysicsLinkMinLength(uint32_t Index) const override;
    float GetPhysicsLinkMaxLength(uint32_t Index) const override;
    float GetPhysicsLinkSmallTension(uint32_t Index) const override;
    float GetPhysicsLinkBigTension(uint32_t Index) const override;
    uint32_t GetWaterEmitterCount() const override { return m_PlacedWaterEmitterObject.GetTailSize(); }
    int32_t GetWaterEmitterObject(uint32_t Index) const override;
    float GetWaterEmitterSpread(uint32_t Index) const override;
    float GetWaterEmitterRate(uint32_t Index) const override;
    XVector2f GetWaterEmitterPosition(uint32_t Index) const override;
    XVector2f GetWaterEmitterVelocity(uint32_t Index) const override;

    // ---- Quantity levels: a level of kQuantity_Num or more is reported and not stored.

    void SetMineQuantity(uint32_t eValue);
    void SetBarrelQuantity(uint32_t eValue);
    void SetPhysicsObjectQuantity(uint32_t eValue);
    void SetMagnetQuantity(uint32_t eValue);

    // ---- Counts: each empties the lists of its kind and gives them n default elements.

    void SetMineCount(uint32_t n);
    void SetSentryGunCount(uint32_t n);
    // A team of kMaxTeamsPerRound or more is reported and changes nothing.
    void SetPlacedGrubCount(uint32_t Team, uint32_t n);
    void SetMagnetCount(uint32_t n);
    void SetBarrelCount(uint32_t n);
    void SetPlugholeCount(uint32_t n);
    void SetPhysicsObjectCount(uint32_t n);
    void SetPhysicsLinkCount(uint32_t n);
    void SetWaterEmitterCount(uint32_t n);

    // ---- Elements.

    void SetMinePosition(uint32_t Index, const XVector2f& Value);
    void SetSentryGunPosition(uint32_t Index, const XVector2f& Value);
    void SetSentryGunFacing(uint32_t Index, int32_t Value);
    void SetSentryGunAlliance(uint32_t Index, uint8_t Value);
    void SetPlacedGrubPosition(uint32_t Team, uint32_t Index, const XVector2f& Value);
    void SetMagnetPosition(uint32_t Index, const XVector2f& Value);
    void SetMagnetPolarity(uint32_t Index, uint8_t Value);
    void SetBarrelPosition(uint32_t Index, const XVector2f& Value);
    void SetPlugholePosition(uint32_t Index, const XVector2f& Value);
    void SetPhysicsObjectPosition(uint32_t Index, const XVector2f& Value);
    void SetPhysicsObjectMeshIndex(uint32_t Index, uint8_t Value);
    void SetPhysicsObjectRotation(uint32_t Index, float Value);
    void SetPhysicsObjectAllowRotation(uint32_t Index, bool Value);
    void SetPhysicsObjectIsAnchor(uint32_t Index, bool Value);
    void SetPhysicsObjectIsVisible(uint32_t Index, bool Value);
    void SetPhysicsObjectMoment(uint32_t Index, float Value);
    void SetPhysicsObjectAnchorTorque(uint32_t Index, float Value);
    void SetPhysicsObjectAnchorFlipInterval(uint32_t Index, float Value);
    void SetPhysicsObjectAnchorFlipAngle(uint32_t Index, float Value);
    void SetPhysicsObjectMaxMotorSpeed(uint32_t Index, float Value);
    void SetPhysicsLinkObject1(uint32_t Index, int32_t Value);
    void SetPhysicsLinkObject2(uint32_t Index, int32_t Value);
    void SetPhysicsLinkOffset1(uint32_t Index, const XVector2f& Value);
    void SetPhysicsLinkOffset2(uint32_t Index, const XVector2f& Value);
    void SetPhysicsLinkMinLength(uint32_t Index, float Value);
    void SetPhysicsLinkMaxLength(uint32_t Index, float Value);
    void SetPhysicsLinkSmallTension(uint32_t Index, float Value);
    void SetPhysicsLinkBigTension(uint32_t Index, float Value);
    void SetWaterEmitterObject(uint32_t Index, int32_t Value);
    void SetWaterEmitterSpread(uint32_t Index, float Value);
    void SetWaterEmitterRate(uint32_t Index, float Value);
    void SetWaterEmitterPosition(uint32_t Index, const XVector2f& Value);
    void SetWaterEmitterVelocity(uint32_t Index, const XVector2f& Value);

    // Empties every list; their storage stays.
    void ClearPlacements();

    // The settings of the current round of g_Ms.m_Match.Rounds, no placed objects, the size by
    // the game option "?UseSmallLandscape" (1536 x 768 when true, else 2048 x 1024).
    void SetFromMatchSpec();

    // ---- Packed form.

    uint32_t GetPackedSize() const;
    // Out holds exactly the packed form afterwards.
    void Pack(std::vector<uint8_t>& Out) const;
    // Reads a packed form that came from a peer. False, changing nothing, unless the bytes are
    // exactly one record that a round can hold: every count within the round's capacity, the
    // lists of a kind of one length, the link and emitter objects among the physics objects, the
    // land type and the levels in range. Width and height stay as they were.
    bool Unpack(const uint8_t* pBytes, uint32_t Length);

    // ---- Settings (pixels for the size).

    uint32_t m_Seed = 0;
    uint32_t m_LandType = 0;
    uint32_t m_ThemeHash = 0;
    bool m_bFortMatch = false;
    bool m_OptionFlag1 = false;
    bool m_OptionFlag2 = false;
    bool m_OptionFlag3 = false;
    bool m_bCavern = false;
    bool m_bHasWater = false;
    uint32_t m_MaskVariant = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    // Stands for a landscape that is not to be generated again (the editor's test range).
    bool m_bKeepLandscape = false;
    // The lists are in use.
    bool m_bHasPlacedObjects = false;

private:
    // Calls f with the lists of each record given, in packed order.
    template <class F, class... R>
    static void ForEachList(F&& f, R&... r);

    // The first failed rule of a record read from outside, or null.
    const char* FindUnpackFault() const;

    uint32_t m_MineQuantity = 0;
    uint32_t m_BarrelQuantity = 0;
    uint32_t m_PhysicsObjectQuantity = 0;
    uint32_t m_MagnetQuantity = 0;

    XtsVector<XVector2f> m_PlacedMinePositions;
    XtsVector<XVector2f> m_PlacedSentryGunPositions;
    XtsVector<int32_t> m_PlacedSentryGunFacings;
    XtsVector<uint8_t> m_PlacedSentryGunAlliances;
    XtsVector<XVector2f> m_PlacedGrubPositions[kMaxTeamsPerRound];
    XtsVector<XVector2f> m_PlacedMagnetPositions;
    XtsVector<uint8_t> m_PlacedMagnetPolarities;
    XtsVector<XVector2f> m_PlacedBarrelPositions;
    XtsVector<XVector2f> m_PlacedPlugholePositions;
    XtsVector<XVector2f> m_PlacedPhysicsObjectPositions;
    XtsVector<uint8_t> m_PlacedPhysicsObjectMeshIndices;
    XtsVector<float> m_PlacedPhysicsObjectRotations;
    XtsVector<bool> m_PlacedPhysicsObjectAllowRotations;
    XtsVector<bool> m_PlacedPhysicsObjectIsAnchors;
    XtsVector<bool> m_PlacedPhysicsObjectIsVisible;
    XtsVector<float> m_PlacedPhysicsObjectMoments;
    XtsVector<float> m_PlacedPhysicsObjectAnchorTorques;
    XtsVector<float> m_PlacedPhysicsObjectAnchorFlipIntervals;
    XtsVector<float> m_PlacedPhysicsObjectAnchorFlipAngles;
    XtsVector<float> m_PlacedPhysicsObjectMaxMotorSpeeds;
    XtsVector<int32_t> m_PlacedPhysicsLinkObject1;
    XtsVector<int32_t> m_PlacedPhysicsLinkObject2;
    XtsVector<XVector2f> m_PlacedPhysicsLinkOffset1;
    XtsVector<XVector2f> m_PlacedPhysicsLinkOffset2;
    XtsVector<float> m_PlacedPhysicsLinkMinLength;
    XtsVector<float> m_PlacedPhysicsLinkMaxLength;
    XtsVector<float> m_PlacedPhysicsLinkSmallTension;
    XtsVector<float> m_PlacedPhysicsLinkBigTension;
    XtsVector<int32_t> m_PlacedWaterEmitterObject;
    XtsVector<float> m_PlacedWaterEmitterSpread;
    XtsVector<float> m_PlacedWaterEmitterRate;
    XtsVector<XVector2f> m_PlacedWaterEmitterPosition;
    XtsVector<XVector2f> m_PlacedWaterEmitterVelocity;
};

// The preview's record, lists freed at exit.
extern PreviewLandData g_PreviewLandData;

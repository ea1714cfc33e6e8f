#pragma once
// The match's own land data: it holds nothing and answers from the landscape record of the round
// being played (g_Ms.m_Round) and from the size of the one landscape. It has no placed objects,
// and the generator always draws the mask variant.

#include "Grubs/Landscape/LandData.h"

class LandGenData final : public LandData
{
public:
    uint32_t GetSeed() const override;
    uint32_t GetLandType() const override;
    uint32_t GetThemeHash() const override;
    bool IsFortMatch() const override;
    bool GetOptionFlag1() const override;
    bool GetOptionFlag2() const override;
    bool GetOptionFlag3() const override;
    bool IsCavern() const override;
    bool HasPlacedObjects() const override { return false; }
    // The landscape's pixel size; 0 without a landscape.
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    // The level whose count in the scheme's table is the round's count; a count the table lacks
    // is reported and gives level 0.
    uint32_t GetMineQuantity() const override;
    uint32_t GetBarrelQuantity() const override;
    uint32_t GetPhysicsObjectQuantity() const override;
    uint32_t GetMagnetQuantity() const override;
    bool HasWater() const override;
    uint32_t GetMaskVariant() const override { return kRandomMaskVariant; }
};

extern LandGenData g_LandGenData;

// The quantity level of an object count, by the scheme's tables (shared with the preview's fill
// from the match specification).
namespace LandQuantity {

uint32_t OfMines(uint8_t count);
uint32_t OfBarrels(uint8_t count);
uint32_t OfPhysicsObjects(uint8_t count);
uint32_t OfMagnets(uint8_t count);

}  // namespace LandQuantity

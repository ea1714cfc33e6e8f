/*
 * Answers the LandData questions for the round being played by forwarding each one to the match
 * specification. Object counts are the exception: they pass through the LandQuantity functions,
 * which look the count up in a scheme table and return its level. Width and height come from the
 * BaseLandscape instance instead. Nothing is cached, so an answer follows a change of the
 * specification or the landscape at once.
 */
#include "Grubs/Landscape/LandGenData.h"

#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "Landscape/BaseLandscape.h"

LandGenData g_LandGenData;

namespace LandQuantity {

uint32_t OfMines(uint8_t count)
{
    return SchemeValueMapping::GetMapping<kSchemeValue_Mines>().FindByValue(count);
}

uint32_t OfBarrels(uint8_t count)
{
    return SchemeValueMapping::GetMapping<kSchemeValue_Barrels>().FindByValue(count);
}

uint32_t OfPhysicsObjects(uint8_t count)
{
    return SchemeValueMapping::GetMapping<kSchemeValue_PhysicsObjects>().FindByValue(count);
}

uint32_t OfMagnets(uint8_t count)
{
    return SchemeValueMapping::GetMapping<kSchemeValue_Magnets>().FindByValue(count);
}

}  // namespace LandQuantity

uint32_t LandGenData::GetSeed() const
{
    return MatchSpec::GetLandSeed();
}

uint32_t LandGenData::GetLandType() const
{
    return MatchSpec::GetLandKind();
}

uint32_t LandGenData::GetThemeHash() const
{
    return MatchSpec::GetThemeHash();
}

bool LandGenData::IsFortMatch() const
{
    return MatchSpec::GetLandFlag1();
}

// The round's three landscape option bytes, in reverse record order.
bool LandGenData::GetOptionFlag1() const
{
    // The numbering runs crosswise: option 1 reads flag 4, option 2 flag 3 and option 3 flag 2.
    // Flags 1 and 5 are the fort and cavern answers.
    return MatchSpec::GetLandFlag4();
}

bool LandGenData::GetOptionFlag2() const
{
    return MatchSpec::GetLandFlag3();
}

bool LandGenData::GetOptionFlag3() const
{
    return MatchSpec::GetLandFlag2();
}

bool LandGenData::IsCavern() const
{
    return MatchSpec::GetLandFlag5();
}

uint32_t LandGenData::GetWidth() const
{
    // The size is that of the landscape existing at the call, so ask only after one was made.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? static_cast<uint32_t>(pLandscape->GetWidth()) : 0;
}

uint32_t LandGenData::GetHeight() const
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? static_cast<uint32_t>(pLandscape->GetHeight()) : 0;
}

uint32_t LandGenData::GetMineQuantity() const
{
    return LandQuantity::OfMines(MatchSpec::GetLandMines());
}

uint32_t LandGenData::GetBarrelQuantity() const
{
    return LandQuantity::OfBarrels(MatchSpec::GetLandBarrels());
}

uint32_t LandGenData::GetPhysicsObjectQuantity() const
{
    return LandQuantity::OfPhysicsObjects(MatchSpec::GetLandPhysicsObjects());
}

uint32_t LandGenData::GetMagnetQuantity() const
{
    return LandQuantity::OfMagnets(MatchSpec::GetLandMagnets());
}

bool LandGenData::HasWater() const
{
    return MatchSpec::GetLandDynamicWater();
}

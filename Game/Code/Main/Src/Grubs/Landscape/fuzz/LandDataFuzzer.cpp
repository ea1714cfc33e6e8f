// Reads packed land data of any bytes, as a peer of the random landscape screen sends it. What is
// accepted must read every listed object within its lists, pack again to a form that reads back
// the same, and keep the links and emitters on listed physics objects.
// Seeds: written by LLVMFuzzerInitialize (a record without placed objects, and one with an object
// of every kind).

#include "Grubs/Landscape/PreviewLandData.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void WriteLandSeed(const char* pszName, const PreviewLandData& land)
{
    std::vector<uint8_t> bytes;
    land.Pack(bytes);
    QelFuzzWriteSeed(pszName, std::string(bytes.begin(), bytes.end()));
}

void WriteLandSeeds()
{
    PreviewLandData land;
    land.m_Seed = 1234;
    land.m_LandType = LandData::kLandType_DoubleIsland;
    land.m_bCavern = true;
    land.SetMineQuantity(LandData::kQuantity_Some);
    land.m_MaskVariant = LandData::kRandomMaskVariant;
    WriteLandSeed("settings", land);

    land.SetMineCount(2);
    land.SetMinePosition(1, {10.0f, 20.0f});
    land.SetSentryGunCount(1);
    land.SetPlacedGrubCount(0, 4);
    land.SetPlacedGrubCount(3, 1);
    land.SetMagnetCount(3);
    land.SetBarrelCount(1);
    land.SetPlugholeCount(2);
    land.SetPhysicsObjectCount(3);
    land.SetPhysicsLinkCount(2);
    land.SetPhysicsLinkObject1(1, 2);
    land.SetPhysicsLinkObject2(1, 1);
    land.SetWaterEmitterCount(1);
    land.SetWaterEmitterObject(0, 2);
    land.m_bHasPlacedObjects = true;
    WriteLandSeed("placed", land);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (QelFuzzSeedsWanted()) WriteLandSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    if (uSize > UINT32_MAX) return 0;

    PreviewLandData land;
    if (!land.Unpack(pData, static_cast<uint32_t>(uSize))) {
        QelFuzzRequire(land.GetPackedSize() == PreviewLandData::kPackedHeaderSize + 4 * PreviewLandData::kPackedListCount,
                       "a refused form left lists behind");
        return 0;
    }
    QelFuzzRequire(land.GetPackedSize() == uSize, "an accepted form is not one record");

    const uint32_t objects = land.GetPhysicsObjectCount();
    for (uint32_t i = 0; i < land.GetPhysicsLinkCount(); ++i)
        QelFuzzRequire(static_cast<uint32_t>(land.GetPhysicsLinkObject1(i)) < objects &&
                           static_cast<uint32_t>(land.GetPhysicsLinkObject2(i)) < objects,
                       "a link names no physics object");
    for (uint32_t i = 0; i < land.GetWaterEmitterCount(); ++i)
        QelFuzzRequire(static_cast<uint32_t>(land.GetWaterEmitterObject(i)) < objects,
                       "an emitter names no physics object");
    float sum = 0.0f;
    for (uint32_t i = 0; i < land.GetMagnetCount(); ++i) sum += land.GetMagnetPosition(i).x;
    for (uint32_t i = 0; i < land.GetSentryGunCount(); ++i) sum += static_cast<float>(land.GetSentryGunFacing(i));
    for (uint32_t i = 0; i < objects; ++i) sum += land.GetPhysicsObjectMaxMotorSpeed(i);
    (void)sum;

    std::vector<uint8_t> again;
    land.Pack(again);
    PreviewLandData back;
    QelFuzzRequire(back.Unpack(again.data(), static_cast<uint32_t>(again.size())), "a packed record is refused");
    std::vector<uint8_t> third;
    back.Pack(third);
    QelFuzzRequire(third == again, "a record does not read back the same");
    return 0;
}

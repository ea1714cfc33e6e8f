/*
 * Checks what the sensor registration and the tag strings leave in the Postmaster's tables and in
 * bodies, against literal ids, codes, handlers and responses. The fixture starts a physics
 * manager, which registers the catalogue, and its helper makes bodies tagged from a string. The
 * first tests read the tables by sensor id and token or code. The later ones read a body's
 * response per sensor, and the last follow the shape sensor's responses to the shifter functions
 * that size two bodies for a contact test. Ids are positions in the catalogue, so inserting or
 * moving a kind changes many of the literals.
 */
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/AI/CrateDongles.h"

#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Game/GravestoneSensor.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/LocationExplorer.h"
#include "Grubs/Physics/ShapeShifters.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadData.h"

#include "QelScript/Datum.h"
#include "XBase/XMultiStorage.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace PhysicsTest;

// The Postmaster's token columns are indexed with unsigned numbers, hence the cast of what
// StaticToken::Get returns.
uint32_t TokenOf(const char* pszName)
{
    return static_cast<uint32_t>(StaticToken::Get(pszName));
}

// A started physics manager over an empty world: the game's catalogue is registered and the
// landscape tagged.
class SensorCatalogueTest : public PhysicsManTest
{
protected:
    // The callback answers false for every cell, so no ground gets in the way of the bodies the
    // tests place.
    void SetUp() override { Start(64, 64, [](int, int) { return false; }); }

    void TearDown() override
    {
        // The handles let go of their bodies while the manager still exists; the base TearDown has
        // to come last.
        for (AvatarHandle& body : bodies) body.Release();
        // The hooks outlive a single test, so they go back to their defaults here and nothing set
        // by one test reaches the next.
        GetGameHooks() = GameHooks();
        PhysicsManTest::TearDown();
    }

    // Makes a body of half size 2 and writes its responses from the tags. The reference stays good
    // until TearDown, even when later calls add more bodies.
    AvatarHandle& Tagged(const char* pszTags, int32_t shape = kAS_Box, XVector2f pos = {16.0f, 16.0f})
    {
        AvatarHandle& body = bodies.emplace_back(MakeBody(shape, pos, 2.0f));
        Postmaster::SetupAvatarSensors(pszTags, body);
        return body;
    }

    // A deque keeps references to its elements valid when it grows at the end. A vector could move
    // them and break the references a test still holds, as in the test with four bodies.
    std::deque<AvatarHandle> bodies;  // handed out by reference
};

// An id is the kind's index in the catalogue plus one, so index 0 is id 1 and the last index, 43,
// is id 44.
TEST_F(SensorCatalogueTest, KindsAreRegisteredInCatalogueOrderWithTheirIdsAndTypes)
{
    const SensorCatalogue& catalogue = GetSensorCatalogue();
    // Stops the test at a wrong count, since the literals below assume this size.
    ASSERT_EQ(catalogue.uCount, 44u);
    // One more than the catalogue holds, because id 0 is counted too and belongs to no kind.
    EXPECT_EQ(postmaster->GetSensorCount(), 45u);
    for (uint32_t k = 0; k < catalogue.uCount; ++k) {
        const char* pszName = catalogue.pKinds[k].pszName;
        // Row 0 of the token table maps a kind's own name to its id, which is how a name leads to
        // a sensor.
        EXPECT_EQ(Postmaster::GetTokenCode(0, TokenOf(pszName)), static_cast<int32_t>(k + 1)) << pszName;
        // Ids 23 to 26 form one unbroken run of explorers: index 22 gives id 23 and is in it,
        // index 26 gives id 27 and is a contact sensor again.
        const bool bExplorer = k + 1 >= 23 && k + 1 <= 26;
        EXPECT_EQ(Postmaster::GetSensorType(k + 1), bExplorer ? kSensorType_Explorer : kSensorType_Contact) << pszName;
    }
    const struct
    {
        const char* pszName;
        // Bound by reference to the global that registration fills, so the comparison reads the
        // global itself.
        const uint32_t& uId;
        uint32_t uExpected;
    } kIds[] = {
        {"NullSensor", g_uNullSensor, 1},           {"ShapeShifterSensor", g_uShapeShifterSensor, 2},
        {"ChainSensor", g_uChainSensor, 5},         {"RopeSegmentSensor", g_uRopeSegmentSensor, 7},
        {"ExplosionSensor", g_uExplosionSensor, 13}, {"LocationExplorer", g_uLocationExplorer, 23},
        {"TailRaycheckSensor", g_uTailRaycheckSensor, 26}, {"LandEditorSensor", g_uLandEditorSensor, 44},
    };
    for (const auto& c : kIds) {
        EXPECT_EQ(c.uId, c.uExpected) << c.pszName;
        EXPECT_EQ(Postmaster::GetSensorID(c.pszName), static_cast<int32_t>(c.uExpected)) << c.pszName;
    }
    EXPECT_EQ(GrubOverlapExplorer::GetSensorID(), 24u);
}

// Registration may run more than once in a process, so a second pass has to overwrite the same
// slots and hand out the same numbers.
TEST_F(SensorCatalogueTest, RegisteringAgainGivesTheSameIdsCodesAndHandlers)
{
    // Flattens the tables into one list: for each sensor its token codes, then its handlers, then
    // its mask id. The order is fixed, so two snapshots compare entry by entry.
    const auto snapshot = [] {
        std::vector<int64_t> tables;
        for (uint32_t s = 0; s < kPMSensorsMax; ++s) {
            for (uint32_t t = 0; t < kPMTokensMax; ++t) tables.push_back(Postmaster::GetTokenCode(s, t));
            for (int32_t c = 0; c < static_cast<int32_t>(kPMHandlersMax); ++c)
                tables.push_back(reinterpret_cast<intptr_t>(Postmaster::GetHandler(s, c)));
            tables.push_back(Postmaster::GetSensorMaskIdOf(s));
        }
        return tables;
    };
    const std::vector<int64_t> first = snapshot();
    // Runs over tables that SetUp has already filled. A pass that appended would shift codes or
    // ids, and the last id would no longer be 44.
    Postmaster::RegisterSensors(postmaster.operator->());
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(g_uLandEditorSensor, 44u);
}

// A token leads to a code, and the code to a handler. Several tokens may share a handler: for the
// grub sensor, "Grub" is 6 and "Gravestone" is 7, and both reach GrubGrubHandler. A null handler
// beside a code of 0 or more means the code exists but calls nothing.
TEST_F(SensorCatalogueTest, TokensGiveTheirCodesAndTheHandlersOfThoseCodes)
{
    const struct
    {
        const uint32_t& uSensor;
        const char* pszToken;
        int32_t nCode;
        PenetrationHandlerFn pHandler;
    } kCases[] = {
        {g_uGrubSensor, "Grub", 6, &GrubGrubHandler},
        {g_uGrubSensor, "Gravestone", 7, &GrubGrubHandler},
        {g_uGrubSensor, "Monolith", 2, nullptr},
        {g_uPayloadSensor, "Nothing", -1, nullptr},
        {g_uPayloadSensor, "Payload", 2, nullptr},
        {g_uPayloadSensor, "CavernBorderT", 8, &PayloadHandler},
        {g_uLocationExplorer, "EscapingPayload", 18, &OnLocationFind},
        {g_uLocationExplorer, "NoCrateTrigger", 17, &OnLocationFind},
        {g_uTeleportGunSensor, "Grub", 0, &ReportAndConsume},
        {g_uTeleportGunSensor, "EscapingPayload", 15, &ReportAndConsume},
        {g_uTelekinesisSensor, "Object", 1, &TelekinesisObjectHandler},
        {g_uScriptTriggerSensor, "ActiveGrub", 1, &ReportAndResolve},
        {g_uLandEditorSensor, "Probe", 2, nullptr},
        {g_uGrubOverlapExplorer, "ActiveGrub", 1, &GrubOverlapExplorer::OnContact},
        {g_uExplosionSensor, "NotBlastable", 0, nullptr},
        {g_uAISensor, "Nothing", -1, nullptr},
        {g_uRopeGrubSensor, "Barrel", 4, &RopeGrubHandler},
        {g_uCrateSensor, "Destroy", 3, &OnCrateDestroy},
        {g_uCrateSensor, "Landscape", 0, &OnCrateObstacle},
        {g_uCrateSensor, "Obstacle", 1, &OnCrateObstacle},
        {g_uCrateSensor, "PayloadObstacle", 2, &OnCratePayloadObstacle},
        {g_uCrateSensor, "Collect", 4, &OnCrateCollect},
        {g_uCrateSensor, "Grub", 5, &OnCrateGrub},
        {g_uAIVicinityExplorer, "Grub", 0, &OnAIVicinityFind},
        {g_uAIVicinityExplorer, "Gravestone", 14, &OnAIVicinityFind},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.uSensor) + " " + c.pszToken);
        EXPECT_EQ(Postmaster::GetTokenCode(c.uSensor, TokenOf(c.pszToken)), c.nCode);
        // A code of -1 means the sensor has no such token. It is no index into the handlers, so
        // the lookup is left out.
        if (c.nCode >= 0) {
            EXPECT_EQ(Postmaster::GetHandler(c.uSensor, c.nCode), c.pHandler);
        }
    }
    // A token a kind does not bind has no code.
    EXPECT_EQ(Postmaster::GetTokenCode(g_uGraveDiggerSensor, TokenOf("Grub")), -1);
}

// The ranges end at the highest codes seen in the previous test: 14 is "Gravestone" for the
// vicinity explorer, 18 is "EscapingPayload" for the location explorer.
TEST_F(SensorCatalogueTest, TheExplorersHandlersAnswerEveryCodeOfTheirSensors)
{
    // The handlers are checked after a repeated registration, so they must survive it too.
    Postmaster::RegisterSensors(postmaster.operator->());
    for (int32_t c = 0; c <= 14; ++c)
        EXPECT_EQ(Postmaster::GetHandler(g_uAIVicinityExplorer, c), static_cast<PenetrationHandlerFn>(&OnAIVicinityFind)) << c;
    // The place query's handler is the location explorer's own, for every code.
    for (int32_t c = 0; c <= 18; ++c)
        EXPECT_EQ(Postmaster::GetHandler(g_uLocationExplorer, c), static_cast<PenetrationHandlerFn>(&OnLocationFind)) << c;
    // Code 3 is the response a body tagged <RisingPunch> gives the barrel sensor in the tag string
    // test.
    EXPECT_EQ(Postmaster::GetHandler(g_uBarrelSensor, 3),
              static_cast<PenetrationHandlerFn>(&GravestoneSensor::OnDestroy));
}

// Three payload sensors share one mask type and two rope sensors share another. That takes 2 and 1
// away from 44 sensors and leaves 41 ids, so there is no room for a further shared or colliding
// one.
TEST_F(SensorCatalogueTest, MaskTypesAreDistinctButForTheSharedOnes)
{
    std::set<uint32_t> maskIds;
    for (uint32_t s = 1; s <= 44; ++s) maskIds.insert(Postmaster::GetSensorMaskIdOf(s));
    EXPECT_EQ(maskIds.size(), 41u);
    const uint32_t uPayload = GetSensorMaskId<PayloadSensorMask>();
    for (uint32_t s : {g_uPayloadSensor, g_uPayloadBunkerBusterSensor, g_uPoisonPayloadSensor})
        EXPECT_EQ(Postmaster::GetSensorMaskIdOf(s), uPayload) << s;
    EXPECT_EQ(Postmaster::GetSensorMaskIdOf(g_uRopeSegmentSensor), GetSensorMaskId<RopeSensorMask>());
    EXPECT_EQ(Postmaster::GetSensorMaskIdOf(g_uRopeGrubSensor), GetSensorMaskId<RopeSensorMask>());
    EXPECT_EQ(Postmaster::GetSensorMaskIdOf(g_uPayloadMonolithSensor), GetSensorMaskId<MonolithSensorMask>());
    // Every name the catalogue and the tag tables use has a token the tables can hold.
    EXPECT_LE(StaticToken::GetCount(), static_cast<int32_t>(kPMTokensMax));
}

// The mask ids the gadgets' typed sensor reads check: constants, fixed by the names alone.
static_assert(GetSensorMaskId<MeleeSensorMask>() == Gui::Hash::Of("MeleeSensorMask"));

// Needs no fixture, since the ids come from the type names and not from registration.
TEST(SensorMaskIds, AreTheNameHashesOfTheirTypesAndPairwiseDistinct)
{
    // The loop below compares the ids with Hash::Of itself, so a change to the hash could alter
    // both sides alike and pass. A literal result catches that.
    EXPECT_EQ(Gui::Hash::Of("abc"), 193409669u);
    EXPECT_EQ(Gui::Hash::Of(""), 5381u);
    const struct
    {
        const char* pszName;
        uint32_t uId;
    } kMasks[] = {
        {"MeleeSensorMask", GetSensorMaskId<MeleeSensorMask>()},
        {"BarrelSensorMask", GetSensorMaskId<BarrelSensorMask>()},
        {"FlameSensorMask", GetSensorMaskId<FlameSensorMask>()},
        {"KamikazeSensorMask", GetSensorMaskId<KamikazeSensorMask>()},
        {"RopeSensorMask", GetSensorMaskId<RopeSensorMask>()},
        {"PneumaticDrillSensorMask", GetSensorMaskId<PneumaticDrillSensorMask>()},
        {"RandomCrateDropSensorMask", GetSensorMaskId<RandomCrateDropSensorMask>()},
        {"SentryGunSensorMask", GetSensorMaskId<SentryGunSensorMask>()},
        {"StrikeSensorMask", GetSensorMaskId<StrikeSensorMask>()},
        {"TelekinesisSensorMask", GetSensorMaskId<TelekinesisSensorMask>()},
        {"TriggerSensorMask", GetSensorMaskId<TriggerSensorMask>()},
    };
    std::set<uint32_t> ids;
    for (const auto& mask : kMasks) {
        EXPECT_NE(mask.uId, 0u) << mask.pszName;
        EXPECT_EQ(mask.uId, Gui::Hash::Of(mask.pszName)) << mask.pszName;
        ids.insert(mask.uId);
    }
    // The set drops repeats: if two of the eleven names hashed alike, it would hold ten.
    EXPECT_EQ(ids.size(), std::size(kMasks));
    // Case matters.
    EXPECT_NE(Gui::Hash::Of("meleesensormask"), GetSensorMaskId<MeleeSensorMask>());
}

// ---- Tag strings ----------------------------------------------------------------------------

TEST_F(SensorCatalogueTest, TagStringsGiveEachSensorTheResponseOfItsLastMatchingEntry)
{
    // Every table entry found in the string writes its response, and a later entry overwrites an
    // earlier one. The payload sensor gets 1 from "<Grub>" alone but 4 from "<ActiveGrub> <Grub>",
    // so the entry for the active grub must come after the plain one. An expected -1 means no
    // entry wrote to that sensor.
    const struct
    {
        const char* pszTags;
        const uint32_t& uSensor;
        int32_t nExpected;
    } kCases[] = {
        {"<PoisonPayload> <Payload>", g_uPayloadSensor, -1},
        {"<Payload> <PoisonPayload>", g_uPayloadMonolithSensor, -1},
        {"<Payload>", g_uPayloadSensor, 2},
        {"<ActiveGrub> <Grub>", g_uPayloadSensor, 4},
        {"<ActiveGrub> <Grub>", g_uMeleeSensor, 2},
        {"<ActiveGrub> <Grub>", g_uCrateSensor, 4},
        {"<Grub>", g_uPayloadSensor, 1},
        {"<Grub>", g_uShapeShifterSensor, 0},
        {"<Alliance2> <Grub>", g_uTriggerSensor, 1},
        {"<Alliance2> <Grub>", g_uGraveDiggerSensor, -1},
        {"<Gravestone>", g_uGraveDiggerSensor, 0},
        // Tags count only with their brackets.
        {"<ActiveGrub>", g_uGrubSensor, -1},
        {"<SurrenderingGrub>", g_uPayloadSensor, -1},
        {"<RisingPunch>", g_uBarrelSensor, 3},
        {"<RisingPunchCollisionAvatar>", g_uBarrelSensor, -1},
        {"<RisingPunch>", g_uCrateSensor, -1},
        {"<grub>", g_uGrubSensor, -1},
        // The table's order decides, not the string's; blanks do not matter.
        {"<Grub> <Payload>", g_uGrubSensor, 6},
        {"<Payload><Grub>", g_uGrubSensor, 6},
        {"<CavernBorderT>", g_uWrenchSensor, 3},
        {"<CavernBorderL>", g_uWrenchSensor, -1},
        {"<CavernBorderL>", g_uGrubSensor, 9},
        {"<NoCrateTrigger>", g_uLocationExplorer, 16},
        {"<Trigger>", g_uExplosionSensor, 0},
        {"<Magnet>", g_uLocationExplorer, 7},
        {"<Landscape>", g_uNullSensor, -1},
        {"<Landscape> <Grub> <Payload>", g_uAIShotScoringSensor, -1},
    };
    // Each case gets a new body, so no response from an earlier string can stand in for a missing
    // one.
    for (const auto& c : kCases) {
        const AvatarHandle& body = Tagged(c.pszTags);
        EXPECT_EQ(body.GetResponse(c.uSensor), c.nExpected) << c.pszTags << " to sensor " << c.uSensor;
    }
}

// A payload body whose tags the creature sensor does not know answers it with -1: the creature
// collides with it but is touching nothing, so one resting on a placed magnet could neither aim
// nor fire. Every payload of the shipped equipment must be ground a creature stands on.
TEST_F(SensorCatalogueTest, EveryShippedPayloadIsGroundToTheCreatureSensor)
{
    const GrubsTest::ShippedScriptsScope scripts;
    EquipData::Load();
    PayloadData::Load();

    // Collects the names whose payloads were really tested. Without it the test would also pass if
    // the loads yielded no payload at all.
    std::set<std::string> checked;
    // Checks every "Payload" child of one tree. A null tree gives no first child, so the loop body
    // does not run.
    const auto check = [&](const QelScript::Datum* pTree, const std::string& name) {
        // FindNext carries on from this cursor, so it must live across the calls for one tree and
        // start at 0 for the next.
        uint32_t uCursor = 0;
        for (const QelScript::Datum* pPayload = pTree ? pTree->FindNext("Payload", &uCursor) : nullptr; pPayload;
             pPayload = pTree->FindNext("Payload", &uCursor)) {
            const QelScript::Datum* pAspects = pPayload->GetChild("StaticAspects");
            // A payload without tags of its own is passed over, and its name is not recorded as
            // checked.
            if (!pAspects) continue;
            const std::string tags = pAspects->GetValue().CStr();
            checked.insert(name);
            // 0 is a real response, so the test is for 0 or more and not for a true value.
            EXPECT_GE(Tagged(tags.c_str()).GetResponse(g_uGrubSensor), 0) << name << ": " << tags;
        }
    };
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) check(EquipData::Get(id), EquipTable::GetName(id));
    for (int32_t id = 0; id < kSP_Max; ++id)
        check(PayloadData::Get(id), EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id)));
    // The placed kinds that carry tags of their own are among those checked.
    for (const char* pszName : {"Electromagnet", "SentryGun", "GrubCharm", "PlugHole", "Mine", "Barrel"})
        EXPECT_EQ(checked.count(pszName), 1u) << pszName;

    while (EquipData::GetLoadCount()) EquipData::Release();
    while (PayloadData::GetLoadCount()) PayloadData::Release();
}

// Setup first puts all responses back to -1 and then applies the matches, so an empty string wipes
// a tagged body. Null does the same after one assert, while an update from null asserts and leaves
// the responses alone.
TEST_F(SensorCatalogueTest, AnEmptyOrNullTagStringLeavesEveryResponseAtItsDefault)
{
    AvatarHandle& body = Tagged("<ActiveGrub> <Grub>");
    Postmaster::SetupAvatarSensors("", body);
    for (uint32_t s = 1; s <= 44; ++s) EXPECT_EQ(body.GetResponse(s), -1) << s;

    // Gives the body responses again, so the null call that follows has something to clear.
    Postmaster::SetupAvatarSensors("<Grub>", body);
    QelAssertCapture asserts;
    Postmaster::SetupAvatarSensors(nullptr, body);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_TRUE(asserts.Saw("pszSearchIn && pszSearchFor && \"QelStrstr does not handle NULL strings\""));
    for (uint32_t s = 1; s <= 44; ++s) EXPECT_EQ(body.GetResponse(s), -1) << s;

    Postmaster::SetupAvatarSensors("<Grub>", body);
    Postmaster::UpdateAvatarSensors(nullptr, body);
    // The count runs on over the whole capture: one assert from the null setup, one from the null
    // update.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(body.GetResponse(g_uGrubSensor), 6);
}

// An update has no reset step, unlike a setup, so responses build up over successive strings.
TEST_F(SensorCatalogueTest, AnUpdateRewritesOnlyWhatItsMatchesWrite)
{
    AvatarHandle& body = Tagged("<Alliance1> <Grub>");
    // Writes 4 for the payload sensor and 0 for the interaction sensor. The next update lowers the
    // first to 1 and leaves the second, which a setup from "<Grub>" would have put back to -1.
    Postmaster::UpdateAvatarSensors("<ActiveGrub> <Grub>", body);
    EXPECT_EQ(body.GetResponse(g_uPayloadSensor), 4);
    EXPECT_EQ(body.GetResponse(g_uGrubInteractionSensor), 0);
    Postmaster::UpdateAvatarSensors("<Grub>", body);
    EXPECT_EQ(body.GetResponse(g_uPayloadSensor), 1);
    EXPECT_EQ(body.GetResponse(g_uGrubInteractionSensor), 0) << "no entry of the update writes it";
    // The first table's responses stay.
    EXPECT_EQ(body.GetResponse(g_uTriggerSensor), 0);
    EXPECT_EQ(body.GetResponse(g_uGrubSensor), 6);
}

TEST_F(SensorCatalogueTest, TheStartTagsTheLandscape)
{
    const AvatarHandle& land = man->GetLandscapeHandle();
    EXPECT_EQ(land.GetSensor(), g_uNullSensor);
    // This response of 1, against the 0 of a body tagged <Grub>, is what picks the shifter in the
    // tests below.
    EXPECT_EQ(land.GetResponse(g_uShapeShifterSensor), 1);
    EXPECT_EQ(land.GetResponse(g_uGrubSensor), 4);
    EXPECT_EQ(land.GetResponse(g_uExplosionSensor), 0);
    EXPECT_EQ(land.GetResponse(g_uGraveDiggerSensor), -1);
}

// ---- Shape shifters --------------------------------------------------------------------------

TEST_F(SensorCatalogueTest, TheStartInstallsTheShapeShiftersByShapeResponse)
{
    // The two indices are the bodies' responses to the shape shifter sensor, first body first: 0
    // for a grub, 1 for the landscape. So (0, 1) is a grub on the landscape and (1, 0) the same
    // pair seen from the other side. Two landscape-like bodies, (1, 1), have no shifter.
    EXPECT_EQ(PhysicsMan::GetShapeShifter(0, 0), &ShapeShifterPlain);
    EXPECT_EQ(PhysicsMan::GetShapeShifter(0, 1), &ShapeShifterGrubOnLandscape);
    EXPECT_EQ(PhysicsMan::GetShapeShifter(1, 0), &ShapeShifterLandscapeOnGrub);
    EXPECT_EQ(PhysicsMan::GetShapeShifter(1, 1), nullptr);
}

TEST_F(SensorCatalogueTest, ACreatureMeetsTheLandscapeAtAFifthOfItsWidthAndOthersAtFullWidth)
{
    // Four bodies on one spot, every one listing checks against every other and the landscape.
    AvatarHandle& grub = Tagged("<Alliance1> <Grub>");
    AvatarHandle& other = Tagged("<Alliance2> <Grub>");
    AvatarHandle& border = Tagged("<CavernBorderL>");
    AvatarHandle& payload = Tagged("<Payload>");
    for (AvatarHandle* pBody : {&grub, &other, &border, &payload}) {
        // All bits on both sides, so no pair is filtered out by collision groups.
        pBody->SetCollideBits(0xFFFFFFFFu);
        pBody->SetFlags(kAF_SensorSet);
    }
    // Comes after the tags, bits and flags are set, because the checks looked up below have to
    // reflect them.
    man->RebuildOverlapSpans();

    const uint16_t uLand = man->GetLandscapeHandle().GetIdent();
    const struct
    {
        AvatarHandle* pSubject;
        uint16_t uPartner;
        ShapeShifterFn pExpected;
        float fSubjectHalf, fPartnerHalf;
    } kCases[] = {
        {&grub, uLand, &ShapeShifterGrubOnLandscape, 0.4f, 16.0f},
        {&grub, border.GetIdent(), &ShapeShifterGrubOnLandscape, 0.4f, 2.0f},
        {&border, grub.GetIdent(), &ShapeShifterLandscapeOnGrub, 2.0f, 0.4f},
        {&grub, other.GetIdent(), &ShapeShifterPlain, 2.0f, 2.0f},
        {&payload, grub.GetIdent(), &ShapeShifterPlain, 2.0f, 2.0f},
        {&grub, payload.GetIdent(), &ShapeShifterPlain, 2.0f, 2.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pSubject->GetIdent()) + " with " + std::to_string(c.uPartner));
        const CollisionCheck* pCheck = nullptr;
        const PhysicsAvatar& subject = Avatar(c.pSubject->GetIdent());
        // A body's checks are the half-open index range from m_nFirstCheck to m_nEndCheck; the one
        // wanted is found by its partner's ident.
        for (int32_t i = subject.m_nFirstCheck; i < subject.m_nEndCheck; ++i)
            if (man->GetCheckPartner(static_cast<uint32_t>(i)) == c.uPartner) pCheck = man->GetCheck(static_cast<uint32_t>(i));
        // Ends the test here, since the pointer is dereferenced on the next line.
        ASSERT_NE(pCheck, nullptr);
        ASSERT_EQ(pCheck->pShapeShifter, c.pExpected);

        // The shifter takes its two bodies from the manager's pair state, so the test fills that
        // by hand: subject in slot 0, partner in slot 1. The shapes come back in the same slots.
        PairTestState& pair = man->GetPairState();
        const uint16_t uPair[2] = {c.pSubject->GetIdent(), c.uPartner};
        for (int i = 0; i < 2; ++i) {
            pair.m_uA[i] = uPair[i];
            pair.m_pA[i] = man->GetAvatar(uPair[i]);
        }
        PairTestFn test = nullptr;
        pCheck->pShapeShifter(*man, test);
        EXPECT_FLOAT_EQ(pair.m_Shapes[0].vHalfSize.x, c.fSubjectHalf);
        EXPECT_FLOAT_EQ(pair.m_Shapes[1].vHalfSize.x, c.fPartnerHalf);
        // Only the width shrinks; the height stays the body's own.
        EXPECT_FLOAT_EQ(pair.m_Shapes[0].vHalfSize.y, Avatar(c.pSubject->GetIdent()).m_vHalfSize.y);
    }
    // The bodies keep their own widths.
    EXPECT_FLOAT_EQ(Avatar(grub.GetIdent()).m_vHalfSize.x, 2.0f);
}

}  // namespace

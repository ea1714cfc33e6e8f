// The toy base and the positioned toy: names, places, the locator, tracking, sound parameters
// and the saved runs of every toy class.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyLight.h"
#include "Grubs/FrontEnd/ToyLocator.h"
#include "Grubs/Game/Trackable.h"

#include <cstring>
#include <string>
#include <vector>

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

class ToyBaseTest : public ToyFixture
{
};

TEST_F(ToyBaseTest, ANameMatchesByGidElseTagElseTypeExactlyAndAnEmptyNameMatchesNothing)
{
    // Spot's tag is the same word as the GID of the first toy, so one name can reach two toys by
    // different routes. Oak and Elm name no type and so answer to "Mood".
    Make(ToyEntry({.name = "Oak", .tag = "Trees"}) + ToyEntry({.name = "Elm", .tag = "Trees"}) +
         ToyEntry({.name = "Spot", .type = "Locator", .tag = "Oak"}));
    const ToyBase& oak = *Find("Oak");
    const ToyBase& elm = *Find("Elm");
    const ToyBase& spot = *Find("Spot");
    const struct
    {
        const char* pszName;
        bool oak, elm, spot;
    } cases[] = {
        {"Oak", true, false, true},    // a GID, and the locator's tag
        {"Trees", true, true, false},  // a tag
        {"Mood", true, true, false},   // the kind word
        {"Locator", false, false, true},
        {"oak", false, false, false},  // names are exact
        {"Ash", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oak.Matches(c.pszName), c.oak) << c.pszName;
        EXPECT_EQ(elm.Matches(c.pszName), c.elm) << c.pszName;
        EXPECT_EQ(spot.Matches(c.pszName), c.spot) << c.pszName;
    }
    // A name that fits no toy is an ordinary answer without a report. An empty or null name also
    // matches nothing, but is reported, once for each of the two calls.
    EXPECT_TRUE(Conditions().empty());
    EXPECT_FALSE(oak.Matches(""));
    EXPECT_FALSE(oak.Matches(nullptr));
    EXPECT_EQ(Conditions(), Strings(2, "pszToyID!=NULL && pszToyID[0]!=0 && \"No toyID was passed in\""));
}

TEST_F(ToyBaseTest, KindsCarryEveryClassOnTheToysPath)
{
    const QelPtr<ToyBase> base = new ToyBase;
    const QelPtr<ToyLocator> locator = new ToyLocator;
    const QelPtr<ToyCursor> cursor = new ToyCursor;
    const QelPtr<ToyMoody> moody = new ToyMoody;
    const QelPtr<ToyCamera> camera = new ToyCamera;
    const QelPtr<ToyLight> light = new ToyLight;
    // A kind is a set of bits, one for each class on the path. The base is 0x01 and the five
    // others add 0x02. The camera is the moody toy's 0x23 with 0x80 added, the light the same 0x23
    // with 0x40, so a test for one class also finds those derived from it.
    EXPECT_EQ(base->GetKind(), 0x01u);
    EXPECT_EQ(locator->GetKind(), 0x07u);
    EXPECT_EQ(cursor->GetKind(), 0x0Bu);
    EXPECT_EQ(moody->GetKind(), 0x23u);
    EXPECT_EQ(camera->GetKind(), 0xA3u);
    EXPECT_EQ(light->GetKind(), 0x63u) << "a light counts as a mesh";
}

TEST_F(ToyBaseTest, APositionThatChangesMarksTheToyMovedOnceAndEveryPositionMarksItPlaced)
{
    Make(ToyEntry({.name = "Spot", .type = "Locator", .movable = true}));
    ToyPositioned& toy = *Find<ToyPositioned>("Spot");
    EXPECT_FALSE(toy.IsPositionSet()) << "a definition is not a place";
    // The toy already stands at the origin, so this call changes nothing but still counts as
    // placing it.
    toy.SetPosition(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(toy.IsPositionSet());
    EXPECT_FALSE(toy.TakeMovedFlag()) << "the current place again";
    toy.SetPosition(1.0f, 0.0f, 0.0f);
    toy.SetPosition(1.0f, 2.0f, 0.0f);
    // Two changes leave one flag, and taking it clears it, so the second call finds nothing.
    EXPECT_TRUE(toy.TakeMovedFlag());
    EXPECT_FALSE(toy.TakeMovedFlag());
    // Deactivating forgets that the toy was placed, not where it is: the peek below still finds
    // (1, 2, 0).
    toy.Deactivate(false);
    EXPECT_FALSE(toy.IsPositionSet());

    // Tracking answers the current place, and a poke places the toy.
    PeekPokeData data;
    Trackable::Peek(toy.GetHandle(), MakeFourCC("GrP3"), data);
    EXPECT_EQ(V(data.m_Vector3), V({1.0f, 2.0f, 0.0f}));
    PeekPokeData poke;
    Trackable::WriteVector3(poke, {4.0f, 5.0f, 6.0f});
    EXPECT_TRUE(Trackable::Poke(poke, toy.GetHandle(), MakeFourCC("Pos3")));
    EXPECT_EQ(V(toy.GetCurrentPosition()), V({4.0f, 5.0f, 6.0f}));
}

TEST_F(ToyBaseTest, AFixedToyTakesItsLocatorOnceAndALocatorFollowsItsNodeOnlyWhenMovable)
{
    // Fixed and Loose share a node and differ just in being movable. Lost names a node that the
    // scene does not have.
    Make(ToyEntry({.name = "Fixed", .type = "Locator", .background = "ALL", .locator = "Post"}) +
         ToyEntry({.name = "Loose", .type = "Locator", .background = "ALL", .locator = "Post", .movable = true}) +
         ToyEntry({.name = "Lost", .type = "Locator", .background = "ALL", .locator = "Nowhere"}));
    GrubsTest::FakeMeshInstance& scene = MakeScene({{"Post", {5.0f, 6.0f, 7.0f}}});
    ToyLocator& fixed = *Find<ToyLocator>("Fixed");
    ToyLocator& loose = *Find<ToyLocator>("Loose");
    Toys().SelectToyGroup("Menu");
    EXPECT_EQ(V(fixed.GetCurrentPosition()), V({5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(V(Find<ToyLocator>("Lost")->GetCurrentPosition()), V({0.0f, 0.0f, 0.0f})) << "no node: kept";

    MoveNode(scene, "Post", {8.0f, 8.0f, 8.0f});
    Frame();
    EXPECT_EQ(V(fixed.GetCurrentPosition()), V({5.0f, 6.0f, 7.0f})) << "placed once while active";
    EXPECT_EQ(V(loose.GetCurrentPosition()), V({8.0f, 8.0f, 8.0f}));
    XVector3f at;
    // Fixed has been placed and is not movable, so asking for its locator again fails with a
    // report. Frames must therefore leave such a toy alone.
    EXPECT_EQ(fixed.GetLocatorPosition(at), E_FAIL);
    EXPECT_EQ(Conditions(), Strings{"((IsPositionSet()==false && IsMovable()==false) || IsMovable()==true) && \"Don't "
                                    "call this more than once\""});

    // The deactivation clears the placed state, which is what lets the next activation read the
    // node again and find it at (8, 8, 8).
    fixed.Deactivate(false);
    fixed.Activate(false);
    EXPECT_EQ(V(fixed.GetCurrentPosition()), V({8.0f, 8.0f, 8.0f})) << "read again after a deactivation";
}

TEST_F(ToyBaseTest, AnAllGroupsToysFirstActivationIsOverWithItsFirstActivate)
{
    Make(ToyEntry({.name = "Lamp", .background = "ALL"}) + ToyEntry({.name = "Chair"}));
    ToyBase& lamp = *Find("Lamp");
    ToyBase& chair = *Find("Chair");
    EXPECT_TRUE(lamp.IsAllGroups());
    EXPECT_FALSE(chair.IsAllGroups());
    EXPECT_TRUE(lamp.IsFirstActivationPending());
    lamp.Activate(false);
    // The deactivation does not bring the pending state back: one activation ends it for good in
    // this sequence.
    lamp.Deactivate(false);
    EXPECT_FALSE(lamp.IsFirstActivationPending());
    EXPECT_FALSE(lamp.IsToyActive());
    EXPECT_TRUE(lamp.IsDisabled());
    chair.Activate(false);
    EXPECT_TRUE(chair.IsFirstActivationPending()) << "only an all-groups toy's is cleared";
}

TEST_F(ToyBaseTest, ALayerNameIsCutToSixtyThreeCharactersAndZeroFilledBehind)
{
    const QelPtr<ToyPositioned> toy = new ToyPositioned;
    toy->SetLayerName(std::string(70, 'L').c_str());
    // The buffer has to keep room for the terminator, so 63 of the 70 characters fit. The name is
    // reported and cut, not refused.
    EXPECT_EQ(std::string(toy->GetLayerName()), std::string(63, 'L'));
    EXPECT_EQ(Conditions(), Strings{"uSize > QelStrlen( layerName ) && \"Toy layer name exceeds buffer size\""});
    toy->SetLayerName("Main");
    const ToyPositionedLive& live = toy->GetPositionedLive();
    EXPECT_STREQ(live.m_LayerName, "Main");
    // The long name filled these bytes before. The whole buffer belongs to the live data, so
    // leftovers behind a shorter name would make equal toys save different runs.
    for (size_t i = 4; i < sizeof live.m_LayerName; ++i) EXPECT_EQ(live.m_LayerName[i], 0) << i;
}

// Every class's run: its size, and a save after changes restored gives the first block back.
TEST_F(ToyBaseTest, EveryToyRunHasItsSizeAndRestoresByteForByte)
{
    Make(ToyEntry({.name = "Tree", .background = "ALL"}) + ToyEntry({.name = "Spot", .type = "Locator", .background = "ALL"}) +
             ToyEntry({.name = "Pointer", .type = "Cursor", .background = "ALL", .more = " CursorInfo { Highlight = true; }"}) +
             ToyEntry({.name = "Cam", .type = "Camera", .background = "ALL", .more = " CameraInfo { IntroCamera = false; }"}) +
             ToyEntry({.name = "Pot", .type = "Mesh", .background = "ALL", .more = " MeshInfo { MeshResource = Pot; UseLighting = true; }"}) +
             ToyEntry({.name = "Spark", .type = "Particle", .background = "ALL",
                       .more = " ParticleInfo { ParticleResource = Sparks; UseLighting = true; }"}) +
             ToyEntry({.name = "Bud", .type = "Grub", .background = "ALL",
                       .more = " Grub { GrubGID = Bud; HeadGID = DEFAULT; EyesGID = DEFAULT; MouthGID = DEFAULT; "
                               "TrinketGID = DEFAULT; UseLighting = true; }"}),
         MoodEntry({.name = "Idle", .actions = {{1, {"Do = \"Pause 100 300\""}}}}) +
             "Bud { Type = GrubClass; GrubClass { Name = Bud; Desc = D; MeshResource = BudMesh; "
             "ElectrocutedMeshResource = BudZap; ShortName = BD; } }\n");
    // These two are made directly and are not in the toy script, so selecting a group and running
    // frames does not reach them. That is why they are left out of the check for a changed run
    // further down.
    const QelPtr<ToyLight> light = new ToyLight;
    const QelPtr<ToyGrubPoser> poser = new ToyGrubPoser;
    const struct
    {
        TaskObject* pObject;
        uint32_t uSize;
    } cases[] = {{Find("Tree"), 201}, {Find("Spot"), 154},  {Find("Pointer"), 157}, {Find("Cam"), 229},
                 {Find("Pot"), 245},  {Find("Spark"), 209}, {Find("Bud"), 229},     {light, 202},
                 {poser, 497},        {&Toys(), 17}};
    // The sizes above are fixed numbers on purpose: a field added to any live struct changes the
    // run and shows up here.
    std::vector<std::vector<uint8_t>> before;
    for (const auto& c : cases) {
        EXPECT_EQ(c.pObject->GetDataSize(), c.uSize);
        // The first block is filled with 0xEE and the last one below with zeros. A byte that
        // SaveLiveData counts but does not write would differ between them and fail the
        // comparison.
        std::vector<uint8_t> block(c.uSize, 0xEE);
        EXPECT_EQ(c.pObject->SaveLiveData(block.data()), c.uSize);
        before.push_back(block);
    }
    // The group, the highlight, five frames and the shake are there to change the state of each
    // scripted toy. Without a change, a restore that did nothing would pass.
    Toys().SelectToyGroup("Menu");
    Toys().SetHighlightPosition(3.0f, 4.0f, 5.0f);
    for (int i = 0; i < 5; ++i) Frame();
    Find<ToyCamera>("Cam")->StartShake(2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<uint8_t> changed(cases[i].uSize);
        cases[i].pObject->SaveLiveData(changed.data());
        if (cases[i].pObject != light && cases[i].pObject != poser) {
            EXPECT_NE(changed, before[i]) << i;
        }
        // Each object is restored from its own first block and saved again at once, so the
        // comparison covers both directions of the format.
        EXPECT_EQ(cases[i].pObject->RestoreLiveData(before[i].data()), cases[i].uSize);
        std::vector<uint8_t> again(cases[i].uSize);
        cases[i].pObject->SaveLiveData(again.data());
        EXPECT_EQ(again, before[i]) << i;
    }
}

// A run from a peer may name a slot, a name or a kind no toy has: each is taken as none where it
// is used, with a report, and the run keeps what it came with.
TEST_F(ToyBaseTest, ARestoredRunWithASlotANameOrAKindOutOfRangeIsReportedAndTakenAsNone)
{
    Make(ToyEntry({.name = "Tree", .tag = "Green"}));
    ToyBase& tree = *Find("Tree");
    std::vector<uint8_t> block(tree.GetDataSize());
    tree.SaveLiveData(block.data());
    // The base's run is the last before the task object's flag.
    ToyBaseLive live;
    const size_t uBase = block.size() - 1 - sizeof live;
    // The run may start at an odd offset in the block, so it is copied out, changed and copied
    // back rather than changed through a cast pointer.
    std::memcpy(&live, block.data() + uBase, sizeof live);
    // 0x423 is the moody 0x23 with an extra bit. The valid bits are not picked out of it: the
    // whole kind is taken as 0, so the toy is not even a moody one any more.
    live.m_Kind = 0x423;
    live.m_SlotIndex = 300;
    live.m_Tag = 999999;
    std::memcpy(block.data() + uBase, &live, sizeof live);
    tree.RestoreLiveData(block.data());

    EXPECT_EQ(tree.GetSlotIndex(), -1);
    EXPECT_EQ(tree.GetKind(), 0u);
    EXPECT_STREQ(tree.GetTag(), "");
    EXPECT_FALSE(tree.Matches("Green"));
    EXPECT_EQ(ToyMoody::Cast(&tree), nullptr) << "a kind out of range is no moody toy";
    // The reports follow the order of use: slot, kind, tag name, then the kind once more.
    EXPECT_EQ(Conditions(), (Strings{"m_SlotIndex<kMaxToys && \"A toy slot index out of range\"",
                                     "m_Kind<kFeToyType_Max && \"A toy kind has bits no toy class sets\"",
                                     "Dictionary::Holds(nId) && \"A toy name the dictionary does not hold\"",
                                     "m_Kind<kFeToyType_Max && \"A toy kind has bits no toy class sets\""}));
    EXPECT_EQ(tree.GetBaseLive().m_SlotIndex, 300) << "the run is left as it came";
    // The bad values are still in the run here, so these frames check that the regular update
    // copes with them as well.
    for (int i = 0; i < 3; ++i) Frame();
}

// A restored kind may claim bits of another class: a locator that claims to be moody is still
// no moody toy to the scripts that set moods on it.
TEST_F(ToyBaseTest, ARestoredKindNeverMakesAToyOfAnotherClass)
{
    // Keeper's script targets the tag Spots, whose one toy is the locator Post, and then sets a
    // mood on that target.
    Make(ToyEntry({.name = "Post", .type = "Locator", .tag = "Spots"}) +
             ToyEntry({.name = "Keeper", .mood = "Keep"}),
         MoodEntry({.name = "Keep", .start = {"Do = \"SetTarget Spots\"", "Do = \"SetTargetMood Keep\"",
                                             "Do = ContinueIfTargetMoved"}}));
    ToyBase& post = *Find("Post");
    std::vector<uint8_t> block(post.GetDataSize());
    post.SaveLiveData(block.data());
    ToyBaseLive live;
    const size_t uBase = block.size() - 1 - sizeof live;
    std::memcpy(&live, block.data() + uBase, sizeof live);
    // The moody bit is added to the locator's own bits, all of which are in range, so the check on
    // the range of the kind has nothing to object to.
    live.m_Kind |= ToyBase::kFeToyType_Moody;
    live.m_bActive = 1;
    std::memcpy(block.data() + uBase, &live, sizeof live);
    post.RestoreLiveData(block.data());

    // IsKind answers from the restored bits, while Cast goes by what the object is. Code that
    // needs the members of a moody toy has to use Cast.
    EXPECT_TRUE(post.IsKind(ToyBase::kFeToyType_Moody));
    EXPECT_EQ(ToyMoody::Cast(&post), nullptr);
    Toys().SelectToyGroup("Menu");
    // The frames let Keeper's script run against Post. Going by the bit alone, it would treat a
    // ToyLocator as a ToyMoody and reach members the object does not have.
    for (int i = 0; i < 3; ++i) Frame();
}

}  // namespace
}  // namespace ToyTest

#include "DirectorTestSupport.h"

#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace DirectorTest;

// A reaction scene of one creature track whose threats come at 0 and 1000 ms, a cut-scene of the
// director that locks the camera (walking and aiming held) and unlocks it at 5000 ms, and a
// passive scene of the same creature.
const std::string kServiceLibrary = Library(
    "StartTurn { G { A = Pair; } }\n"
    "Cutscene { G { A = Locked; } }\n"
    "Victory { G { A = Watch; } }\n",
    "Pair { TrackCount = 1; Track { Criteria { Critical = true; Lead = true; }\n"
    "  Event { Type = Threaten; Time = 0; Value = true; }\n"
    "  Event { Type = Threaten; Time = 1000; Value = false; } } }\n"
    "Locked { TrackCount = 2;\n"
    "  Track { Criteria { Director = true; }\n"
    "    Event { Type = LockCamera; Time = 0; DisableInput_Walking = true; DisableInput_Jumping = false;\n"
    "      DisableInput_Aiming = true; DisableInput_Deployment = false; DisableInput_FuseTime = false;\n"
    "      DisableInput_Camera = false; DisableInput_EquipPanel = false; DisableInput_HealthToggle = false; }\n"
    "    Event { Type = CameraShake; Time = 0; Power = 2; }\n"
    "    Event { Type = CameraLookAt; Time = 33; X = 10; Y = 20; Zoom = 7; XLookAtOffset = 0; YLookAtOffset = 0;\n"
    "      Duration = 1; CamSmoothingEaseIn = true; CamSmoothingEaseOut = false; }\n"
    "    Event { Type = CameraLookAt; Time = 66; X = 10; Y = 20; Zoom = 1; XLookAtOffset = 0; YLookAtOffset = 0;\n"
    "      Duration = 1; CamSmoothingEaseIn = false; CamSmoothingEaseOut = false; }\n"
    "    Event { Type = UnlockCamera; Time = 5000; EnableInput_Walking = true; EnableInput_Jumping = false;\n"
    "      EnableInput_Aiming = true; EnableInput_Deployment = false; EnableInput_FuseTime = false;\n"
    "      EnableInput_Camera = false; EnableInput_EquipPanel = false; EnableInput_HealthToggle = false; } }\n"
    "  Track { Criteria { Lead = false; } Event { Type = Threaten; Time = 0; Value = true; } } }\n"
    "Watch { TrackCount = 1; Track { Criteria { Passive = true; Critical = true; }\n"
    "  Event { Type = Threaten; Time = 0; Value = true; } } }\n");

class DirectorServiceTest : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        ASSERT_EQ(UseLibrary(kServiceLibrary), S_OK);
    }

    // The saved run.
    std::vector<uint8_t> Saved() const
    {
        std::vector<uint8_t> bytes(director->GetDataSize());
        EXPECT_EQ(director->SaveLiveData(bytes.data()), bytes.size());
        return bytes;
    }
};

TEST_F(DirectorServiceTest, ATrackRunsEachEventWhenTheSlotTimeReachesItAndTheSceneEndsWithTheLast)
{
    TestActor& turn = Add(ActorState::kType_TurnGrub);
    const int32_t nSlot = director->PlayScene("StartTurn", g_NullTrackable);
    ASSERT_EQ(nSlot, 0);
    EXPECT_EQ(turn.state.m_nScene, 0);

    Update();
    EXPECT_TRUE(turn.state.HasFlag(ActorState::kFlag_Threatened));
    EXPECT_EQ(director->GetSlot(0).m_uTime, 33u);
    // 30 more updates reach 1023 ms at the 31st: the second threat comes there and the scene ends.
    Update(30);
    EXPECT_FALSE(IsFree(nSlot));
    EXPECT_TRUE(turn.state.HasFlag(ActorState::kFlag_Threatened));
    Update();
    EXPECT_FALSE(turn.state.HasFlag(ActorState::kFlag_Threatened));
    EXPECT_TRUE(IsFree(nSlot));
    EXPECT_EQ(turn.state.m_nScene, -1);
    EXPECT_EQ(turn.Orders(), (std::vector<std::string>{"Thre", "Thre"}));
}

TEST_F(DirectorServiceTest, ACutsceneKeepsItsActorsAndOnlyItEndsAsACutscene)
{
    TestActor& grub = Add(ActorState::kType_Grub);
    const int32_t nCut = director->PlayScene("Cutscene", g_NullTrackable);
    ASSERT_GE(nCut, 0);
    EXPECT_EQ(CastOf(nCut, 0), director->GetHandle());
    EXPECT_EQ(CastOf(nCut, 1), grub.GetHandle());
    // A lower request never takes the cut-scene's actor, and a stop below cut-scene priority
    // leaves it.
    grub.state.m_uType = ActorState::kType_TurnGrub;
    EXPECT_EQ(director->PlayScene("StartTurn", g_NullTrackable), -1);
    director->StopScenesOf(grub.GetHandle(), true);
    EXPECT_FALSE(IsFree(nCut));
    EXPECT_TRUE(director->IsScenePlaying("Locked"));
    EXPECT_FALSE(director->IsScenePlaying("locked"));
}

TEST_F(DirectorServiceTest, SkippingACutsceneRunsOnlyItsUnlocksThenFadesBackFromBlack)
{
    GrubsTest::LocalUsers users;
    GrubsTest::HudScope hud;
    QelPtr<CameraMan> cameras = new CameraMan();
    cameras->Start();
    QelPtr<FadeMan> fades = new FadeMan();
    const auto blocked = [](const char* pszChannel) { return UserMan::IsChannelBlocked(InputSystem::FindChannel(pszChannel)); };

    Add(ActorState::kType_Grub);
    const int32_t nCut = director->PlayScene("Cutscene", g_NullTrackable);
    ASSERT_GE(nCut, 0);
    // One event a track an update: the lock, the shake, then the two look-ats.
    Update();
    EXPECT_TRUE(blocked("WalkLeftRight"));
    EXPECT_TRUE(blocked("AimUpDown"));
    EXPECT_FALSE(blocked("Jump"));
    EXPECT_TRUE(hud->IsComponentEnabled(kHudComponent_EfmvBars));
    const int32_t nLock = director->GetLockRequest();
    EXPECT_GE(nLock, 0);
    Update(2);
    EXPECT_GE(director->GetShakeRequest(), 0);
    const int32_t nFirstZoom = director->GetZoomRequest();
    ASSERT_GE(nFirstZoom, 0);
    EXPECT_EQ(cameras->GetRequest(nFirstZoom).m_uValue, 2u);
    // The second look-at ends the held zoom before it asks for its own: one of each at most.
    Update();
    const int32_t nZoom = director->GetZoomRequest();
    ASSERT_GE(nZoom, 0);
    EXPECT_EQ(cameras->GetRequest(nZoom).m_uValue, 1u);
    if (nZoom != nFirstZoom) { EXPECT_FALSE(cameras->GetRequest(nFirstZoom).IsActive()); }
    EXPECT_EQ(director->GetLockRequest(), nLock);

    director->SkipCutscenes();
    Update();
    EXPECT_TRUE(IsFree(nCut));
    EXPECT_FALSE(blocked("WalkLeftRight"));
    EXPECT_FALSE(blocked("AimUpDown"));
    EXPECT_FALSE(hud->IsComponentEnabled(kHudComponent_EfmvBars));
    EXPECT_EQ(director->GetLockRequest(), -1);
    EXPECT_EQ(director->GetZoomRequest(), -1);
    EXPECT_FALSE(cameras->GetRequest(nLock).IsActive());
    EXPECT_EQ(fades->GetFlags(), FadeMan::kFlag_Colour | FadeMan::kFlag_Volume);
    EXPECT_EQ(fades->GetDuration(), 1000u);
    EXPECT_STREQ(fades->GetShapeLayers().CStr(), "PostProcess:Fade");
}

TEST_F(DirectorServiceTest, AnUnskippableSceneAndOtherCategoriesIgnoreTheSkip)
{
    TestActor& turn = Add(ActorState::kType_TurnGrub);
    const int32_t nTurn = director->PlayScene("StartTurn", g_NullTrackable);
    ASSERT_GE(nTurn, 0);
    turn.state.m_uType = ActorState::kType_Grub;
    bool bFound = false;
    {
        QelScript::Stack stack;
        stack.Push(QelScript::Value::FromText("Cutscene"));
        stack.Push(QelScript::Value::FromText("Locked"));
        stack.Push(QelScript::Value());
        stack.BeginCall(3);
        ASSERT_EQ(DirectorService::ScriptPlayUnskippableSceneThunk(stack), S_OK);
        stack.At(2).GetBool(bFound);
        stack.EndCall();
    }
    EXPECT_TRUE(bFound);
    director->SkipCutscenes();
    for (const SceneSlot& slot : {director->GetSlot(0), director->GetSlot(1)}) EXPECT_EQ(slot.m_bSkip, 0);
    Update(3);
    EXPECT_FALSE(IsFree(1));
}

TEST_F(DirectorServiceTest, TheRunIsItsBytesAndAHostileRunIsRefusedWhole)
{
    EXPECT_EQ(director->GetDataSize(), 5269u);
    Add(ActorState::kType_TurnGrub);
    Add(ActorState::kType_Grub);
    ASSERT_GE(director->PlayScene("StartTurn", g_NullTrackable), 0);
    Update(3);
    const std::vector<uint8_t> saved = Saved();
    Update(40);
    EXPECT_NE(Saved(), saved);
    ASSERT_EQ(director->RestoreLiveData(saved.data()), 5269u);
    EXPECT_EQ(Saved(), saved);

    const auto at = [](size_t uSlot, size_t uField) { return offsetof(DirectorLive, m_Slots) + uSlot * 160 + uField; };
    struct Corruption
    {
        const char* pszWhat;
        size_t uOffset;
        int32_t nValue;
    } corruptions[] = {
        {"a request id", offsetof(DirectorLive, m_nLockRequest), 20},
        {"an actor count", offsetof(DirectorLive, m_Actors) + offsetof(ActorList<512>, m_Count), 513},
        {"a scene", at(0, offsetof(SceneSlot, m_nScene)), 3},
        {"a free slot's scene", at(5, offsetof(SceneSlot, m_nScene)), -7},
        {"a track count", at(0, offsetof(SceneSlot, m_uTrackCount)), 2},
        {"a first track", at(0, offsetof(SceneSlot, m_uFirstTrack)), 0},
        {"a cursor", at(0, offsetof(SceneSlot, m_anCursor)), 40},
        {"a cursor of no track", at(0, offsetof(SceneSlot, m_anCursor) + 4), 1},
        {"a cast count", at(0, offsetof(SceneSlot, m_Cast) + offsetof(ActorList<16>, m_Count)), 17},
    };
    for (const Corruption& c : corruptions) {
        std::vector<uint8_t> hostile = saved;
        std::memcpy(hostile.data() + c.uOffset, &c.nValue, 4);
        QelAssertCapture capture;
        EXPECT_EQ(director->RestoreLiveData(hostile.data()), 0u) << c.pszWhat;
        EXPECT_EQ(capture.Count(), 1u) << c.pszWhat;
        EXPECT_EQ(Saved(), saved) << c.pszWhat;
    }
}

TEST_F(DirectorServiceTest, TheDirectorAnswersItsOwnRecordButNoPlaceOfItsOwn)
{
    PeekPokeData data;
    EXPECT_EQ(PeekPoke::PeekUint32(director->GetHandle(), kFourCC_Type, data), ActorState::kType_Director);
    QelAssertCapture capture;
    EXPECT_FALSE(Trackable::Peek(director->GetHandle(), kFourCC_Pos3, data));
    EXPECT_TRUE(data.IsNoComment());
    EXPECT_FALSE(Trackable::Peek(director->GetHandle(), kFourCC_GrP3, data));
    EXPECT_TRUE(data.IsNoComment());
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    turn->SetSecondPosition({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(Trackable::Peek(director->GetHandle(), kFourCC_GrP3, data));
    EXPECT_EQ(data.m_Vector3.z, 3.0f);
}

TEST_F(DirectorServiceTest, ASecondDirectorLeavesTheInstanceToTheFirst)
{
    QelAssertCapture capture;
    QelPtr<DirectorService> second = new DirectorService();
    EXPECT_TRUE(capture.Saw("c_pTheInstance == NULL"));
    EXPECT_EQ(DirectorService::GetInstance(), director.operator->());
    second = nullptr;
    EXPECT_EQ(DirectorService::GetInstance(), director.operator->());
}

TEST_F(DirectorServiceTest, NoSceneStartsWhileTheComputerSimulates)
{
    Add(ActorState::kType_TurnGrub);
    g_SimulationMode = 1;
    EXPECT_EQ(director->PlayScene("StartTurn", g_NullTrackable), -1);
    EXPECT_EQ(director->GetPlayCounter(), 0u);
    g_SimulationMode = 0;
    EXPECT_EQ(director->PlayScene("StartTurn", g_NullTrackable), 0);
    EXPECT_EQ(director->PlayScene("NoSuchCategory", g_NullTrackable), -1);
    EXPECT_EQ(director->GetPlayCounter(), 2u);
}

// The library path is the standard one until a mission names its own; a path that does not fit
// its text is refused whole, and the director's start loads whatever path is set.
TEST_F(DirectorServiceTest, TheStartLoadsTheLibraryPathSetAndALongerPathIsRefused)
{
    EXPECT_STREQ(DirectorService::GetLibraryPath(), "scripts:/Efmv/SceneLibrary.txt");
    const std::string fits(DirectorService::kMaxLibraryPath, 'a');
    const std::string tooLong = fits + "b";
    const struct
    {
        const char* pszPath;
        bool bTaken;
        const char* pszAfter;
    } cases[] = {{fits.c_str(), true, fits.c_str()}, {tooLong.c_str(), false, fits.c_str()}, {nullptr, false, fits.c_str()}, {"", true, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(DirectorService::SetLibraryPath(c.pszPath), c.bTaken) << (c.pszPath ? c.pszPath : "null");
        EXPECT_STREQ(DirectorService::GetLibraryPath(), c.pszAfter);
    }

    const std::string file = "DirectorLibrary-" + std::to_string(::getpid()) + ".txt";
    const char* const pszFile = file.c_str();
    std::FILE* pFile = std::fopen(pszFile, "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(kServiceLibrary.data(), 1, kServiceLibrary.size(), pFile);
    std::fclose(pFile);
    ASSERT_TRUE(DirectorService::SetLibraryPath(pszFile));
    QelAssertCapture capture;
    director->LoadLibrary(QelPtr<QelScript::Datum>());
    director->Start();
    EXPECT_EQ(director->GetLibrary().GetSceneCount(), 3u) << "the file the path names";
    ASSERT_TRUE(DirectorService::SetLibraryPath("nowhere:/Library.txt"));
    director->Start();
    EXPECT_FALSE(director->GetLibrary().IsLoaded());
    std::remove(pszFile);
    EXPECT_TRUE(DirectorService::SetLibraryPath(DirectorService::kLibraryPath));
}

}  // namespace

/*
 * Feeds small scene scripts to the director and checks what its library makes of them: category
 * numbers, event words, criteria flags and faults. A test passes script text to UseLibrary, then
 * reads the outcome through director->GetLibrary(). Faulty tracks and events still load with S_OK
 * and show up as reports, while text that does not parse gives E_FAIL. Where reports are checked,
 * the QelAssertCapture has to exist before the load that raises them.
 */
#include "DirectorTestSupport.h"

#include "Grubs/Cameras/SceneLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace DirectorTest;

// One scene "S" of the given tracks.
std::string OneScene(const std::string& tracks, uint32_t uTrackCount)
{
    // The count is written apart from the tracks so that a test can make the two disagree. S is
    // the sole scene, so it has index 0 and is the one candidate for "Victory".
    return Library("Victory { G { A = S; } }", "S { TrackCount = " + std::to_string(uTrackCount) + "; " + tracks + " }");
}

class SceneLibraryTest : public DirectorFixture
{
};

TEST_F(SceneLibraryTest, CategoriesAreNumberedByTheirExactNamesAndOthersKeepZero)
{
    // Starts at 1 because 0 is the number left to names that match nothing.
    for (uint32_t i = 1; i < kSC_Count; ++i) EXPECT_EQ(FindSceneCategory(g_SceneCategories[i].pszName), i);
    EXPECT_EQ(g_SceneCategories[kSC_Count - 1].pszName, std::string("PayloadBounce"));
    EXPECT_EQ(g_uSceneCategoryPriority[kSC_Cutscene], 1000u);
    // "Victroy" and "victory" both miss the exact name, so Victory stays empty although the load
    // succeeds.
    ASSERT_EQ(UseLibrary(Library("Victroy { G { A = S; } }\n victory { G { A = S; } }\n Cutscene { G { A = S; } }",
                                 "S { TrackCount = 0; }")),
              S_OK);
    const SceneLibrary& library = director->GetLibrary();
    EXPECT_EQ(library.GetCategory(FindSceneCategory("Victory")), nullptr);
    ASSERT_NE(library.GetCategory(kSC_Cutscene), nullptr);
    EXPECT_EQ(library.GetCategory(kSC_Cutscene)->GetUserData(), static_cast<uint32_t>(kSC_Cutscene));
    EXPECT_EQ(director->PlayScene("Victory", g_NullTrackable), -1);
}

TEST_F(SceneLibraryTest, EveryEventKeepsItsTimeAndTypeInOneWord)
{
    ASSERT_EQ(UseLibrary(OneScene("Track { Event { Type = Recast; Time = 0; } Event { Type = LookAt; Time = 700; } "
                                  "Event { Type = SubtitleText; Time = 70000; } }",
                                  1)),
              S_OK);
    const SceneLibrary& library = director->GetLibrary();
    const QelScript::Datum* pTrack = library.GetTrack(library.GetScene(0), 0);
    ASSERT_NE(pTrack, nullptr);
    // Events are counted from here, so the checks do not depend on where in the track they begin.
    const uint32_t uFirst = SceneLibrary::GetFirstEvent(*pTrack);
    EXPECT_EQ(pTrack->GetAt(uFirst)->GetUserData(), (0u << 8) + kEvent_Recast);
    // The time sits above the low 8 bits, which hold the type: 700 ms gives 179200 plus the type.
    EXPECT_EQ(pTrack->GetAt(uFirst + 1)->GetUserData(), (700u << 8) + kEvent_LookAt);
    // 70000 needs more than 16 bits, so a narrower time field would fail here. The literal 28 pins
    // the number of SubtitleText itself.
    EXPECT_EQ(pTrack->GetAt(uFirst + 2)->GetUserData(), (70000u << 8) + 28u);
    // The end is exclusive: one past the third event.
    EXPECT_EQ(SceneLibrary::GetTrackEnd(*pTrack), uFirst + 3);
    EXPECT_TRUE(library.IsPlayable(0));
}

TEST_F(SceneLibraryTest, TheClassKeysRefuseOnlyWhenFalseAndANamedTrackBecomesCritical)
{
    ASSERT_EQ(UseLibrary(OneScene("Track { Criteria { Critical = false; Heavy = true; } } "
                                  "Track { Criteria { Heavy = false; Scout = false; Soldier = true; } } "
                                  "Track { Criteria { Friend = 0; Near = 1; Lead = true; Sleeping = false; } }",
                                  3)),
              S_OK);
    const std::vector<TrackCriteria>& criteria = director->GetLibrary().GetScene(0).criteria;
    ASSERT_EQ(criteria.size(), 3u);
    // Heavy = true sets no refusal, yet naming a class makes the track critical even against
    // Critical = false.
    EXPECT_EQ(criteria[0].m_uFlags, TrackCriteria::kCritical);
    EXPECT_EQ(criteria[1].m_uFlags, TrackCriteria::kNotHeavy | TrackCriteria::kNotScout | TrackCriteria::kCritical);
    // No class is named here, so kCritical stays off, and Sleeping = false adds no flag.
    EXPECT_EQ(criteria[2].m_uFlags, TrackCriteria::kFriend | TrackCriteria::kNear | TrackCriteria::kLead);
    EXPECT_EQ(criteria[2].m_uLoyaltyTrack, 0);
    EXPECT_EQ(criteria[2].m_uNearTrack, 1);
    // An unnamed relation is -1, since 0 is a valid track index, as Friend = 0 shows.
    EXPECT_EQ(criteria[2].m_uSeeTrack, -1);
}

// Scenes the director could not play safely are reported and never cast.
TEST_F(SceneLibraryTest, AFaultyTrackOrEventIsReportedAndItsSceneIsNeverCast)
{
    // In the relative-track cases the second track has j = 1, so track 0 is the one it may name:
    // See = 1 names itself and fails 1 < 1. Near = -3 is refused too, although as a signed number
    // it is below 1.
    struct Case
    {
        std::string tracks;
        uint32_t uTrackCount;
        const char* pszReport;
    } cases[] = {
        {"Track { } Track { Criteria { See = 1; } }", 2,
         "\"Relative track MUST be before this one!\" && (qti.m_uSeeTrack < j)"},
        {"Track { } Track { Criteria { Blind = 5; } }", 2,
         "\"Relative track MUST be before this one!\" && (qti.m_uBlindTrack < j)"},
        {"Track { } Track { Criteria { Near = -3; } }", 2,
         "\"Relative track MUST be before this one!\" && (qti.m_uNearTrack < j)"},
        {"Track { } Track { Criteria { Behind = 300; } }", 2,
         "\"Relative track MUST be before this one!\" && (qti.m_uRelativeTrack < j)"},
        {"Track { } Track { Criteria { Foe = 1; } }", 2,
         "\"Relative track MUST be before this one!\" && (qti.m_uLoyaltyTrack < j)"},
        {"", 17, "uTrackCount <= kTracks_Max"},
        {"Track { } Track { }", 1, "\"more Track entries than TrackCount\" && (j < uTrackCount)"},
        {"Track { } Spare = 1; Track { }", 2, "\"Track entries must follow one another\""},
        {"Track { Event { Type = Recast; Time = 0; } Spare = 1; Event { Type = Recast; Time = 5; } }", 1,
         "\"Event entries must follow one another\""},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier case's report from satisfying a later
        // one.
        QelAssertCapture capture;
        ASSERT_EQ(UseLibrary(OneScene(c.tracks, c.uTrackCount)), S_OK) << c.tracks;
        EXPECT_TRUE(capture.Saw(c.pszReport)) << c.tracks;
        EXPECT_FALSE(director->GetLibrary().IsPlayable(0)) << c.tracks;
        EXPECT_EQ(director->PlayScene("Victory", g_NullTrackable), -1) << c.tracks;
    }
}

TEST_F(SceneLibraryTest, AnUnknownTypeOrATimeBeyondTwentyFourBitsRunsAsNothing)
{
    QelAssertCapture capture;
    // 16777216 is 2^24, which shifted left by 8 would no longer fit in 32 bits.
    ASSERT_EQ(UseLibrary(OneScene("Track { Event { Type = LookAt; Time = 100; } Event { Type = Wave; Time = 200; } "
                                  "Event { Type = LookAt; Time = 16777216; } Event { Type = lookat; Time = 300; } }",
                                  1)),
              S_OK);
    EXPECT_TRUE(capture.Saw("\"unknown event type\""));
    EXPECT_TRUE(capture.Saw("\"event time MUST be below 2^24 ms\" && (0 <= Time && Time < 0x1000000)"));
    const SceneLibrary& library = director->GetLibrary();
    // The three are Wave, the oversized time and "lookat", whose case does not match.
    EXPECT_EQ(library.GetFaults().size(), 3u);
    const QelScript::Datum* pTrack = library.GetTrack(library.GetScene(0), 0);
    const uint32_t uFirst = SceneLibrary::GetFirstEvent(*pTrack);
    EXPECT_EQ(pTrack->GetAt(uFirst + 1)->GetUserData(), (200u << 8) + kEvent_Invalid);
    // A time that does not fit keeps the track's last one, so it holds nothing up.
    EXPECT_EQ(pTrack->GetAt(uFirst + 2)->GetUserData(), (200u << 8) + kEvent_Invalid);
    // The event after the oversized time takes its own 300 again.
    EXPECT_EQ(pTrack->GetAt(uFirst + 3)->GetUserData(), (300u << 8) + kEvent_Invalid);
    // Such events do not stop the scene from playing.
    EXPECT_TRUE(library.IsPlayable(0));
}

TEST_F(SceneLibraryTest, ALibraryThatDoesNotLoadIsReportedAndNothingPlays)
{
    // A good library goes in first, so the checks below show that a failed load does not leave it
    // in use.
    ASSERT_EQ(UseLibrary(OneScene("", 0)), S_OK);
    QelAssertCapture capture;
    // The last two closing braces are missing.
    EXPECT_EQ(UseLibrary("SceneLibrary { CategoryList { Victory { G { A = S; } } "), E_FAIL);
    EXPECT_TRUE(capture.Saw("m_Library && \"failed to load scene library (check for syntax errors)\""));
    EXPECT_FALSE(director->GetLibrary().IsLoaded());
    EXPECT_EQ(director->PlayScene("Victory", g_NullTrackable), -1);
    EXPECT_EQ(director->LoadLibrary("scripts:/Efmv/NoSuchLibrary.txt"), E_FAIL);
}

}  // namespace

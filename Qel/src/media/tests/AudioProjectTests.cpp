/*
 * Reads sound project descriptions from text and checks what the project keeps, what it reports
 * and how it limits values. ReadProject parses a text into a Datum tree, lets the project read it
 * and hands back the number of failures raised. That number comes from a counter shared by the
 * whole process, so it is cleared before and after use. The tests go from a complete description
 * through faulty entries and values out of range to a file that cannot be opened.
 */
#include "media/XAudioProject.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QelScript::Datum;

// Reads a description text; the count of reports it raised goes to pnReports.
XAudioProject ReadProject(const std::string& text, uint32_t* pnReports = nullptr)
{
    // The pool reference must be held for as long as any Datum lives, so it is taken before the
    // parse and released after the tree is gone.
    Datum::AddPoolRef();
    // Failures left by an earlier test would otherwise be counted as this text's.
    QelScript::ClearFailures();
    XAudioProject project;
    {
        // The inner block drops the tree before the pool reference is released. The project is
        // returned after that, so what callers read from it must not depend on the tree.
        const QelPtr<Datum> pRoot = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "test.fev");
        project.Read(pRoot, "test.fev");
    }
    // Taken before the clearing below, which resets the count to zero.
    if (pnReports) *pnReports = QelScript::GetFailureCount();
    QelScript::ClearFailures();
    Datum::ReleasePoolRef();
    return project;
}

// Leaves the braces of the project and of the group open. A test appends its entries and closes
// both with two braces of its own.
constexpr const char kProjectHead[] = "Fracas { Category = \"SFX\"; Category = \"master\"; Group { Path = \"Fracas/A\"; ";

TEST(AudioProjectTest, ReadsCategoriesGroupsEventsPresetsAndCues)
{
    uint32_t nReports = 0;
    const XAudioProject project = ReadProject(R"(Fracas
{
    Category = "SFX"; Category = "Music";
    Reverb { Name = "OpenAir"; Environment = 3; Room = -1000; DecayTime = 1.5; }
    Group
    {
        Path = "Fracas/Music"; LipSync = 1;
        Event
        {
            Path = "Fracas/Music/Frontend"; Category = "Music"; Mode = "3D"; Loop = 1; FadeOut = 250;
            Volume = 0.75; Pitch = 1.5; MinDistance = 10; MaxDistance = 20; KeyOff = 40;
            Sound = "Music/A.ogg"; Sound = "Music/B.ogg";
            Parameter { Name = "MultiSelect"; Min = 0; Max = 2; }
            Parameter { Name = "Intensity"; Min = -1; Max = 1; }
        }
        Event { Path = "Fracas/Music/Sting"; Category = "SFX"; Endless = 1; Sound = "Music/Sting.wav"; }
    }
    Cue { Id = 4; Event = "Fracas/Music/Frontend"; }
})",
                                              &nReports);
    EXPECT_EQ(nReports, 0u);
    EXPECT_EQ(std::string(project.GetName().CStr()), "Fracas");
    // Categories are numbered by a fixed table, not by their order in the text: Music is declared
    // second but is number 2, and master, number 5, was not declared here.
    EXPECT_TRUE(project.HasCategory(0));
    EXPECT_TRUE(project.HasCategory(2));
    EXPECT_FALSE(project.HasCategory(5));
    ASSERT_EQ(project.GetGroups().size(), 1u);
    EXPECT_TRUE(project.GetGroups()[0].bLipSync);
    EXPECT_EQ(project.FindGroup("Fracas/Music"), 0);
    // Paths are matched with regard to case.
    EXPECT_EQ(project.FindGroup("fracas/music"), -1);

    ASSERT_EQ(project.FindEvent("Fracas/Music/Frontend"), 0);
    const XAudioEventDesc& music = project.GetEvents()[0];
    EXPECT_EQ(music.uCategory, 2u);
    // Only Loop was written for this event, so a loop counts as endless by itself. The sting below
    // is the reverse: Endless without Loop.
    EXPECT_TRUE(music.b3D && music.bLoop && music.bEndless);
    EXPECT_EQ(music.uFadeOutMs, 250u);
    EXPECT_EQ(music.fVolume, 0.75f);
    EXPECT_EQ(music.fPitch, 1.5f);
    EXPECT_EQ(music.fMinDistance, 10.0f);
    EXPECT_EQ(music.fMaxDistance, 20.0f);
    EXPECT_EQ(music.nKeyOffMs, 40);
    ASSERT_EQ(music.sounds.size(), 2u);
    EXPECT_EQ(std::string(music.sounds[1].CStr()), "Music/B.ogg");
    ASSERT_EQ(music.parameters.size(), 2u);
    // The index of the parameter named MultiSelect within the event's parameters. Its range of 0
    // to 2 matches the two sounds; an event without such a parameter has -1.
    EXPECT_EQ(music.nMultiSelect, 0);
    EXPECT_EQ(music.parameters[1].fMin, -1.0f);

    const XAudioEventDesc& sting = project.GetEvents()[project.FindEvent("Fracas/Music/Sting")];
    EXPECT_FALSE(sting.bLoop);
    EXPECT_TRUE(sting.bEndless);
    EXPECT_FALSE(sting.b3D);
    // -1 marks an event without a key-off point, which keeps it apart from a key-off at 0 ms.
    EXPECT_EQ(sting.nKeyOffMs, -1);
    EXPECT_EQ(sting.nMultiSelect, -1);

    const XAudioReverbPreset* pReverb = project.FindReverb("OpenAir");
    ASSERT_NE(pReverb, nullptr);
    EXPECT_EQ(pReverb->nEnvironment, 3);
    // Name and Environment have places of their own; the other keys are kept as name and value
    // pairs in the order written, so DecayTime is the second.
    ASSERT_EQ(pReverb->properties.size(), 2u);
    EXPECT_EQ(std::string(pReverb->properties[1].first.CStr()), "DecayTime");
    EXPECT_EQ(pReverb->properties[1].second, 1.5f);
    ASSERT_NE(project.FindCue(4), nullptr);
    // A cue keeps its event as an index into the project's events, not as a path.
    EXPECT_EQ(project.FindCue(4)->uEvent, 0u);
    EXPECT_EQ(project.FindCue(5), nullptr);
}

// Each faulty entry is reported once and left out; the rest of the description stands.
TEST(AudioProjectTest, FaultyEntriesAreReportedAndSkipped)
{
    // The event count tells how far a fault reaches. A bad path or category costs the whole event,
    // 0, while a bad key, mode, parameter or curve costs only that part, 1. Of two events with one
    // path, the first stands.
    struct Case
    {
        const char* pszName;
        const char* pszEntries;
        uint32_t nEvents;
    } const cases[] = {
        {"unknown key", "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Colour = 3; }", 1},
        {"path outside the group", "Event { Path = \"Fracas/B/E\"; Category = \"SFX\"; }", 0},
        {"path equal to the group", "Event { Path = \"Fracas/A\"; Category = \"SFX\"; }", 0},
        {"no category", "Event { Path = \"Fracas/A/E\"; }", 0},
        {"a category the project lacks", "Event { Path = \"Fracas/A/E\"; Category = \"Music\"; }", 0},
        {"twice the same event", "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; } "
                                  "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; }", 1},
        {"a bad mode", "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Mode = \"4D\"; }", 1},
        {"a parameter without its range", "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Parameter { Name = P; } }",
         1},
        {"a parameter upside down",
         "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Parameter { Name = P; Min = 2; Max = 1; } }", 1},
        {"a multi-select not spanning the sounds",
         "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Sound = a.wav; "
         "Parameter { Name = MultiSelect; Min = 0; Max = 4; } }",
         1},
        {"a volume curve falling back",
         "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Parameter { Name = P; Min = 0; Max = 1; Volume = \"1 1; 0 0\"; } }",
         1},
        {"a volume curve's gain above 1",
         "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Parameter { Name = P; Min = 0; Max = 1; Volume = \"0 2\"; } }", 1},
        {"a volume curve of words",
         "Event { Path = \"Fracas/A/E\"; Category = \"SFX\"; Parameter { Name = P; Min = 0; Max = 1; Volume = \"soft loud\"; } }",
         1},
        {"an unknown group entry", "Cheese = 1;", 0},
    };
    for (const Case& c : cases) {
        uint32_t nReports = 0;
        const XAudioProject project = ReadProject(std::string(kProjectHead) + c.pszEntries + " } }", &nReports);
        // Exactly one: a fault must not go unnoticed, nor set off further reports from what
        // depends on it.
        EXPECT_EQ(nReports, 1u) << c.pszName;
        EXPECT_EQ(project.GetEvents().size(), c.nEvents) << c.pszName;
        EXPECT_EQ(project.GetGroups().size(), 1u) << c.pszName;
    }

    uint32_t nReports = 0;
    const XAudioProject project = ReadProject(
        "Fracas { Category = \"Loud\"; Group { LipSync = 1; } Group { Path = X; } Group { Path = X; } "
        "Reverb { Environment = 1; } Cue { Id = 1; Event = \"X/None\"; } Zebra = 1; }",
        &nReports);
    // One report each for the unknown category, the group without a path, the second group X, the
    // reverb without a name, the cue whose event does not exist and the unknown key. Only the
    // first group X remains.
    EXPECT_EQ(nReports, 6u);
    EXPECT_EQ(project.GetGroups().size(), 1u);
    EXPECT_TRUE(project.GetReverbs().empty());
    EXPECT_TRUE(project.GetCues().empty());
}

TEST(AudioProjectTest, ValuesFromOutsideAreHeldWithinTheirRanges)
{
    // The first event goes below the ranges apart from its volume, the second above them. Values
    // are pulled to the nearest limit and the events are kept, unlike the faulty entries above.
    const XAudioProject project = ReadProject(std::string(kProjectHead) +
                                              "Event { Path = \"Fracas/A/Loud\"; Category = \"SFX\"; Volume = 7; "
                                              "Pitch = 0; FadeOut = -5; MinDistance = -1; MaxDistance = -2; } "
                                              "Event { Path = \"Fracas/A/Fast\"; Category = \"SFX\"; Pitch = 1e30; "
                                              "FadeOut = 1e12; MinDistance = 50; MaxDistance = 5; } } }");
    ASSERT_EQ(project.GetEvents().size(), 2u);
    const XAudioEventDesc& loud = project.GetEvents()[0];
    EXPECT_EQ(loud.fVolume, 1.0f);
    EXPECT_EQ(loud.fPitch, XAudioProject::kMinPitch);
    EXPECT_EQ(loud.uFadeOutMs, 0u);
    // The minimum distance has to stay above zero even when a negative one is written, and the
    // maximum may not fall below it.
    EXPECT_GT(loud.fMinDistance, 0.0f);
    EXPECT_GE(loud.fMaxDistance, loud.fMinDistance);
    const XAudioEventDesc& fast = project.GetEvents()[1];
    EXPECT_EQ(fast.fPitch, XAudioProject::kMaxPitch);
    // 1e12 does not fit in 32 bits, so the limit has to be applied before the value is converted.
    EXPECT_EQ(fast.uFadeOutMs, XAudioProject::kMaxFadeOutMs);
    // A maximum of 5 under a minimum of 50 is raised to the minimum.
    EXPECT_EQ(fast.fMaxDistance, 50.0f);
}

TEST(AudioProjectTest, ADescriptionThatDoesNotReadLeavesTheProjectEmptyWithOneReport)
{
    // Load is called directly here, so the test takes the pool reference and clears the count as
    // ReadProject does for the others.
    Datum::AddPoolRef();
    QelScript::ClearFailures();
    XAudioProject project;
    EXPECT_FALSE(project.Load("nodrive-at-all:/Fracas.fev"));
    EXPECT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_TRUE(project.IsEmpty());
    // Lookups on an empty project answer as for an unknown name, so callers need no separate check
    // after a failed load.
    EXPECT_EQ(project.FindEvent("Fracas/A/E"), -1);
    QelScript::ClearFailures();
    Datum::ReleasePoolRef();

    EXPECT_EQ(XAudioProject::FindCategory("master"), 5);
    // Category names are matched with regard to case, like paths. The numbers end at 7, and asking
    // for 8 gives null.
    EXPECT_EQ(XAudioProject::FindCategory("Master"), -1);
    EXPECT_STREQ(XAudioProject::GetCategoryName(7), "SampleSpeech");
    EXPECT_EQ(XAudioProject::GetCategoryName(8), nullptr);
}

}  // namespace

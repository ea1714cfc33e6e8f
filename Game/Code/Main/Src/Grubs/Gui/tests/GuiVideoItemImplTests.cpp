/*
 * Checks when a video item makes the movie manager and what it then tells it. A recording manager
 * is registered under the class id of the real one and writes its calls to a shared log. The
 * fixture puts video items under a parent list, and Draw empties the log, draws the list and
 * returns what was logged, so the tests compare exact sequences of calls. Starting, hiding and
 * restarting go through a draw, while changing the movie of a playing item takes effect at once.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/tests/CallLog.h"

#include "app/IXMediaManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuiTest {

// A movie manager that writes what it is told to the call log; registered while a test offers it.
class RecordingMovieManager : public QelObject<IXMovieManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(RecordingMovieManager)
        QEL_INTERFACE_ENTRY(IXMovieManager)
    QEL_END_INTERFACE_MAP()

    ~RecordingMovieManager() override { GrubsTest::LogCall("gone"); }
    HRESULT Initialise(uint32_t) override { return S_OK; }
    HRESULT Initialise(IXUnknown* pInstance) override
    {
        // Records whether an instance was passed, so a manager made without one would show as a
        // different entry.
        GrubsTest::LogCall(pInstance ? "made on instance" : "made");
        return S_OK;
    }
    HRESULT Update(uint32_t) override { return S_OK; }
    void SetOptions(uint8_t uSecond, uint8_t uLoop) override
    {
        // The second flag is logged before the loop flag, whereas the item's record stores them
        // the other way round.
        GrubsTest::LogCall("options " + std::to_string(uSecond) + " " + std::to_string(uLoop));
    }
    HRESULT Play(const char* pszPath, uint32_t uWidth, uint32_t uHeight, float fVolume) override
    {
        // The volume is cut to three characters: 1.0 is written as 1.000000 and logged as 1.0.
        GrubsTest::LogCall(std::string("play ") + pszPath + " " + std::to_string(uWidth) + "x" + std::to_string(uHeight) +
                           " " + std::to_string(fVolume).substr(0, 3));
        return S_OK;
    }
    HRESULT PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t, uint32_t, float) override
    {
        std::string entry = "list";
        for (uint32_t i = 0; i < uCount; ++i) entry += std::string(" ") + ppszPaths[i];
        GrubsTest::LogCall(entry);
        return S_OK;
    }
    void Stop() override { GrubsTest::LogCall("stop"); }
    // A movie does not end by itself here; it runs until it is stopped or the manager is released.
    bool IsPlaying() override { return true; }
    bool CanSkip() override { return true; }
};

// Ties the recorder to the id under which a movie manager is asked for, so the item needs no
// knowledge of the test.
QEL_IMPLEMENT_CLASS(RecordingMovieManager, RecordingMovieManager, &CLSID_XMovieManager);

namespace {

using Log = std::vector<std::string>;

class VideoItemTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        RenderItemTest::SetUp();
        // Without this resource the item would get no instance to make its manager on.
        grm->resources[Gui::VideoItemImpl::kInstanceName] = {};
        GameOptions::Create();
        Qelmo::Get()->RegisterClass(&RecordingMovieManager::c_class);
        GrubsTest::CallLog().clear();
        parent = MakeNamed<Gui::ListItemImpl>("Parent", kShownActive);
    }
    void TearDown() override
    {
        // Items let go of their instances and the manager first, while the movie class and the
        // options still exist.
        parent->Unload();
        parent->RemoveAll();
        parent.Release();
        UnregisterMovies();
        GameOptions::Release();
        RenderItemTest::TearDown();
    }

    void UnregisterMovies()
    {
        // After both calls no movie manager can be made, which the last test relies on.
        Qelmo::Get()->UnregisterClass(&RecordingMovieManager::c_class);
        QelClassManager::UnregisterClass(&RecordingMovieManager::c_class);
    }

    // A shown video item from a record under the parent list.
    Gui::VideoItemImpl* AddVideo(const std::string& name, uint8_t loop = 0, uint8_t second = 0)
    {
        Gui::DataFileWriter writer(std::endian::native);
        Gui::DataFileWriter::Record& record = WriteBase(writer.AddRecord(1), Gui::Hash::Of("Video"), kShownActive);
        record.U32(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size()).U32(640).U32(360).Byte(loop).Byte(second);
        const std::string& bytes = record.GetContent();
        Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
        Gui::Ref<Gui::VideoItemImpl> video(Gui::VideoItemImpl::Factory(cursor));
        EXPECT_EQ(cursor.m_Size, 0u);
        parent->Add(video.Get());
        return video.Get();
    }

    Log Draw()
    {
        // Emptied first, so the result covers this draw alone.
        GrubsTest::CallLog().clear();
        DrawItem(parent.Get());
        return GrubsTest::CallLog();
    }

    QelHelp::QelTaskAppBase app;
    Gui::Ref<Gui::ListItemImpl> parent;
};

TEST_F(VideoItemTest, TheFirstShownDrawMakesTheManagerAndPlaysAsTheOptionsSay)
{
    // The options act at different points: NoSound only sets the volume to 0.0, NoMovies still
    // lets the manager be made but starts nothing, and with ShowMovies false not even the manager
    // is made.
    const struct
    {
        const char* what;
        std::string name;
        std::vector<const char*> options;  // set true; "ShowMovies" is set false
        Log drawn;
        bool bPlaying;
    } cases[] = {
        {"a movie", "Intro", {}, {"made on instance", "options 0 0", "play data:/Movies/Intro 640x360 1.0"}, true},
        {"without sound", "Intro", {"NoSound"}, {"made on instance", "options 0 0", "play data:/Movies/Intro 640x360 0.0"}, true},
        {"an empty name", "", {}, {"made on instance"}, false},
        {"no movies", "Intro", {"NoMovies"}, {"made on instance"}, false},
        {"movies not shown", "Intro", {"ShowMovies"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Creates the options anew, so that what one case sets does not carry over to the next.
        GameOptions::Create();
        for (const char* pszOption : c.options) {
            if (std::string(pszOption) == "ShowMovies") GameOptions::DisableMovies();
            else GameOptions::SetTrue(pszOption);
        }
        Gui::VideoItemImpl* video = AddVideo(c.name);
        EXPECT_EQ(Draw(), c.drawn);
        EXPECT_EQ(Gui::VideoItemImpl::IsAMoviePlaying(), c.bPlaying);
        // A second draw starts nothing again.
        const Log again = Draw();
        EXPECT_TRUE(again.empty() || c.drawn.empty());
        // Unloading releases the manager. After the removal below the video pointer must not be
        // used again.
        parent->Unload();
        parent->RemoveAt(parent->IndexOf(video));
        EXPECT_FALSE(Gui::VideoItemImpl::IsAMoviePlaying());
        EXPECT_EQ(app.GetMovieManager(), nullptr);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(VideoItemTest, HidingTheParentStopsTheMovieAndShowingItAgainRestartsIt)
{
    AddVideo("Intro");
    Draw();
    EXPECT_TRUE(Gui::VideoItemImpl::IsAMoviePlaying());
    parent->SetFlags(0, Gui::kBaseFlag_Shown);
    // Only the release is logged, without a stop: the movie ends because its manager goes away.
    EXPECT_EQ(Draw(), (Log{"gone"}));
    EXPECT_FALSE(Gui::VideoItemImpl::IsAMoviePlaying());
    parent->SetFlags(Gui::kBaseFlag_Shown, 0);
    EXPECT_EQ(Draw(), (Log{"made on instance", "options 0 0", "play data:/Movies/Intro 640x360 1.0"}));

    // A second item's start while the movie plays is reported and goes on with the same manager.
    AddVideo("Other");
    // There is no new manager in the log: the second item uses the running one, and its movie
    // takes over.
    EXPECT_EQ(Draw(), (Log{"options 0 0", "play data:/Movies/Other 640x360 1.0"}));
    EXPECT_TRUE(m_asserts.Saw("!m_bAMoviePlaying"));
}

TEST_F(VideoItemTest, AListPlaysItsPathsWithTheLoopFlagAndLeavesOutNamesThatDoNotFit)
{
    Gui::VideoItemImpl* video = AddVideo("", 1, 0);
    char names[3][64] = {"First", "", "Third"};
    // Fills all 64 bytes and so leaves no NUL. Such a name is left out with a report, and the
    // names around it keep their order.
    std::fill(names[1], names[1] + 64, 'x');
    video->SetMovieList(3, names);
    EXPECT_TRUE(m_asserts.Saw("the movie's path is too long"));
    EXPECT_EQ(video->GetListCount(), 2);
    // The item was made with loop 1 and second 0, which the recorder logs as 0 1.
    EXPECT_EQ(Draw(), (Log{"made on instance", "options 0 1", "list data:/Movies/First data:/Movies/Third"}));

    // While it plays, a new movie switches the running manager.
    GrubsTest::CallLog().clear();
    // No draw comes in between: SetMovie itself stops the old movie and starts the new one on the
    // same manager.
    video->SetMovie(MakeText("Next"));
    EXPECT_EQ(GrubsTest::CallLog(), (Log{"stop", "options 0 1", "play data:/Movies/Next 640x360 1.0"}));
}

TEST_F(VideoItemTest, WithoutAMovieClassOrInstanceNothingPlays)
{
    UnregisterMovies();
    AddVideo("Intro");
    Draw();
    // The second draw must not report the missing class again; the count below stays at one.
    Draw();
    EXPECT_FALSE(Gui::VideoItemImpl::IsAMoviePlaying());
    EXPECT_EQ(m_asserts.Count(), 1u);
    // The class is back, so in the part below only the missing instance can keep the movie from
    // playing.
    Qelmo::Get()->RegisterClass(&RecordingMovieManager::c_class);

    // Headless: no instance and no report.
    parent->Unload();
    parent->RemoveAll();
    // Takes the resource manager away in the middle of the test. The pointer is cleared too, so
    // that nothing goes on using the revoked object through it.
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    grm = nullptr;
    AddVideo("Intro");
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(m_asserts.Count(), 1u);
}

}  // namespace
}  // namespace GuiTest

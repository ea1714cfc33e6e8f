#include "devservers/XReadDirectoryChanges.h"
#include "devservers/tests/DevServerTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace QelTest {
namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct SeenChange
{
    std::string path;
    uint32_t uAction;
};

class DirectoryWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        std::filesystem::create_directories(folder / "Watched/Sub");
        std::filesystem::create_directories(folder / "Other");
        watcher.AddDirectory((folder / "Watched").c_str());
        // The watch is in place once a probe file is seen.
        ASSERT_TRUE(WaitForProbe());
    }

    bool WaitForProbe()
    {
        const std::string probe = Lower(folder / "Watched/probe.txt");
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            folder.Write("Watched/probe.txt", "p");
            for (int i = 0; i < 20; ++i) {
                XString path;
                uint32_t uAction = 0;
                while (watcher.PopChange(path, uAction))
                    if (std::string(path.CStr()) == probe) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    // Changes taken until the predicate holds for what was seen, or 30 s pass.
    template <class Done>
    std::vector<SeenChange> Collect(Done done)
    {
        std::vector<SeenChange> seen;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done(seen) && Clock::now() < deadline) {
            XString path;
            uint32_t uAction = 0;
            if (watcher.PopChange(path, uAction)) {
                // A late report of the set-up's probe is no change of the test's own.
                if (std::string(path.CStr()) != Lower(folder / "Watched/probe.txt")) seen.push_back({path.CStr(), uAction});
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return seen;
    }

    // Everything that arrives within the time (for changes that must not come).
    std::vector<SeenChange> CollectFor(std::chrono::milliseconds wait)
    {
        const auto end = Clock::now() + wait;
        return Collect([&](const std::vector<SeenChange>&) { return Clock::now() >= end; });
    }

    ScratchFolder folder;
    XReadDirectoryChanges watcher;
};

TEST_F(DirectoryWatcherTest, SettledWriteIsReportedOnceInLowerCase)
{
    const std::string expected = Lower(folder / "Watched/sub/model.txt");
    // Taken before the writes: the watcher's wait starts at the last write's event or later, so a
    // busy machine that holds this thread back after the writes cannot shorten what is measured.
    const auto written = Clock::now();
    for (int i = 0; i < 3; ++i) folder.Write("Watched/Sub/Model.TXT", "version " + std::to_string(i));

    const std::vector<SeenChange> seen = Collect([](const std::vector<SeenChange>& s) { return !s.empty(); });
    const auto reported = Clock::now();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, expected);
    EXPECT_EQ(seen[0].uAction, XReadDirectoryChanges::kActionModified);
    EXPECT_GE(reported - written, std::chrono::milliseconds(200));
    EXPECT_TRUE(CollectFor(std::chrono::milliseconds(1200)).empty());  // once only
}

TEST_F(DirectoryWatcherTest, FilesBeingWrittenWaitAndDeletedFilesAreNeverReported)
{
    const int fd = open((folder / "Watched/open.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "partial", 7), 7);
    folder.Write("Watched/gone.txt", "short-lived");
    std::filesystem::remove(folder / "Watched/gone.txt");
    EXPECT_TRUE(CollectFor(std::chrono::milliseconds(1500)).empty());

    close(fd);
    const std::vector<SeenChange> seen = Collect([](const std::vector<SeenChange>& s) { return !s.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, Lower(folder / "Watched/open.txt"));
    EXPECT_TRUE(CollectFor(std::chrono::milliseconds(1200)).empty());
}

TEST_F(DirectoryWatcherTest, EachWatchedFolderReportsItsOwnChanges)
{
    watcher.AddDirectory((folder / "Other").c_str());
    std::filesystem::create_directories(folder / "Watched/New");  // watched as it appears
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::vector<std::string> paths;
    const std::string lowerRoot = Lower(folder.Path().string());
    while (Clock::now() < deadline) {
        folder.Write("Watched/New/a.txt", "a");
        folder.Write("Other/b.txt", "b");
        for (const SeenChange& change : CollectFor(std::chrono::milliseconds(1200)))
            paths.push_back(change.path.substr(lowerRoot.size()));
        const bool bA = std::find(paths.begin(), paths.end(), "/watched/new/a.txt") != paths.end();
        const bool bB = std::find(paths.begin(), paths.end(), "/other/b.txt") != paths.end();
        if (bA && bB) break;
    }
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/watched/new/a.txt"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/other/b.txt"), paths.end());
}

TEST_F(DirectoryWatcherTest, QueueHoldsAThousandChangesAndTellsOfTheRestOnce)
{
    // Each file arrives whole by a rename from outside the watched tree: one change a file, so the
    // watcher pushes exactly 1001 and nothing trails the overflow, however slowly it settles.
    for (int i = 0; i < 1001; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        folder.Write("Other/" + name, "x");
        std::filesystem::rename(folder / ("Other/" + name), folder / ("Watched/Sub/" + name));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    bool bOverflow = false;
    while (!bOverflow && Clock::now() < deadline) {
        bOverflow = watcher.CheckOverflow();
        if (!bOverflow) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(bOverflow);
    EXPECT_FALSE(watcher.CheckOverflow());
    XString path;
    uint32_t uAction = 0;
    EXPECT_FALSE(watcher.PopChange(path, uAction));  // emptied
}

size_t CountInotifyDescriptors()
{
    size_t uCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().find("inotify") != std::string::npos) ++uCount;
    }
    return uCount;
}

TEST(DirectoryWatcherLifeTest, TerminateEndsThreadsAndClosesTheDescriptor)
{
    ScratchFolder folder;
    const size_t uBefore = CountInotifyDescriptors();
    XReadDirectoryChanges watcher;
    watcher.AddDirectory(folder.Path().c_str());
    watcher.AddDirectory((folder / "missing").c_str());  // dropped with a report
    EXPECT_EQ(CountInotifyDescriptors(), uBefore + 1);
    const auto start = Clock::now();
    watcher.Terminate();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(CountInotifyDescriptors(), uBefore);
    watcher.Terminate();
}

}  // namespace
}  // namespace QelTest

#include "devservers/XReadDirectoryChanges.h"
#include "devservers/tests/DevServerTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// The watcher looks for settled changes every 20 ms here, so that a test waits for the reports
// it expects rather than for the shipped period; the settling time is the watcher's own.
constexpr uint32_t kTestPeriodMs = 20;

// Probe files are named "probe-<n>.txt", a new n for each one written.
bool IsProbe(const std::string& path)
{
    return std::filesystem::path(path).filename().string().starts_with("probe-");
}

int ProbeNumber(const std::string& path)
{
    return IsProbe(path) ? std::atoi(std::filesystem::path(path).filename().string().c_str() + 6) : -1;
}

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
        std::vector<SeenChange> seen;
        ASSERT_TRUE(Probe("Watched", seen));
    }

    // Writes a new probe file into the folder every 50 ms (its watch may not be in place yet)
    // and takes changes until one of these probes is reported; the other changes seen meanwhile
    // are added to seen. A file of its own each time: writing one file again would put off its
    // report.
    bool Probe(const std::string& watched, std::vector<SeenChange>& seen)
    {
        const int nFirst = nNextProbe;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        bool bProbed = false;
        while (!bProbed && Clock::now() < deadline) {
            folder.Write(watched + "/probe-" + std::to_string(nNextProbe++) + ".txt", "p");
            const std::vector<SeenChange> others = Collect(Clock::now() + std::chrono::milliseconds(50), [&](const std::string& path) {
                bProbed = ProbeNumber(path) >= nFirst;
                return bProbed;
            });
            seen.insert(seen.end(), others.begin(), others.end());
        }
        return bProbed;
    }

    // Changes taken until one of them makes stop true or the deadline passes. Probe reports are
    // handed to stop and left out of the answer.
    template <class Stop>
    std::vector<SeenChange> Collect(Clock::time_point deadline, Stop stop)
    {
        std::vector<SeenChange> seen;
        while (Clock::now() < deadline) {
            XString path;
            uint32_t uAction = 0;
            if (!watcher.PopChange(path, uAction)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const std::string text = path.CStr();
            if (!IsProbe(text)) seen.push_back({text, uAction});
            if (stop(text)) break;
        }
        return seen;
    }

    // The first change reported, or none within 30 s.
    std::vector<SeenChange> CollectFirst()
    {
        return Collect(Clock::now() + std::chrono::seconds(30), [](const std::string& path) { return !IsProbe(path); });
    }

    // Every change of the watched folder reported from now until the watcher has swept past all
    // that was made before (for changes that must not come). A probe written now settles after
    // all of them, so they are reported before it or in the sweep that reports it; a second probe,
    // written once the first is seen, is reported in a later sweep.
    std::vector<SeenChange> CollectUntilSwept()
    {
        std::vector<SeenChange> seen;
        EXPECT_TRUE(Probe("Watched", seen));
        EXPECT_TRUE(Probe("Watched", seen));
        return seen;
    }

    ScratchFolder folder;
    XReadDirectoryChanges watcher{kTestPeriodMs};
    int nNextProbe = 0;
};

TEST_F(DirectoryWatcherTest, SettledWriteIsReportedOnceInLowerCase)
{
    const std::string expected = Lower(folder / "Watched/sub/model.txt");
    // Taken before the writes: the watcher's wait starts at the last write's event or later, so a
    // busy machine that holds this thread back after the writes cannot shorten what is measured.
    const auto written = Clock::now();
    for (int i = 0; i < 3; ++i) folder.Write("Watched/Sub/Model.TXT", "version " + std::to_string(i));

    const std::vector<SeenChange> seen = CollectFirst();
    const auto reported = Clock::now();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, expected);
    EXPECT_EQ(seen[0].uAction, XReadDirectoryChanges::kActionModified);
    EXPECT_GE(reported - written, std::chrono::milliseconds(200));
    EXPECT_TRUE(CollectUntilSwept().empty());  // once only
}

TEST_F(DirectoryWatcherTest, FilesBeingWrittenWaitAndDeletedFilesAreNeverReported)
{
    const int fd = open((folder / "Watched/open.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "partial", 7), 7);
    folder.Write("Watched/gone.txt", "short-lived");
    std::filesystem::remove(folder / "Watched/gone.txt");
    EXPECT_TRUE(CollectUntilSwept().empty());

    close(fd);
    const std::vector<SeenChange> seen = CollectFirst();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, Lower(folder / "Watched/open.txt"));
    EXPECT_TRUE(CollectUntilSwept().empty());
}

TEST_F(DirectoryWatcherTest, EachWatchedFolderReportsItsOwnChanges)
{
    watcher.AddDirectory((folder / "Other").c_str());
    std::filesystem::create_directories(folder / "Watched/New");  // watched as it appears
    // The watcher reads the folder's appearance before the probe written after it, and watches
    // the other folder once a probe there is reported.
    std::vector<SeenChange> seen;
    ASSERT_TRUE(Probe("Watched", seen));
    ASSERT_TRUE(Probe("Other", seen));
    folder.Write("Watched/New/a.txt", "a");
    folder.Write("Other/b.txt", "b");
    const std::string lowerRoot = Lower(folder.Path().string());
    std::vector<std::string> paths;
    const auto has = [&](const char* pszPath) { return std::find(paths.begin(), paths.end(), pszPath) != paths.end(); };
    Collect(Clock::now() + std::chrono::seconds(30), [&](const std::string& path) {
        if (!IsProbe(path)) paths.push_back(path.substr(lowerRoot.size()));
        return has("/watched/new/a.txt") && has("/other/b.txt");
    });
    EXPECT_TRUE(has("/watched/new/a.txt"));
    EXPECT_TRUE(has("/other/b.txt"));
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
        if (!bOverflow) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

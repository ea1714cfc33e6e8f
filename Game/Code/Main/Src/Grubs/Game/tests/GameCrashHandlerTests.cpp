// The build information files read through the "root" drive, and the crash report a child process
// leaves when it faults: the store build number and the comment, in a private file.
#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/GameCrashHandler.h"

#include "port/crash/CrashSignals.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives a test a temporary folder of its own, reached as the "root" drive through a search path
// made for that test. The default storage and the build values belong to the process, not to the
// fixture, so SetUp and TearDown both change them and must stay a pair.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the six X characters, so it needs this
        // writable string; afterwards pattern holds the path that was made.
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "crashreportXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        run = pattern;
        previous = GetDefaultFileSystemStorage();
        IXStorage* host = previous;
        search->AddStorage(host);
        search->SetPrimaryStorage(host);
        search->MountDrive("root", (run + "/").c_str(), nullptr);
        SetDefaultStorage(search);
        // The first test expects the defaults, whichever test ran before it in the same process.
        ResetBuildInfo();
    }

    void TearDown() override
    {
        SetDefaultStorage(previous);
        ResetBuildInfo();
        unsetenv("QEL_CRASH_DIR");
        std::filesystem::remove_all(run);
    }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(run + "/" + name) << text; }

    std::string run;
    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
};

TEST_F(CrashReportTest, MissingFilesKeepTheDefaultsAndPresentOnesAreRead)
{
    ReadBuildInfoFiles();
    EXPECT_EQ(GetBuildVersion(), 0.0f);
    EXPECT_STREQ(GetBuildName(), "MS#1");
    EXPECT_EQ(GetBuildChangelist(), 0);
    EXPECT_EQ(GetStoreBuildNumber(), 0);

    // Three line forms are covered: a colon with a space, a colon without one, and no colon. The
    // lines end in CR LF, and the name must come out as "Pier" without the CR.
    Write("BuildInfo.txt", "Version: 2.5\r\nName:Pier\r\nChangelist 99\r\n");
    Write("SteamBuildVersion.txt", "1234");
    ReadBuildInfoFiles();
    EXPECT_EQ(GetBuildVersion(), 2.5f);
    EXPECT_STREQ(GetBuildName(), "Pier");
    EXPECT_EQ(GetBuildChangelist(), 99);
    EXPECT_EQ(GetStoreBuildNumber(), 1234);
}

TEST_F(CrashReportTest, AFaultingChildLeavesAPrivateReportWithTheStoreBuildAndTheComment)
{
    Write("SteamBuildVersion.txt", "1234");
    const std::string crashes = run + "/state/crashes";
    setenv("QEL_CRASH_DIR", crashes.c_str(), 1);
    // The signal ends the process that raises it, so the fault needs a child. The child inherits
    // the mounted drive and QEL_CRASH_DIR; the build values it reads stay in its own memory.
    const pid_t child = fork();
    if (child == 0) {
        ReadBuildInfoFiles();
        SetCrashComment("1024x768 windowed, shadows medium");
        // _exit skips the exit handlers and stream buffers copied from the parent. Code 3 means
        // the preparation failed and 4 that raise returned; either way WIFSIGNALED is false and
        // the test fails.
        if (!PrepareCrashReports()) _exit(3);
        port::InstallCrashSignals(&GameCrashHandler);
        raise(SIGSEGV);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the fault ends the child as it would have";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The report's name carries the process id that fork returned here: child 4711 leaves
    // crash-4711.txt.
    const std::string report = crashes + "/crash-" + std::to_string(child) + ".txt";
    struct stat info{};
    ASSERT_EQ(stat(report.c_str(), &info), 0);
    // The mask keeps the permission bits: 0600 lets the owner alone read and write the file, and
    // 0700 below does the same for the folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(crashes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    // The report names the fault by the Windows code for an access violation, although the signal
    // raised was SIGSEGV.
    EXPECT_NE(text.str().find("Exception: 0xC0000005"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Store build: 1234"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Comment: 1024x768 windowed, shadows medium"), std::string::npos) << text.str();
}

}  // namespace

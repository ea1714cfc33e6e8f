// The single-instance lock: one holder per run folder, released with its process, and the system's
// reason when no lock can be made.
#include "port/win32/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/salvo-lock-XXXXXX";
        folder = mkdtemp(pattern);
        mkdir((folder + "/one").c_str(), 0700);
        mkdir((folder + "/two").c_str(), 0700);
    }

    void TearDown() override
    {
        port::ReleaseSingleInstances();
        std::system(("rm -rf " + folder).c_str());
    }

    // The result of a try in a child process, which ends (and lets its lock go) after it.
    static port::SingleInstanceResult TryInChild(const std::string& path)
    {
        const pid_t child = fork();
        if (child == 0) _exit(static_cast<int>(port::TryTakeSingleInstance(path).result));
        int status = 0;
        waitpid(child, &status, 0);
        return static_cast<port::SingleInstanceResult>(WEXITSTATUS(status));
    }

    std::string folder;
};

TEST_F(SingleInstanceTest, OneCopyPerRunFolderAndTheLockGoesWithItsProcess)
{
    const std::string one = port::SingleInstanceLockPath("Salvo", folder, folder + "/one");
    const std::string two = port::SingleInstanceLockPath("Salvo", folder, folder + "/two");
    EXPECT_NE(one, two);
    EXPECT_EQ(one, port::SingleInstanceLockPath("Salvo", folder, folder + "/one/../one")) << "the real path counts";
    EXPECT_EQ(one.rfind(folder + "/Salvo-", 0), 0u);
    EXPECT_EQ(one.size(), folder.size() + 7 + 16);

    EXPECT_EQ(TryInChild(one), port::SingleInstanceResult::kTaken) << "a copy that ended left nothing behind";
    ASSERT_EQ(port::TryTakeSingleInstance(one).result, port::SingleInstanceResult::kTaken);
    EXPECT_EQ(TryInChild(one), port::SingleInstanceResult::kAlreadyRunning);
    EXPECT_EQ(TryInChild(two), port::SingleInstanceResult::kTaken);
    port::ReleaseSingleInstances();
    EXPECT_EQ(TryInChild(one), port::SingleInstanceResult::kTaken);
}

TEST_F(SingleInstanceTest, ALockThatCannotBeMadeGivesTheSystemsReason)
{
    const port::SingleInstanceTry attempt = port::TryTakeSingleInstance(folder + "/missing/Salvo-0");
    EXPECT_EQ(attempt.result, port::SingleInstanceResult::kFailed);
    EXPECT_FALSE(attempt.error.empty());
}

}  // namespace

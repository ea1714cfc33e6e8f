#pragma once
// Files for the resource tests: a fresh host folder, the working folder while a test runs, mounted
// as the drive "test" on a search path that is the default storage meanwhile. The drive's own storage logs every path asked
// of it (and opens nothing, so the host folder serves every file); the search path's listener
// hears every missing file.

#include "SceneTestSupport.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace XSTest {

class SceneFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "qelsceneXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Drive paths join the rest as host names relative to the working folder.
        working = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        previous = GetDefaultFileSystemStorage();
        ASSERT_EQ(search->AddStorage(previous), S_OK);
        ASSERT_EQ(search->SetPrimaryStorage(previous), S_OK);
        ASSERT_EQ(search->MountDrive("test", "./", log), S_OK);
        search->SetMissingFileListener(missing);
        SetDefaultStorage(search);
    }

    void TearDown() override
    {
        SetDefaultStorage(previous);
        std::filesystem::current_path(working);
        std::filesystem::remove_all(folder);
    }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    }

    // The paths the drive was asked for.
    std::vector<std::string> OpenedOnDrive() const { return log->opened; }

    std::filesystem::path folder;
    std::filesystem::path working;
    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    QelPtr<QelTest::MemoryStorage> log = new QelTest::MemoryStorage;
    QelPtr<QelTest::MissingFileLog> missing = new QelTest::MissingFileLog;
};

}  // namespace XSTest

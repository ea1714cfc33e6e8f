#pragma once
// Equipment data for tests: a "scripts" drive of its own (a fresh folder mounted as the default
// storage's "scripts" drive) into which a test writes the equipment and standalone payload files
// it needs, and the text of an "EquipEnabled" resource-group file.

#include "Grubs/Match/EquipTable.h"

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <stdlib.h>

namespace GrubsTest {

// While it lives the default storage is a search path with "scripts" (or the drive named)
// mounted on a new empty folder; the folder goes with it.
class ScriptsDriveScope
{
public:
    explicit ScriptsDriveScope(const char* pszDrive = "scripts") : m_pPrevious(GetDefaultFileSystemStorage())
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "grubs-scriptsXXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        EXPECT_EQ(m_pSearch->MountDrive(pszDrive, m_folder.string().c_str(), nullptr), S_OK);
        SetDefaultStorage(m_pSearch);
    }
    ~ScriptsDriveScope()
    {
        SetDefaultStorage(m_pPrevious);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    ScriptsDriveScope(const ScriptsDriveScope&) = delete;
    ScriptsDriveScope& operator=(const ScriptsDriveScope&) = delete;

    // Writes a file of the drive ("scripts/equip/Bazooka.txt" is "scripts:/scripts/equip/Bazooka.txt").
    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = m_folder / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void Remove(const std::string& path) const { std::filesystem::remove(m_folder / path); }
    // Mounts a further drive on the same folder (a search path listed inside another cannot
    // reach the host folders of the outer one's drives).
    void MountAlso(const char* pszDrive) const
    {
        EXPECT_EQ(m_pSearch->MountDrive(pszDrive, m_folder.string().c_str(), nullptr), S_OK);
    }

    // The equipment folder: the defaults and, for every row, "<Name> { <body> }" with the body
    // given (an empty one for the rows left out).
    template <class Body>
    void WriteEquipment(const std::string& defaults, Body body) const
    {
        Write("scripts/equip/defaults.txt", defaults);
        for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
            const std::string name = EquipTable::GetName(id);
            Write("scripts/equip/" + name + ".txt", name + " { " + body(id) + " }");
        }
    }

private:
    std::filesystem::path m_folder;
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch = new XMultiStorage;
};

// While it lives the default storage is a search path with the shipped content's "scripts" folder
// mounted as its "scripts" drive, for tests that read the equipment the game ships.
class ShippedScriptsScope
{
public:
    ShippedScriptsScope() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        EXPECT_EQ(m_pSearch->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr), S_OK);
        SetDefaultStorage(m_pSearch);
    }
    ~ShippedScriptsScope() { SetDefaultStorage(m_pPrevious); }
    ShippedScriptsScope(const ShippedScriptsScope&) = delete;
    ShippedScriptsScope& operator=(const ShippedScriptsScope&) = delete;

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch = new XMultiStorage;
};

// A resource-group file with one "EquipEnabled" group per equipment name but "Nothing", enabled
// unless named in the set.
inline std::string EquipEnabledGroups(const std::set<std::string>& disabled = {})
{
    std::string text = "EquipEnabled { Header { Version = 1; }";
    for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id) {
        const std::string name = EquipTable::GetName(id);
        text += " " + name + " { Type = EquipEnabled; Enabled = " + (disabled.contains(name) ? "false" : "true") + "; }";
    }
    return text + " }";
}

}  // namespace GrubsTest

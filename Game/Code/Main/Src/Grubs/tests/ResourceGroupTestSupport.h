#pragma once
// The resource-group tests' fixture: a fresh manager (the singleton while the test runs), an
// empty hook table, the theme manager at its start state, and group files read from memory.

#include "MatchSetupDoubles.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/PreviewLandData.h"

#include "QelScript/QelScript.h"

#include "XBase/XMemStorage.h"

#include <string>

namespace GrubsTest {

class ResourceGroupTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        GetGameHooks() = GameHooks();
        ThemeMan::ResetState();
        groups = new ResourceGroupMan();
    }

    void TearDown() override
    {
        groups = nullptr;
        ThemeMan::ResetState();
        GetGameHooks() = GameHooks();
        MatchSetupTest::TearDown();
    }

    // Loads a group file's text as the manager reads files.
    HRESULT Load(const std::string& text, const char* pszName = "scripts:/Scripts/Test.txt")
    {
        std::string block = text;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
        return groups->LoadScriptLibrary(pStream, pszName);
    }

    // The conditions of the check reports so far.
    std::vector<std::string> Checks() const
    {
        std::vector<std::string> checks;
        for (const auto& [condition, file] : Reports()) checks.push_back(condition);
        return checks;
    }

    QelPtr<ResourceGroupMan> groups;
};

// One theme group "Orchard" of the given "Theme" body, made the current theme for the scope's
// life: its own resource group manager and land data, the theme manager reset on both ends.
class ThemeScope
{
public:
    explicit ThemeScope(const std::string& themeBody)
    {
        ThemeMan::ResetState();
        m_pGroups = new ResourceGroupMan();
        std::string text = "Groups { Orchard { Type = Theme; Theme { " + themeBody + " } } }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        m_pGroups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt");
        m_land.m_ThemeHash = QelScript::HashName("Orchard");
        m_pSavedLand = g_LandData;
        g_LandData = &m_land;
    }
    ~ThemeScope()
    {
        g_LandData = m_pSavedLand;
        m_pGroups = nullptr;
        ThemeMan::ResetState();
    }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    QelPtr<ResourceGroupMan> m_pGroups;
    PreviewLandData m_land;
    LandData* m_pSavedLand = nullptr;
};

}  // namespace GrubsTest

#pragma once
// The resource-group tests' fixture: a fresh manager (the singleton while the test runs), an
// empty hook table, the theme manager at its start state, and group files read from memory.

#include "MatchSetupDoubles.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"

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

}  // namespace GrubsTest

/*
 * Resets the state a match set-up test shares with the rest of the process (datum pools, script
 * failures, call log) when the fixture is made, and empties the user cache and revokes the
 * provided doubles in TearDown.
 */
#include "MatchSetupDoubles.h"

#include "Grubs/Match/UserTeamData.h"

namespace GrubsTest {

// ---- Fixture --------------------------------------------------------------------------------------

MatchSetupTest::MatchSetupTest() : qelmo(Qelmo::Get())
{
    QelScript::Datum::AddPoolRef();
    QelScript::ClearFailures();
    CallLog().clear();
}

void MatchSetupTest::TearDown()
{
    UserDataCache::RemoveAllUsers();
    for (const auto& [id, pObject] : m_provided) qelmo->RevokeInstance(id, pObject);
    m_provided.clear();
    QelScript::Datum::ReleasePoolRef();
    // Checked after the releases above, so that a report raised by letting the pools go is also
    // seen.
    EXPECT_FALSE(asserts.Saw("g_Lock == 0")) << "a configuration node outlived the test";
}

std::vector<std::pair<std::string, std::string>> MatchSetupTest::Reports() const
{
    std::vector<std::pair<std::string, std::string>> reports;
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) reports.emplace_back(entry.condition, entry.file);
    return reports;
}

std::vector<std::string> MatchSetupTest::Failures()
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
    return texts;
}

}  // namespace GrubsTest

#include "MatchSetupDoubles.h"

#include "Grubs/Match/UserTeamData.h"

#include "XBase/QelClassManager.h"

namespace GrubsTest {

QEL_IMPLEMENT_CLASS(FakePickList, FakePickList, &CLSID_FePickList);

namespace {

FakePickList* g_pLastPickList = nullptr;

}  // namespace

// ---- Pick list ------------------------------------------------------------------------------------

FakePickList::FakePickList()
{
    g_pLastPickList = this;
}

FakePickList::~FakePickList()
{
    if (g_pLastPickList == this) g_pLastPickList = nullptr;
}

FakePickList* FakePickList::Last()
{
    return g_pLastPickList;
}

HRESULT FakePickList::Create(const char* pszScreenName, uint32_t uGuiUser)
{
    screen = pszScreenName;
    guiUser = uGuiUser;
    return S_OK;
}

void FakePickList::Respond(uint32_t uResponse, int32_t nValue)
{
    // The real list holds itself while its handler runs.
    const QelPtr<FakePickList> self(this);
    if (handler) handler(uResponse, nValue, context);
}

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
    if (m_bPickLists) {
        qelmo->UnregisterClass(&FakePickList::c_class);
        QelClassManager::UnregisterClass(&FakePickList::c_class);
    }
    QelScript::Datum::ReleasePoolRef();
    EXPECT_FALSE(asserts.Saw("g_Lock == 0")) << "a configuration node outlived the test";
}

void MatchSetupTest::ProvidePickLists()
{
    qelmo->RegisterClass(&FakePickList::c_class);
    m_bPickLists = true;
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

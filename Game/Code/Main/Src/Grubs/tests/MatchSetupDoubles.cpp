#include "MatchSetupDoubles.h"

#include "Grubs/Match/UserTeamData.h"

#include "XBase/QelClassManager.h"

namespace GrubsTest {

QEL_IMPLEMENT_CLASS(FakePickList, FakePickList, &CLSID_FePickList);

namespace {

FakePickList* g_pLastPickList = nullptr;

}  // namespace

// ---- Saves ----------------------------------------------------------------------------------------

const std::string* FakeSaveGameHelper::TeamName(const Sibling& sibling)
{
    if (!sibling.GetGamer()) return nullptr;
    const auto it = saves.find(sibling.GetGamer().GetGamerCode());
    if (it == saves.end() || sibling.GetIndex() < 0) return nullptr;
    const size_t uIndex = static_cast<size_t>(sibling.GetIndex());
    return uIndex < it->second.teams.size() ? &it->second.teams[uIndex] : nullptr;
}

HRESULT FakeSaveGameHelper::ReadTeamData(const Sibling& sibling, UserTeamData& Team)
{
    CallLog().push_back("ReadTeamData " + std::to_string(sibling.GetIndex()));
    const std::string* pName = TeamName(sibling);
    if (!pName) return E_FAIL;
    Team.SetName(pName->c_str());
    Team.SetSibling(sibling);
    return S_OK;
}

XString FakeSaveGameHelper::ReadTeamName(const Sibling& sibling)
{
    const std::string* pName = TeamName(sibling);
    return XString(pName ? pName->c_str() : "");
}

Sibling FakeSaveGameHelper::GetDefaultSibling(const QelPlatform::Gamer& pGamer)
{
    CallLog().push_back("GetDefaultSibling");
    const auto it = pGamer ? saves.find(pGamer.GetGamerCode()) : saves.end();
    return it != saves.end() ? Sibling(pGamer, it->second.defaultSibling) : Sibling();
}

void FakeSaveGameHelper::SetDefaultSibling(const Sibling& sibling)
{
    CallLog().push_back("SetDefaultSibling " + std::to_string(sibling.GetIndex()));
    if (sibling.GetGamer()) saves[sibling.GetGamer().GetGamerCode()].defaultSibling = sibling.GetIndex();
}

uint32_t FakeSaveGameHelper::GetSiblingCount(const QelPlatform::Gamer& pGamer)
{
    const auto it = pGamer ? saves.find(pGamer.GetGamerCode()) : saves.end();
    return it != saves.end() ? static_cast<uint32_t>(it->second.teams.size()) : 0;
}

HRESULT FakeSaveGameHelper::ReadCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t& nValue)
{
    nValue = 0;
    const auto it = pGamer ? counters.find(pGamer.GetGamerCode()) : counters.end();
    if (it == counters.end()) return E_FAIL;
    const auto counter = it->second.find(pszKey);
    if (counter != it->second.end()) nValue = counter->second;
    return S_OK;
}

HRESULT FakeSaveGameHelper::WriteCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t nValue)
{
    const auto it = pGamer ? counters.find(pGamer.GetGamerCode()) : counters.end();
    if (it == counters.end()) return E_FAIL;
    it->second[pszKey] = nValue;
    CallLog().push_back("write " + std::to_string(pGamer.GetGamerCode()) + " " + pszKey + " " + std::to_string(nValue));
    return S_OK;
}

uint32_t FakeSaveGameHelper::FindGamerDataSlot(const QelPlatform::Gamer& pGamer)
{
    const auto it = pGamer ? dataSlots.find(pGamer.GetGamerCode()) : dataSlots.end();
    return it != dataSlots.end() ? it->second : kInvalidPeep;
}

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

#include "MatchSetupDoubles.h"

#include "Grubs/Match/UserTeamData.h"

#include "XBase/QelClassManager.h"

namespace GrubsTest {

QEL_IMPLEMENT_CLASS(FakePickList, FakePickList, &CLSID_FePickList);

namespace {

FakePickList* g_pLastPickList = nullptr;

}  // namespace

// ---- Users ----------------------------------------------------------------------------------------

PlatformRef FakeUserMan::GetPeepGamer(uint32_t uPeepIndex)
{
    return uPeepIndex < kMaxPeeps ? peeps[uPeepIndex].gamer : PlatformRef();
}

Sibling FakeUserMan::GetPeepSibling(uint32_t uPeepIndex)
{
    if (uPeepIndex >= kMaxPeeps) return Sibling();
    return Sibling(peeps[uPeepIndex].gamer, peeps[uPeepIndex].slot);
}

uint32_t FakeUserMan::PeepOfSibling(const Sibling& sibling)
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i)
        if (IsSameGamer(peeps[i].gamer, sibling.GetGamer()) && peeps[i].slot == sibling.GetIndex()) return i;
    return kNoPeep;
}

Sibling FakeUserMan::SiblingOfGamer(IPlatformGamer* pGamer)
{
    for (const Peep& peep : peeps)
        if (IsSameGamer(peep.gamer, pGamer)) return Sibling(peep.gamer, peep.slot);
    return Sibling();
}

void FakeUserMan::SetPeepSibling(const Sibling& OldSibling, const Sibling& NewSibling)
{
    CallLog().push_back("SetPeepSibling " + std::to_string(OldSibling.GetIndex()) + " " +
                        std::to_string(NewSibling.GetIndex()));
    const uint32_t uPeep = PeepOfSibling(OldSibling);
    if (uPeep == kNoPeep) return;
    peeps[uPeep].gamer = NewSibling.GetGamer();
    peeps[uPeep].slot = NewSibling.GetIndex();
}

Sibling FakeUserMan::GuiUserToGamerAndSlot(uint32_t uGuiUser)
{
    for (const Peep& peep : peeps)
        if (peep.gamer && peep.guiUser == uGuiUser) return Sibling(peep.gamer, peep.slot);
    return Sibling();
}

void FakeUserMan::GetGuiUsers(std::vector<uint32_t>& Peeps)
{
    Peeps.clear();
    for (uint32_t uGuiUser = 0; uGuiUser < 5; ++uGuiUser) {
        for (uint32_t i = 0; i < kMaxPeeps; ++i)
            if (peeps[i].guiUser == uGuiUser) Peeps.push_back(i);
    }
}

void FakeUserMan::SetPeepTeam(uint32_t uPeepIndex, uint32_t uTeamIndex)
{
    CallLog().push_back("SetPeepTeam " + std::to_string(uPeepIndex) + " " + std::to_string(static_cast<int32_t>(uTeamIndex)));
    if (uPeepIndex < kMaxPeeps) peeps[uPeepIndex].team = uTeamIndex;
}

uint32_t FakeUserMan::AddGuestPeep()
{
    bool abTaken[5] = {};
    for (const Peep& peep : peeps)
        if (peep.guiUser < 5) abTaken[peep.guiUser] = true;
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        Peep& peep = peeps[i];
        if (peep.gamer || peep.guest || peep.guiUser != ~0u) continue;
        uint32_t uGuiUser = 0;
        while (uGuiUser < 5 && abTaken[uGuiUser]) ++uGuiUser;
        if (uGuiUser == 5) break;
        peep.guest = true;
        peep.guiUser = uGuiUser;
        CallLog().push_back("AddGuestPeep " + std::to_string(i));
        return i;
    }
    CallLog().push_back("AddGuestPeep none");
    return kNoPeep;
}

void FakeUserMan::RemovePeep(uint32_t uPeepIndex)
{
    CallLog().push_back("RemovePeep " + std::to_string(uPeepIndex));
    if (uPeepIndex < kMaxPeeps) peeps[uPeepIndex] = Peep();
}

uint32_t FakeUserMan::FindPeepByInput(uint32_t uInputId)
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i)
        if (peeps[i].team == uInputId) return i;
    return kNoPeep;
}

PlatformRef FakeUserMan::FindGamerByInput(uint32_t uInputId)
{
    const uint32_t uPeep = FindPeepByInput(uInputId);
    return uPeep < kMaxPeeps ? peeps[uPeep].gamer : PlatformRef();
}

// ---- Saves ----------------------------------------------------------------------------------------

const std::string* FakeSaveGameHelper::TeamName(const Sibling& sibling)
{
    if (!sibling.GetGamer()) return nullptr;
    const auto it = saves.find(sibling.GetGamer()->GetGamerCode());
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

Sibling FakeSaveGameHelper::GetDefaultSibling(IPlatformGamer* pGamer)
{
    CallLog().push_back("GetDefaultSibling");
    const auto it = pGamer ? saves.find(pGamer->GetGamerCode()) : saves.end();
    return it != saves.end() ? Sibling(pGamer, it->second.defaultSibling) : Sibling();
}

void FakeSaveGameHelper::SetDefaultSibling(const Sibling& sibling)
{
    CallLog().push_back("SetDefaultSibling " + std::to_string(sibling.GetIndex()));
    if (sibling.GetGamer()) saves[sibling.GetGamer()->GetGamerCode()].defaultSibling = sibling.GetIndex();
}

uint32_t FakeSaveGameHelper::GetSiblingCount(IPlatformGamer* pGamer)
{
    const auto it = pGamer ? saves.find(pGamer->GetGamerCode()) : saves.end();
    return it != saves.end() ? static_cast<uint32_t>(it->second.teams.size()) : 0;
}

HRESULT FakeSaveGameHelper::ReadCounter(IPlatformGamer* pGamer, const char* pszKey, int32_t& nValue)
{
    nValue = 0;
    const auto it = pGamer ? counters.find(pGamer->GetGamerCode()) : counters.end();
    if (it == counters.end()) return E_FAIL;
    const auto counter = it->second.find(pszKey);
    if (counter != it->second.end()) nValue = counter->second;
    return S_OK;
}

HRESULT FakeSaveGameHelper::WriteCounter(IPlatformGamer* pGamer, const char* pszKey, int32_t nValue)
{
    const auto it = pGamer ? counters.find(pGamer->GetGamerCode()) : counters.end();
    if (it == counters.end()) return E_FAIL;
    it->second[pszKey] = nValue;
    CallLog().push_back("write " + std::to_string(pGamer->GetGamerCode()) + " " + pszKey + " " + std::to_string(nValue));
    return S_OK;
}

uint32_t FakeSaveGameHelper::FindGamerDataSlot(IPlatformGamer* pGamer)
{
    const auto it = pGamer ? dataSlots.find(pGamer->GetGamerCode()) : dataSlots.end();
    return it != dataSlots.end() ? it->second : kNoPeep;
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

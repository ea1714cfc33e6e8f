#pragma once
// A fixture that gives each test a fresh match specification (the one of a fresh program) and
// puts the process's own back afterwards, with the check reports of the test collected; and
// helpers that write and read the binary form in memory and build specifications.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

using Report = std::pair<std::string, std::string>;  // condition, file

class MatchSpecTest : public ::testing::Test
{
protected:
    // Without a text table a name that is a text key is its own text.
    void SetUp() override
    {
        MatchSpec::Swap(*m_pOutside);
        Gui::TextLibImpl::Init();
    }

    void TearDown() override
    {
        MatchSpec::Swap(*m_pOutside);
        Gui::TextLibImpl::Done();
    }

    // The reports since the last call, in order.
    std::vector<Report> TakeReports()
    {
        std::vector<Report> reports;
        for (const QelAssertCapture::Entry& entry : m_asserts.Entries())
            reports.emplace_back(entry.condition, entry.file);
        m_asserts.Clear();
        return reports;
    }

    QelAssertCapture m_asserts;

private:
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

inline std::string StreamBytes(IXMemoryMappedStream* pStream)
{
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// The live specification's binary form behind its byte-order mark.
inline std::string WriteForm(bool bSwap = false, HRESULT* pResult = nullptr)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    HRESULT hr = writer.Attach(pStream, bSwap);
    if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
    if (pResult) *pResult = hr;
    return StreamBytes(pStream);
}

inline HRESULT ReadForm(const std::string& bytes)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XSUCCEEDED(hr) ? MatchSpec::ReadBinary(reader) : hr;
}

// "FF 00 01 ..." to bytes.
inline std::string Hex(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// A consistent specification as the match builder makes one: the standard flow classes, each team
// its own alliance and colour, every round prepared and fielding every creature.
inline void BuildConsistentSpec(uint32_t nTeams, uint32_t nGrubsPerTeam, uint32_t nRounds)
{
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetIsBuilt(true);
    MatchSpec::SetFlowLogicClass(CLSID_BaseMatchLogic);
    MatchSpec::SetFlowEnderClass(CLSID_BaseMatchEnder);
    MatchSpec::SetRoundsToWin(2);
    MatchSpec::SetNumTeams(nTeams);
    MatchSpec::SetNumAlliances(nTeams);
    for (uint32_t t = 0; t < nTeams; ++t) {
        MatchSpec::SetName(t, ("Team" + std::to_string(t)).c_str());
        MatchSpec::SetColourIndex(t, t);
        MatchSpec::SetNumGrubs(t, nGrubsPerTeam);
        for (uint32_t u = 0; u < nGrubsPerTeam; ++u) {
            MatchSpec::SetGrubName(t, u, ("Grub" + std::to_string(t) + "." + std::to_string(u)).c_str());
            MatchSpec::SetGrubClass(t, u, "Soldier");
        }
        MatchSpec::SetNumAllianceTeams(t, 1);
        MatchSpec::SetAllianceTeam(t, 0, t);
        MatchSpec::SetAllianceName(t, ("Gui.Alliance" + std::to_string(t + 1)).c_str());
    }
    MatchSpec::SetNumRounds(nRounds);
    for (uint32_t r = 0; r < nRounds; ++r) {
        MatchSpec::SetRoundLogicClass(r, CLSID_BaseRoundLogic);
        MatchSpec::SetRoundEnderClass(r, CLSID_BaseRoundEnder);
        MatchSpec::SetTurnLogicClass(r, CLSID_TurnLogic);
        MatchSpec::SetTurnEnderClass(r, CLSID_BaseTurnEnder);
        MatchSpec::SetBriefLogicClass(r, CLSID_BaseBriefLogic);
        MatchSpec::SetRoundEndScreenClass(r, CLSID_RoundEndScreenWithTally);
        MatchSpec::SetPlacerLogicClass(r, CLSID_BaseGrubPlacerLogic);
        MatchSpec::SetNumRopeSwings(r, 5);
        MatchSpec::SetNumTeleSwings(r, 1);
        MatchSpec::SetDayNightDuration(r, 300.0f);
        for (uint32_t t = 0; t < nTeams; ++t) {
            MatchSpec::SetNumRoundTeamGrubs(r, t, nGrubsPerTeam);
            for (uint32_t u = 0; u < nGrubsPerTeam; ++u) MatchSpec::SetHealth(r, t, u, 100);
            for (uint32_t k = 1; k < kEquip_Max; ++k) MatchSpec::SetEquipment(r, t, k, 2, 1, 1, 1);
        }
    }
    MatchSpec::LockMatch();
}

// Gives every field of the live specification a value of its own: counts at `fill` of their
// capacity (every placement array full), numbers counting up, texts "s<n>", floats counting up
// with a NaN with a payload and a negative zero among them. Rounds, teams and creatures are as
// many as asked.
class DistinctFiller
{
public:
    void operator()(bool& v) { v = (m_n++ % 3) != 0; }
    void operator()(uint8_t& v) { v = static_cast<uint8_t>(0x80 + m_n++); }
    void operator()(uint32_t& v) { v = 0x01020300u + m_n++; }
    void operator()(int32_t& v) { v = -static_cast<int32_t>(m_n++); }
    void operator()(float& v)
    {
        const uint32_t n = m_n++;
        v = n % 7 == 3 ? std::bit_cast<float>(0x7FA12345u) : n % 7 == 5 ? -0.0f : static_cast<float>(n) + 0.25f;
    }
    void operator()(XVector2f& v) { (*this)(v.x), (*this)(v.y); }
    void operator()(MatchSpecTypes::RoundBytes4& v)
    {
        for (uint8_t& b : v) (*this)(b);
    }
    void operator()(GUID& v)
    {
        (*this)(v.Data1);
        v.Data2 = static_cast<uint16_t>(0x4000 + m_n++);
        v.Data3 = static_cast<uint16_t>(0x5000 + m_n++);
        for (uint8_t& b : v.Data4) (*this)(b);
    }
    void operator()(XString& v) { v = ("s" + std::to_string(m_n++)).c_str(); }

    template <MatchSpecTypes::MatchSpecArrayType A>
    void operator()(A& array)
    {
        array.SetCount(CountFor(A::kCapacity));
        for (auto& element : array) (*this)(element);
    }

    template <MatchSpecTypes::MatchSpecRecordType R>
    void operator()(R& record)
    {
        R::ForEachField(*this, record);
    }

    uint32_t nRounds = 3;
    uint32_t nGrubsPerTeam = 4;

private:
    uint32_t CountFor(uint32_t nCapacity) const
    {
        if (nCapacity == kMaxRounds) return nRounds;
        if (nCapacity == kMaxGrubsPerRound) return nGrubsPerTeam;
        return nCapacity;  // teams, alliances, lists and every placement array full
    }

    uint32_t m_n = 1;
};

inline void FillDistinct(uint32_t nRounds = 3, uint32_t nGrubsPerTeam = 4)
{
    DistinctFiller filler;
    filler.nRounds = nRounds;
    filler.nGrubsPerTeam = nGrubsPerTeam;
    filler(g_Ms);
    MatchSpec::SetHeaderWord(0xC0FFEE01);
    g_State = kState_Round_Lock;
    g_Ms.CurrentRound = 1;
}

}  // namespace GrubsTest

#include "Grubs/Creatures/GrubNameGenerator.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/RandomGenerator.h"
#include "XBase/Win32Timer.h"

#include <cstring>

namespace {

constexpr const char* kNamesKey = "Gui.RandomGrubNames";

QelPtr<GrubNameGenerator>& TheGenerator()
{
    static QelPtr<GrubNameGenerator> s_pGenerator;
    return s_pGenerator;
}

GrubNameGenerator& MakeGenerator()
{
    QelPtr<GrubNameGenerator>& pGenerator = TheGenerator();
    if (!pGenerator) {
        pGenerator = new GrubNameGenerator;
        // A scripted run ("?MatchSeed") names the creatures of the profiles it makes the same way
        // every time, as the front end's own generator draws the same.
        uint32_t uSeed = 0;
        if (GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetUnsigned("?MatchSeed", uSeed))) pGenerator->InitialiseSeeded(uSeed);
        else pGenerator->Initialise();
    }
    return *pGenerator;
}

}  // namespace

GrubNameGenerator::GrubNameGenerator() : m_Count(0), m_Next(0), m_AllNamesSize(0) {}

GrubNameGenerator::~GrubNameGenerator()
{
    m_pszShuffledList.reset();
    m_szAllNames.reset();
}

XString GrubNameGenerator::GetRandomName()
{
    return MakeGenerator().GetNextName();
}

void GrubNameGenerator::Reseed(uint32_t uSeed)
{
    QelPtr<GrubNameGenerator>& pGenerator = TheGenerator();
    if (!pGenerator) pGenerator = new GrubNameGenerator;
    pGenerator->Clear();
    pGenerator->InitialiseSeeded(uSeed);
}

void GrubNameGenerator::Initialise()
{
    // Two readings: the second replaces the first, as the first may come at a whole millisecond.
    RandomGenerator random;
    random.Seed(Win32Timer::GetElapsedMilliseconds());
    random.Seed(Win32Timer::GetElapsedMilliseconds());
    Build(random);
}

void GrubNameGenerator::InitialiseSeeded(uint32_t uSeed)
{
    RandomGenerator random;
    random.Seed(uSeed);
    Build(random);
}

XString GrubNameGenerator::GetNextName()
{
    if (m_Count == 0) return XString();
    const char* pszName = m_pszShuffledList[m_Next];
    m_Next = (m_Next + 1) % m_Count;
    return XString(pszName);
}

const char* GrubNameGenerator::GetShuffledName(uint32_t i) const
{
    return i < m_Count ? m_pszShuffledList[i] : nullptr;
}

void GrubNameGenerator::Clear()
{
    m_pszShuffledList.reset();
    m_szAllNames.reset();
    m_AllNamesSize = 0;
    m_Count = 0;
    m_Next = 0;
}

void GrubNameGenerator::Build(RandomGenerator& random)
{
    const char* pszNames = Gui::TextLibImpl::Lookup(kNamesKey);
    if (!pszNames) QelAssertFailed(__FILE__, __LINE__, "names");
    if (m_pszShuffledList) QelAssertFailed(__FILE__, __LINE__, "!m_pszShuffledList");
    if (m_szAllNames) QelAssertFailed(__FILE__, __LINE__, "!m_szAllNames");
    Clear();
    if (!pszNames) pszNames = "";

    const size_t uLength = std::strlen(pszNames);
    size_t uCommas = 0;
    for (size_t i = 0; i < uLength; ++i) uCommas += pszNames[i] == ',';
    // Each comma ends a name, so there are never more names than bytes with the NUL.
    if (uCommas >= UINT32_MAX) return;
    QELASSERT(uCommas + 1 <= uLength + 1);

    m_AllNamesSize = uLength + 1;
    m_szAllNames.reset(new char[m_AllNamesSize]);
    std::memcpy(m_szAllNames.get(), pszNames, m_AllNamesSize);
    m_Count = static_cast<uint32_t>(uCommas + 1);
    m_pszShuffledList.reset(new const char*[m_Count]);

    // Inside-out Fisher-Yates: name d goes to a place j of 0..d, and what stood there moves up.
    char* pszName = m_szAllNames.get();
    m_pszShuffledList[0] = pszName;
    for (uint32_t d = 1; d < m_Count; ++d) {
        char* pszComma = std::strchr(pszName, ',');
        *pszComma = '\0';
        pszName = pszComma + 1;
        const float f = random.NextFloat();
        uint32_t j = static_cast<uint32_t>(static_cast<double>(d + 1) * f);
        if (j > d) j = d;
        m_pszShuffledList[d] = m_pszShuffledList[j];
        m_pszShuffledList[j] = pszName;
    }
    m_Next = 0;
}

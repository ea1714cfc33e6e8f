/*
 * Holds the parsed character tree and looks up numbers in it by level and key. Load parses the
 * file and passes the tree to Adopt, which keeps it even when its shape is wrong; every read then
 * goes through Level, which turns a level that is not there into null.
 */
#include "Grubs/AI/CpuCharacterFile.h"

#include "Grubs/AI/AIProcessor.h"
#include "Grubs/AI/CpuNodeScore.h"
#include "Grubs/AI/CpuScore.h"

#include "QelScript/Token.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"


bool CpuCharacterFile::Load(const char* pszFileName)
{
    const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Load(pszFileName);
    return Adopt(pRoot);
}

bool CpuCharacterFile::Adopt(const QelScript::Datum* pRoot)
{
    // Stored before the checks, so a failed load also drops the tree held before, and later reads
    // report and return false.
    m_pRoot = pRoot;
    if (!pRoot) {
        QelAssertFailed(__FILE__, __LINE__, "Tweaks != 0");
        return false;
    }
    if (pRoot->GetCount() != kAILOD_NumDifficultyLevels)
        QelAssertFailed(__FILE__, __LINE__, "Tweaks->GetCount() == kAILOD_NumDifficultyLevels");
    const QelScript::Datum* pNormal = Level(kDefaultLevel);
    if (!pNormal || QelStricmp(pNormal->GetName().CStr(), "Normal") != 0)
        QelAssertFailed(__FILE__, __LINE__, "QelStricmp(pNormal->GetName(), \"Normal\") == 0");
    return true;
}

const QelScript::Datum* CpuCharacterFile::Level(uint32_t uLevel) const
{
    // Bounded by the children present, not by five: in a file with three levels, levels 3 and 4
    // give null and ReadNumber takes their keys from "Normal".
    return m_pRoot && uLevel < m_pRoot->GetCount() ? m_pRoot->GetAt(uLevel) : nullptr;
}

bool CpuCharacterFile::ReadNumber(uint32_t uLevel, const char* pszKey, float& fOut) const
{
    const QelScript::Datum* pLevel = Level(uLevel);
    const QelScript::Datum* pNormal = Level(kDefaultLevel);
    const QelScript::Datum* pTemp = pLevel ? pLevel->FindNext(pszKey) : nullptr;
    // Only an absent key falls back; a level's own malformed value is reported below, not
    // replaced.
    if (!pTemp && pNormal) pTemp = pNormal->FindNext(pszKey);
    if (!pTemp) {
        QelAssertFailed(__FILE__, __LINE__, "Temp != 0");
        return false;
    }
    const HRESULT Result = QelScript::Token::ToNumber(pTemp->GetValue().CStr(), fOut);
    if (XFAILED(Result)) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(Result) >= 0)");
        return false;
    }
    return true;
}

void CpuCharacterFile::ReadLevels(const char* pszKey, float (&afOut)[kAILOD_NumDifficultyLevels]) const
{
    // Results are dropped, so fill afOut beforehand if a missing key must leave a known value.
    for (uint32_t uLevel = 0; uLevel < kAILOD_NumDifficultyLevels; ++uLevel) ReadNumber(uLevel, pszKey, afOut[uLevel]);
}

namespace {

// One row calls a function, so this table may be filled during start-up; don't read it from
// another file's static initialiser.
const CpuCharacterTable kCpuCharacterTables[] = {
    {"AIProcessor", AIProcessor::kCpuCharacterKeys},
    {"AINodeMan", kCpuNodeScoreKeyNames},
    {"AIShotMan", GetCpuScoreKeyNames()},
};

}  // namespace

std::span<const CpuCharacterTable> GetCpuCharacterTables()
{
    return kCpuCharacterTables;
}

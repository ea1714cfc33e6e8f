#pragma once
// The computer players' characters, one for each skill level (0 weakest to 4 strongest), from
// "scripts:/Scripts/AI/CpuCharacter.txt": the file's wrapping entry holds exactly five children in
// level order, and the third, the default level, is named "Normal" (any letter case). A key that a
// level leaves out is taken from "Normal".
//
// Every part of the AI that reads the file reads it through this class, and lists the keys it
// reads in GetCpuCharacterTables so that the content check asks for each of them. The code keeps
// no defaults for the keys: a key that neither the level nor "Normal" has is reported
// ("Temp != 0"), a value that is no number too ("((HRESULT)(Result) >= 0)"), and the reader's
// output keeps the value it had. A file of another shape is reported and read as far as it goes.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <span>

class CpuCharacterFile
{
public:
    static constexpr const char* kFileName = "scripts:/Scripts/AI/CpuCharacter.txt";
    static constexpr uint32_t kAILOD_NumDifficultyLevels = 5;
    static constexpr uint32_t kDefaultLevel = 2;

    // False when the file cannot be read ("Tweaks != 0"); a wrong number of levels or a third
    // level of another name is reported and the file kept.
    bool Load(const char* pszFileName = kFileName);
    // The same checks on a tree already read (null is a file that could not be read).
    bool Adopt(const QelScript::Datum* pRoot);

    // The key's value for the level; false (reported) when there is none or it is no number.
    bool ReadNumber(uint32_t uLevel, const char* pszKey, float& fOut) const;
    // ReadNumber for every level, into afOut[level].
    void ReadLevels(const char* pszKey, float (&afOut)[kAILOD_NumDifficultyLevels]) const;

private:
    const QelScript::Datum* Level(uint32_t uLevel) const;

    QelPtr<const QelScript::Datum> m_pRoot;
};

// The keys a reader of the file takes from every level.
struct CpuCharacterTable
{
    const char* pszReader;
    std::span<const char* const> keys;
};

// Every reader's table, in the order the readers are made.
std::span<const CpuCharacterTable> GetCpuCharacterTables();

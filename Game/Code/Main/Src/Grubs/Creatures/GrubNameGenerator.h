#pragma once
// Random creature names for teams that have none of their own: computer teams, default teams and
// new profiles. The names are one localised text, "Gui.RandomGrubNames", a comma-separated list;
// it is shuffled once and then dealt in that order, starting again from the top when all have been
// dealt. One generator serves the whole run.

#include "XBase/QelAutoObject.h"
#include "XBase/XString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class RandomGenerator;

class GrubNameGenerator : public QelAutoObject
{
public:
    GrubNameGenerator();
    ~GrubNameGenerator() override;

    GrubNameGenerator(const GrubNameGenerator&) = delete;
    GrubNameGenerator& operator=(const GrubNameGenerator&) = delete;

    // The run's next name; the first call makes the generator and shuffles from the clock (from
    // "?MatchSeed" of the game's options when it is set).
    static XString GetRandomName();

    // Shuffles the run's generator again from the seed in place of the clock and starts dealing
    // from the top, so that a match built from a fixed seed names its creatures the same way
    // every time. Reads the text again.
    static void Reseed(uint32_t uSeed);

    // Builds the shuffled list from the text, seeded twice from the program clock.
    void Initialise();
    // The same from a fixed seed.
    void InitialiseSeeded(uint32_t uSeed);

    XString GetNextName();

    // The list as it stands, for checks: the number of names, the name dealt at position i of
    // the order (null past the end) and the copy of the text the names point into.
    uint32_t GetCount() const { return m_Count; }
    const char* GetShuffledName(uint32_t i) const;
    const char* GetAllNames() const { return m_szAllNames.get(); }
    size_t GetAllNamesSize() const { return m_AllNamesSize; }

private:
    void Build(RandomGenerator& random);
    void Clear();

    uint32_t m_Count;
    uint32_t m_Next;
    std::unique_ptr<char[]> m_szAllNames;
    size_t m_AllNamesSize;
    std::unique_ptr<const char*[]> m_pszShuffledList;
};

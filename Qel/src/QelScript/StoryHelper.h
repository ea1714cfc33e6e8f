#pragma once
// The story context of the running round, one for the program: the current base story id (-1
// when none) and the archive and reader of the round. The match logic fills it when it makes the
// round's story objects and empties it when it frees them; the physics, the creatures and the
// world managers reach the story objects through it.

#include <cstdint>

class StoryArchive;
class StoryReader;

class StoryHelper
{
public:
    static StoryHelper& GetInstance();

    int32_t GetBaseId() const { return m_BaseId; }
    void SetBaseId(int32_t BaseId) { m_BaseId = BaseId; }
    void ClearBaseId() { m_BaseId = -1; }

    StoryArchive* GetArchive() const { return m_pArchive; }
    StoryReader* GetReader() const { return m_pReader; }
    // Installs the round's objects (null for none); the base id becomes -1.
    void Set(StoryArchive* pArchive, StoryReader* pReader);

private:
    StoryHelper() = default;

    int32_t m_BaseId = -1;
    StoryArchive* m_pArchive = nullptr;
    StoryReader* m_pReader = nullptr;
};

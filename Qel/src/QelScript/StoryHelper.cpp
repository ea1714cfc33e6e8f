/*
 * Keeps the single story context, resetting the base id whenever objects are installed.
 */
#include "QelScript/StoryHelper.h"

StoryHelper& StoryHelper::GetInstance()
{
    static StoryHelper helper;
    return helper;
}

void StoryHelper::Set(StoryArchive* pArchive, StoryReader* pReader)
{
    m_pArchive = pArchive;
    m_pReader = pReader;
    m_BaseId = -1;
}

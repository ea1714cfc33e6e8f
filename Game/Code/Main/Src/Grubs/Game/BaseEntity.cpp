/*
 * Puts a plain entity's word into the story being built, the same word whether it is source or
 * target.
 */
#include "Grubs/Game/BaseEntity.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseEntity, TaskObject, XEntityClass, &CLSID_BaseEntity);

namespace {

// Without an archive in the context nothing is written.
void AddEntityWords(StoryHelper& context, const char* pszWords)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords(pszWords);
}

}  // namespace

void BaseEntity::DescribeAsSource(StoryHelper& context)
{
    AddEntityWords(context, "Collidable");
}

void BaseEntity::DescribeAsTarget(StoryHelper& context)
{
    AddEntityWords(context, "Collidable");
}

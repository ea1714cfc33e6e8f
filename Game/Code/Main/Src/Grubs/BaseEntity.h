#pragma once
// The base of every game entity: the things that live in the world or on screen. An entity is a
// task object and a trackable: it holds an entry of the trackable registry (Trackable.h) while
// it lives. It also takes part in the interactions that the rule grammar evaluates: the
// interaction code asks the source and each affected entity to describe themselves, and hands
// the results back through the story hooks.

#include "Grubs/TaskObject.h"
#include "Grubs/Trackable.h"

class StoryHelper;

inline constexpr GUID CLSID_BaseEntity = QelMakeGuid("{C762E8D8-4800-430C-90F2-F62908471B1B}");

class BaseEntity : public TaskObject, public Trackable
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Describe the entity in the story being built in the context's archive, as the interaction's
    // source or as one of its targets. A plain entity is "Collidable".
    virtual void DescribeAsSource(StoryHelper& context);
    virtual void DescribeAsTarget(StoryHelper& context);
    // The results of an interaction, by story id: a shock, a story to describe against and apply,
    // and a story's values applied (true when the entity applied something).
    virtual void OnStoryShock(uint32_t /*uStoryId*/, uint32_t /*uSourceStoryId*/) {}
    virtual void OnStory(uint32_t /*uStoryId*/) {}
    virtual bool ApplyStory(uint32_t /*uStoryId*/) { return false; }
    // Publishes the collision attributes and impact sound of the entity's physics body.
    virtual void UpdateCollisionInfo() {}

    // A plain entity answers nothing: a peek or poke of it stays incomplete.
    void Peek(uint32_t, PeekPokeData&, uint8_t) override {}
    void Poke(uint32_t, PeekPokeData&, uint8_t) override {}
};

#pragma once
// The base of every game entity: the things that live in the world or on screen. An entity is a
// task object and a trackable: it holds an entry of the trackable registry (Trackable.h) while
// it lives. It also takes part in the interactions that the rule grammar evaluates: the
// interaction code asks the source and each affected entity to describe themselves, and hands
// the results back through the story hooks.

#include "Grubs/Game/TaskObject.h"
#include "Grubs/Game/Trackable.h"

class StoryHelper;

// What an entity would take from a story it is asked to predict (the AI's shot simulation):
// shock damage, a value no entity fills yet (0), and the push.
struct StoryPrediction
{
    float m_fShockDamage = 0.0f;
    float m_fReserved = 0.0f;
    float m_fPushX = 0.0f;
    float m_fPushY = 0.0f;
};

inline constexpr GUID CLSID_BaseEntity = QelMakeGuid("{C762E8D8-4800-430C-90F2-F62908471B1B}");

class BaseEntity : public TaskObject, public Trackable
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Describe the entity in the story being built in the context's archive, as the interaction's
    // source or as one of its targets. A plain entity is "Collidable".
    virtual void DescribeAsSource(StoryHelper& context);
    virtual void DescribeAsTarget(StoryHelper& context);
    // The results of an interaction: what the story under evaluation in the context's reader
    // would do (the evaluation stays the caller's), a story to describe against and apply, and a
    // story's values applied (true when the entity applied something).
    virtual void OnStoryShock(StoryHelper& /*context*/, StoryPrediction& /*record*/) {}
    virtual void OnStory(uint32_t /*uStoryId*/) {}
    virtual bool ApplyStory(uint32_t /*uStoryId*/) { return false; }
    // Publishes the collision attributes and impact sound of the entity's physics body.
    virtual void UpdateCollisionInfo() {}

    // A plain entity answers nothing: a peek or poke of it stays incomplete.
    void Peek(uint32_t, PeekPokeData&, uint8_t) override {}
    void Poke(uint32_t, PeekPokeData&, uint8_t) override {}
};

#pragma once
// What a gadget that picks a point of the world tells the target helper: whether it accepts a
// position as its target. Each user holds an implementer and hands it to TargetHelper::Activate; the helper asks it once when tracking begins and once every tracking
// frame, always with the wobbled and clamped target.

#include "XMath/XVector2.h"

class TargetHelperCallback
{
public:
    virtual bool IsValidTarget(const XVector2f& position) = 0;

protected:
    ~TargetHelperCallback() = default;
};

// The implementer that asks its owner's IsTargetValid; it holds no address in a run.
template <class Owner>
class OwnerTargetCallback final : public TargetHelperCallback
{
public:
    explicit OwnerTargetCallback(Owner& owner) : m_Owner(owner) {}
    bool IsValidTarget(const XVector2f& position) override { return m_Owner.IsTargetValid(position); }

private:
    Owner& m_Owner;
};

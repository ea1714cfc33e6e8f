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

// The implementer that asks its owner's own test, the member function named; it holds the
// owner's address outside any run. Each owner names it as its TargetCallback.
template <class Owner, bool (Owner::*Test)(const XVector2f&)>
class OwnerTargetCallback final : public TargetHelperCallback
{
public:
    explicit OwnerTargetCallback(Owner& owner) : m_Owner(owner) {}
    bool IsValidTarget(const XVector2f& position) override { return (m_Owner.*Test)(position); }

private:
    Owner& m_Owner;
};

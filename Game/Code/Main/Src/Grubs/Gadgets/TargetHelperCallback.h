#pragma once
// What a gadget that picks a point of the world tells the target helper: whether it accepts a
// position as its target. Each user nests a small implementer in itself and hands it to
// TargetHelper::Activate; the helper asks it once when tracking begins and once every tracking
// frame, always with the wobbled and clamped target.

#include "XMath/XVector2.h"

class TargetHelperCallback
{
public:
    virtual bool IsValidTarget(const XVector2f& position) = 0;

protected:
    ~TargetHelperCallback() = default;
};

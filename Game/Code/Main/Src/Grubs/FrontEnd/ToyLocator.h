#pragma once
// A toy without a body that stands on a named node of the background scene (its Locator), so that
// other toys can look or gesture at the place. A fixed locator takes the node's position when it
// is activated; a movable one follows the node at every logical update. A lookup that fails (no
// scene, no node) keeps the position it had.
//
// Live run: one flag byte that no operation sets (it travels with the state), then the
// positioned toy's block.

#include "Grubs/FrontEnd/ToyPositioned.h"

inline constexpr GUID CLSID_ToyLocator = QelMakeGuid("{E7CCCF68-B0D0-475A-BA53-EDEEC5615733}");

struct ToyLocatorLive
{
    uint8_t m_bFlag;
};

static_assert(sizeof(ToyLocatorLive) == 1, "the locator's run is one byte");

class ToyLocator : public QelLiveLevel<ToyPositioned, ToyLocatorLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    ToyLocator() { AddKind(kFeToyType_Locator); }

    // Placed on the node unless already placed, then active.
    void Activate(bool bRestart) override;
    void UpdatePosition() override;
};

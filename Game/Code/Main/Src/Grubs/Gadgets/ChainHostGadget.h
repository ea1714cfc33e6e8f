#pragma once
// The base of the host kinds (the rope, the parachute, the jetpack), between the base gadget and
// each kind's own live level: the chain filter through which the player picks a further item
// while the host is in use (built and shown through GadgetChaining.h), and the pick taken from it.
// It declares no live data: a host's block is its own run, then the base gadget's.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/EquipFilter.h"

#include <cstdint>

class ChainHostGadget : public BaseGadget
{
public:
    EquipFilter& GetChainFilter() { return m_ChainFilter; }

protected:
    // A pick waiting in the filter: the panel closed, the pick run as the chained gadget of the
    // kind the "Chaining" list gives it (kGadget_Max for none, which EquipChained refuses), and
    // true with that kind. False, and nothing done, without a pick.
    bool TakeChainPick(int32_t& nKind);

    EquipFilter m_ChainFilter;
};

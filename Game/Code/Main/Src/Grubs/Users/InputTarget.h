#pragma once
// Where a user's channel values are handed on each frame besides the GUI: the replay recorder
// and the network game each have a target of their own. The base takes the values and drops them.

#include "XBase/QelAutoObject.h"

#include <cstdint>

class InputTarget : public QelAutoObject
{
public:
    virtual void SetValue(uint32_t /*uChannel*/, float /*fValue*/) {}
};

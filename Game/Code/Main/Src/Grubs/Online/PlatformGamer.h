#pragma once
// What match set-up, users and saves ask of a platform gamer beyond the gamer's own operations
// (QelPlatform/Gamer.h): whether two handles name one gamer, and the name to show.

#include "QelPlatform/Gamer.h"

#include "XBase/XString.h"

// Two handles name the same gamer when both are present and their codes are equal.
inline bool IsSameGamer(const QelPlatform::Gamer& a, const QelPlatform::Gamer& b)
{
    return a == b;
}

// The display name; "[Invalid Gamer]" without a gamer.
inline XString GetGamerName(const QelPlatform::Gamer& gamer)
{
    return gamer.GetName();
}

#pragma once
// The news ticker's settings, "scripts:/Scripts/NewsTicker.txt": how many logical updates the tape
// takes to slide in or out, where it stands shown and hidden, the axis its text runs along, the
// tape's scale, the gap between items, the scroll speed (units a millisecond), the text's scale
// and how long an item stays off the tape after it was shown (seconds). Every key is required: a
// key that does not read is reported ("XSUCCEEDED(Result)") and keeps its default.

#include "XMath/XVector3.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

struct FeNewsTickerConfig
{
    static constexpr const char* kFileName = "scripts:/Scripts/NewsTicker.txt";

    uint8_t SlideFrames = 0;
    XVector3f ShowPosition{0.0f, 0.0f, 0.0f};
    XVector3f HidePosition{0.0f, 0.0f, 0.0f};
    XVector3f Direction{1.0f, 0.0f, 0.0f};  // normalised as it is read
    float MeshScale = 1.0f;
    float Spacing = 100.0f;
    float ScrollSpeed = 0.2f;
    float TextSize = 1.0f;
    uint32_t RedisplaySeconds = 0;

    // The keys of the file's block; the number that did not read (a missing block misses all).
    uint32_t Read(const QelScript::Datum* pBlock);
    // The same from the file; all nine are missing when it cannot be read.
    uint32_t Load(const char* pszFileName = kFileName);
};

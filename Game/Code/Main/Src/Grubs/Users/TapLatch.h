#pragma once
// Keeps a short press of a key or button visible until the user manager has read it. The input
// messages of a frame arrive together before the frame's logical passes, so a press and its
// release inside one frame (a tap at a low frame rate, or between two 33 ms passes) would
// otherwise leave the source at 0 by the time any pass reads it, and the tap would be lost.
//
// A press stores 1 and is unread until the next Read; a release of an unread press is held back
// and stores 0 at that Read. A release of a press already read stores 0 at once. Two taps inside
// one frame read as one press.

#include <cstdint>
#include <vector>

class InputSource;

class TapLatch
{
public:
    void Set(InputSource& source, uint32_t uIndex, bool bPressed);
    // The reader has read the source: the releases held back store 0, every press is read.
    void Read(InputSource& source);

private:
    static constexpr uint8_t kUnread = 0x01;
    static constexpr uint8_t kReleaseHeld = 0x02;

    std::vector<uint8_t> m_States;  // one per action index written so far
};

#pragma once
// The update-mode guard shared by the game's update code: which kind of pass is running, and,
// during a computer player's simulation pass, the registry of the memory ranges that hold live
// data, so that overlapping announcements are caught.

#include <cstdint>

class Property
{
public:
    enum eMode : uint32_t
    {
        kMode_Outside = 0,     // no pass running
        kMode_Logical = 1,     // the task manager's logical pass
        kMode_Graphical = 2,   // the graphical pass
        kMode_Simulation = 3,  // a computer player's simulation pass
    };

    static constexpr uint32_t g_ItemLimit = 256;

    static inline uint32_t g_Mode = kMode_Outside;

    // A pass never starts inside another: reported unless the current or the new mode is
    // kMode_Outside. Empties the registry and sets the mode.
    static void SetMode(uint32_t Mode);

    // Announces the live-data block [Head, Tail); only meant for a simulation pass (reported
    // otherwise, and recorded all the same). An exact duplicate is ignored; a block that shares a
    // byte with one already recorded is reported (blocks that only touch do not overlap); the
    // 257th distinct block of a pass is reported and not recorded.
    static void Register(uintptr_t Head, uintptr_t Tail);

    static uint32_t GetItemCount() { return g_ItemCount; }

private:
    struct Item
    {
        uintptr_t m_Head;
        uintptr_t m_Tail;
    };

    static inline Item g_ItemArray[g_ItemLimit] = {};
    static inline uint32_t g_ItemCount = 0;
};

#pragma once
// Where the match's creatures are on screen, for the HUD elements that place things at creatures
// (names, health, arrows, the gadget icon, equipment numbers, selection, fuse time, world texts,
// the general arrow). The HUD manager keeps one block and refreshes it every graphical frame;
// elements get its address when they are made.
//
// The count is read from the creature tracker at every refresh (at most 16): the HUD may start
// before the round's creatures exist, and creatures leave. Positions and the unit size are in HUD
// units (480 wide, origin lower left): the world-to-screen projection's pixels
// (Grubs/Cameras/ScreenProjection.h) times 480 / screen width, so that the elements place their
// instances in the HUD's passes over the creatures. Drawing state only: the block is in no
// snapshot.

#include "XMath/XVector2.h"

#include <cstdint>

class HudGrubPositions
{
public:
    static constexpr uint32_t kMaxGrubs = 16;

    // The count from the tracker (0 without one); every position and the unit size 0.
    void Initialise();
    // The count, each creature's HUD position (from the last index down) and the unit size, the
    // distance one world unit covers on the HUD in x and y. Without a tracker nothing changes;
    // without an application, its camera or a screen size nothing changes either, reported once
    // ("pGameApp").
    void Refresh();

    uint32_t GetCount() const { return m_uCount; }
    // The creature index's HUD position; (0, 0) for an index of 16 or more (reported).
    XVector2f GetPosition(uint32_t uIndex) const;
    XVector2f GetUnitSize() const { return m_UnitSize; }

private:
    uint32_t m_uCount = 0;
    XVector2f m_Positions[kMaxGrubs] = {};
    XVector2f m_UnitSize = {0.0f, 0.0f};
    bool m_bNoViewReported = false;
};

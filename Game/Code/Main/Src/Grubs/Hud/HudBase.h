#pragma once
// One part of the in-match overlay (timer, reticle, power bar, equipment panel, names, arrows,
// commentary, speech bubbles, damage numbers ...). Elements are no task objects: the HUD manager
// (HudMan.h) makes them through its element table (HudElements.h), initialises each once, hands
// them the HUD settings, drives their updates and switches them on and off; game code never calls
// an element directly but the manager's operations, which forward to it.
//
// Show and Hide come every frame with argument 1 (the visibility pass); only the manager's
// direct switches pass 0 (show or hide at once). Elements make the per-frame calls cheap when
// nothing changes. An element that keeps resource instances releases them in Shutdown, and again
// in its destructor if they are still held.
//
// Elements are drawing: nothing they do may change the manager's enabled or hidden words, which
// are simulation state.

#include <cstdint>

namespace QelScript {
class Datum;
}

class HudBase
{
public:
    HudBase() = default;
    HudBase(const HudBase&) = delete;
    HudBase& operator=(const HudBase&) = delete;
    virtual ~HudBase() = default;

    // Each logical step, with the game time.
    virtual void LogicalUpdate(uint32_t /*uGameTime*/) {}
    // Each frame, with the task tree's graphical clock, after Show or Hide.
    virtual void GraphicalUpdate(uint32_t /*uClock*/) {}
    // Once, while the manager creates its elements.
    virtual void Initialise() = 0;
    // Once, before the manager deletes the element.
    virtual void Shutdown() = 0;
    // After a state restore: re-synchronise with the restored flags.
    virtual void OnRestore() {}
    virtual void Show(int32_t nPerFrame) = 0;
    virtual void Hide(int32_t nPerFrame) = 0;
    virtual void HideItem(int32_t /*nIndex*/) {}
    virtual void UnhideItem(int32_t /*nIndex*/) {}
    // The HUD settings tree (its wrapping entry); a missing key is reported by its reader and
    // leaves the member as it was.
    virtual void LoadSettings(const QelScript::Datum& settings) = 0;
    // An element's own switch (the timer's sound).
    virtual void SetOptionB(int32_t /*nOption*/) {}
};

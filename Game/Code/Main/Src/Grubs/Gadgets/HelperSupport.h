#pragma once
// What the four aiming helpers share; the camera view side feeds its input record the same way.
//
// Input: each keeps a PropertyInput record in its live
// run, fed by its handler in the logical input linker. A helper's table from logical channel to
// its inputs is built from the channel names at its first message; the messages of remote peers
// arrive here too, so a channel outside 0..85 or a value that is not finite never reaches a
// record. The handlers never take an event: it travels on up the chain.
//
// The target and creature select helpers link under a user number of their own, drawn from one
// counter; the gadget manager starts the counter again for each match, so the creation order
// fixes the numbers on every peer.

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstdint>

class HelperChannels
{
public:
    static constexpr uint8_t kNone = 0xFF;

    template <uint32_t N>
    explicit HelperChannels(const char* const (&apszNames)[N]) : m_ppNames(apszNames), m_uCount(N)
    {
        static_assert(N <= 16, "an input record has at most sixteen inputs");
    }

    // The input of a channel; kNone for a channel of no input or outside the channel range.
    uint8_t Find(int32_t nChannel);

    // Every helper table is built again at its next message (after the channels were registered
    // anew).
    static void ForgetAll() { ++s_uGeneration; }

private:
    void Build();

    const char* const* m_ppNames;
    uint32_t m_uCount;
    uint32_t m_uBuiltGeneration = 0;
    bool m_bBuilt = false;
    uint8_t m_auInput[InputSystem::g_ChannelLimit] = {};

    static inline uint32_t s_uGeneration = 0;
};

// One message of the routing as the helpers read it; events that are not input events carry
// channel 0 and value 0.
struct HelperEvent
{
    int32_t nKind = 0;
    int32_t nChannel = 0;
    float fValue = 0.0f;
};

HelperEvent ReadHelperEvent(Gui::BaseEventImpl* pEvent);

// Hands a message to the record: kinds that act on the whole record always, value kinds (12 to
// 17) only for a mapped channel and a finite value.
template <uint32_t N>
void ApplyHelperEvent(PropertyInput<N>& input, HelperChannels& channels, const HelperEvent& event)
{
    if (event.nKind < 12 || event.nKind > 17) {
        input.Apply(event.nKind, 0, 0.0f);
        return;
    }
    if (!QelFinite(event.fValue)) return;
    const uint8_t uInput = channels.Find(event.nChannel);
    if (uInput != HelperChannels::kNone) input.Apply(event.nKind, uInput, event.fValue);
}

// As ApplyHelperEvent, a value kind's value held within -1..1 first (the host kinds' steering).
template <uint32_t N>
void ApplyHeldHelperEvent(PropertyInput<N>& input, HelperChannels& channels, const HelperEvent& event)
{
    HelperEvent held = event;
    if (held.nKind >= 12 && held.nKind <= 17 && QelFinite(held.fValue)) held.fValue = std::clamp(held.fValue, -1.0f, 1.0f);
    ApplyHelperEvent(input, channels, held);
}

// The handler every helper registers: the item's handler data is the helper, which gets the
// message through its HandleInput(kind, channel, value). The event is never taken.
template <class THelper>
bool HelperInputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    THelper* pHelper = pItem ? reinterpret_cast<THelper*>(pItem->GetHandlerData()) : nullptr;
    if (!pHelper || !pEvent) return false;
    const HelperEvent event = ReadHelperEvent(pEvent);
    pHelper->HandleInput(event.nKind, event.nChannel, event.fValue);
    return false;
}

// Latch bits of a record's state byte.
inline constexpr uint8_t kLatch_ReleasedNegative = 0x08;
inline constexpr uint8_t kLatch_ReleasedPositive = 0x10;
inline constexpr uint8_t kLatch_PressedNegative = 0x20;
inline constexpr uint8_t kLatch_Released = 0x40;
inline constexpr uint8_t kLatch_PressedPositive = 0x80;
inline constexpr uint8_t kLatch_Pressed = kLatch_PressedNegative | kLatch_PressedPositive;
inline constexpr uint8_t kLatch_ReleasedEither = kLatch_ReleasedNegative | kLatch_ReleasedPositive;

// The linker user counter of the target and creature select helpers: the next number (the
// counter is raised first), and the start of a match.
uint32_t TakeHelperLinkerUser();
void ResetHelperLinkerUsers();

// ---- The turn, as the helpers see it.

// The AI is simulating a shot: the helpers move as always but show, play and mark nothing.
bool IsHelperSimulating();
// The team whose turn it is is computer-controlled (false without a turn or a team of the match).
bool IsCurrentTeamAI();
// The turn statistics' input-used mark (its first action flag).
void MarkHelperInputUsed();
// The HUD manager, outside the AI's simulation; null without one.
HudMan* FindHelperHud();

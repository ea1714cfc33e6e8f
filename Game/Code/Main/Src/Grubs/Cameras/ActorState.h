#pragma once
// What the director and game code tell an actor, and what the actor tells them: one plain record
// per actor (every creature's pose core keeps one, the director its own). Orders arrive as pokes
// by four-character code (emote, acting animation, speech, prop, look and gesture targets, blend
// values, flags, scene slot); the owner takes each order once (Take* reads and resets it); peeks
// answer the director's questions (type, team, unit, alliance, flags, look direction).
//
// The record is live state of its owner: 132 bytes, every field 4 bytes, no padding, no pointer.
// Names (speech, prop, emote, animation) are game dictionary ids, -1 for none.

#include "Grubs/Cameras/PeekPokeData.h"

#include "XBase/XString.h"

#include <cstdint>

// Poked as a focus or gesture target: drop the current target. Any other handle that finds no
// entity is simply "no order" (take operations reset the targets to g_NullTrackable).
inline constexpr TrackableHandle g_ClearTrackable = 0x00FFFFFF;

struct ActorState
{
    // Actor types ("Type").
    static constexpr uint32_t kType_None = 0;
    static constexpr uint32_t kType_TurnGrub = 1;
    static constexpr uint32_t kType_Grub = 2;
    static constexpr uint32_t kType_Payload = 4;
    static constexpr uint32_t kType_Threat = 6;
    static constexpr uint32_t kType_Director = 7;

    // Flag bits ("Flag"); each named one is also a Bool code.
    static constexpr uint32_t kFlag_Blink = 1u << 0;        // "Blin": blinking allowed
    static constexpr uint32_t kFlag_Targeted = 1u << 1;     // "Targ"
    static constexpr uint32_t kFlag_Sick = 1u << 2;         // "Sick"
    static constexpr uint32_t kFlag_Hurt = 1u << 3;         // "Hurt"
    static constexpr uint32_t kFlag_Threatened = 1u << 4;  // "Thre"
    static constexpr uint32_t kFlag_FullVolume = 1u << 5;  // speech poked through "FVSp"
    static constexpr uint32_t kFlag_Trinket = 1u << 7;      // "Trin"
    static constexpr uint32_t kFlag_OnScreen = 1u << 8;     // read through "Flag" only
    static constexpr uint32_t kFlag_KnockedOut = 1u << 9;  // "KOut"
    static constexpr uint32_t kFlag_Trinket1 = 1u << 10;   // "Trn1"
    static constexpr uint32_t kFlag_Trinket2 = 1u << 11;   // "Trn2"
    static constexpr uint32_t kFlag_Sleeping = 1u << 12;   // "Slee"

    static constexpr uint32_t kNone = 0xFFFFFFFF;  // an id field's "nothing"

    uint32_t m_uUnit;
    uint32_t m_uTeam;
    uint32_t m_uType;
    TrackableHandle m_Focus;
    TrackableHandle m_Gesture;
    TrackableHandle m_SpareHandle;
    uint32_t m_uName;
    uint32_t m_uSpeech;
    uint32_t m_uResource;
    uint32_t m_uParticle;
    uint32_t m_uAttachment;
    uint32_t m_uEmote;
    uint32_t m_uAnimation;
    float m_LookPoint[3];
    float m_GesturePoint[3];
    float m_LookDirection[3];
    float m_fStopTime;
    float m_fBlendRate;
    float m_fEyeZone;
    float m_fCoyness;
    float m_fNeck;
    float m_fNeckBlend;
    uint32_t m_uAlliance;
    uint32_t m_uHealth;
    uint32_t m_uSpare;
    uint32_t m_uFlags;
    int32_t m_nScene;

    // The start values: ids, health and scene -1, type 0, targets none, points (0, 0, 1), blend
    // rate 0.3, neck 2, neck blend 6, blinking allowed.
    void Reset();

    // The Trackable handlers' part: each answers (or takes) a code of the record and marks the
    // query complete; a code the record does not know leaves the query untouched (false).
    bool Peek(uint32_t uFourCC, PeekPokeData& data) const;
    bool Poke(uint32_t uFourCC, PeekPokeData& data);

    bool HasFlag(uint32_t uBit) const { return (m_uFlags & uBit) != 0; }
    void SetFlag(uint32_t uBit, bool bSet) { m_uFlags = bSet ? (m_uFlags | uBit) : (m_uFlags & ~uBit); }

    // Take operations: the pending value, and the field back at "nothing".
    float TakeStopTime();
    uint32_t TakeHealth();
    bool TakeTrinket();
    TrackableHandle TakeFocus();
    TrackableHandle TakeGesture();
    // The id's dictionary text ("" for none).
    XString TakeSpeech();
    XString TakeResource();
    XString TakeAttachment();
    XString TakeEmote();
    XString TakeAnimation();
};

static_assert(sizeof(ActorState) == 132, "the actor record is 132 bytes of live state");

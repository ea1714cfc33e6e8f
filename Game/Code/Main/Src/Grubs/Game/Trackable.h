#pragma once
// The trackable registry: every live game entity holds one of its 2300 entries, and the handle
// of that entry lets other code find the entity, and ask it for values by four-character code,
// without holding a reference.
//
// A new entity takes the entry at the registry's cursor when it is free, else the next free entry
// after it (passing the end wraps to 0 and raises the 8-bit generation). Its handle is the index
// and the generation, with extra byte 0; a handle kept after its entity died finds nothing unless
// the cursor has wrapped back to the same entry since. When every entry is taken the entity is
// reported and gets g_NullTrackable, and no entry.
//
// Queries: Peek and Poke find the entity of a handle and call its handler (the virtual Peek or
// Poke) with the code, the record and the handle's extra byte. A handler answers in a chain: it
// returns at once when the record already has a type, else writes the value of a code it knows
// with one of the writers below (or answers no comment).

#include "Grubs/Cameras/PeekPokeData.h"

#include <cstdint>

class Trackable
{
public:
    static constexpr uint32_t kMaxTrackables = 2300;

    Trackable();
    virtual ~Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    // The handlers.
    virtual void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) = 0;
    virtual void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) = 0;

    TrackableHandle GetHandle() const { return m_Handle; }

    // The entity of the handle: null for an index beyond the registry, an empty entry or an entry
    // of another generation.
    static Trackable* Find(TrackableHandle handle);

    // Empties every entry and puts the cursor and the generation back to 0, as when the
    // program started; the game flow does so when it leaves the front end, after it killed the
    // front end's entities.
    static void ClearRegistry();

    // Clears the record's flags and type, then asks the entity. False (with a report) when the
    // handle finds nothing, when the entity did not recognise the code, or when it answered no
    // comment (the type is then kt_NoComment).
    static bool Peek(TrackableHandle handle, uint32_t uFourCC, PeekPokeData& data);
    // The caller has written the value first. False when the handle finds nothing (reported),
    // or when the entity answered no comment; an unrecognised code is reported.
    static bool Poke(PeekPokeData& data, TrackableHandle handle, uint32_t uFourCC);

    // Readers of an answer (and of a poke's value inside a handler): an unset record, a
    // no-comment answer or another type is reported; then the record is marked complete and its
    // value slot answered. The three-float vector is read without a type check.
    static XVector3f ReadVector3(PeekPokeData& data);
    static XVector2f ReadVector2(PeekPokeData& data);
    static float ReadFloat32(PeekPokeData& data);
    static int32_t ReadInt32(PeekPokeData& data);
    static uint32_t ReadUint32(PeekPokeData& data);
    static bool ReadBool(PeekPokeData& data);
    static TrackableHandle ReadTrackableHandle(PeekPokeData& data);

    // Writers: the value and its type. A handler then marks the record complete.
    static void WriteVector3(PeekPokeData& data, const XVector3f& value);
    static void WriteVector2(PeekPokeData& data, const XVector2f& value);
    static void WriteFloat32(PeekPokeData& data, float value);
    static void WriteInt32(PeekPokeData& data, int32_t value);
    static void WriteUint32(PeekPokeData& data, uint32_t value);
    static void WriteBool(PeekPokeData& data, bool value);
    static void WriteTrackableHandle(PeekPokeData& data, TrackableHandle value);
    static void MarkComplete(PeekPokeData& data) { data.m_uFlags |= PeekPokeData::kFlag_Complete; }
    static void AnswerNoComment(PeekPokeData& data)
    {
        data.m_uFlags |= PeekPokeData::kFlag_Complete | PeekPokeData::kFlag_NoComment;
    }

private:
    TrackableHandle m_Handle;
};

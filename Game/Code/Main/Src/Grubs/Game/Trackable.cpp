/*
 * Keeps a fixed table of live entities and carries typed values to and from them in a PeekPokeData
 * record. The constructor searches from a shared cursor for an empty entry and builds the handle,
 * the destructor empties that entry, and Find turns a handle back into a pointer. The static Peek
 * and Poke resolve the handle through Find, call the entity's virtual handler and judge the result
 * by the flags left in the record. Writers store a value together with its type, which the typed
 * readers compare with the type they expect.
 */
#include "Grubs/Game/Trackable.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// The index fills the low 16 bits and the generation the next 8: index 5 with generation 2 gives
// 0x20005.
constexpr uint32_t kTrackableIndexMask = 0xFFFF;
// Leaves out bits 24 to 31, so handles that differ only in the extra byte name the same entity.
constexpr uint32_t kTrackableIdMask = 0xFFFFFF;  // index and generation

// The entries do not own their entities; constructor and destructor put the pointers in and take
// them out.
Trackable* g_TrackableArray[Trackable::kMaxTrackables] = {};
// Stays on the entry last given out; the next search starts there.
uint32_t g_TrackableCursor = 0;
uint32_t g_TrackableGeneration = 0;

// The result can be as high as 65535, so callers compare it with kMaxTrackables before they index
// the table.
uint32_t TrackableIndexOf(TrackableHandle handle)
{
    return handle & kTrackableIndexMask;
}

// Reports a reader's type check; true when the record may be read as the type.
bool CheckPeekPokeReadable(const PeekPokeData& data, uint32_t eType, const char* pszCondition)
{
    // Unset and no comment are tested before the wanted type so that each gets its own report
    // instead of the general mismatch.
    if (data.m_eType == PeekPokeData::kt_Unset) {
        QelAssertFailed(__FILE__, __LINE__, "kt_Unset != m_eType && \"PeekPokePanic: Attempting to read unset data.\"");
        return false;
    }
    if (data.m_eType == PeekPokeData::kt_NoComment) {
        QelAssertFailed(__FILE__, __LINE__,
                        "kt_NoComment != m_eType && \"PeekPokePanic: 'No Comment' response has been ignored.\"");
        return false;
    }
    if (data.m_eType != eType) {
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        return false;
    }
    return true;
}

// Copies the bytes instead of converting the number, so T must be no larger than m_Scalar.
template <class T>
T PeekPokeScalar(const PeekPokeData& data)
{
    T value;
    QelMemcpy(&value, &data.m_Scalar, sizeof value);
    return value;
}

template <class T>
void SetPeekPokeScalar(PeekPokeData& data, T value, uint32_t eType)
{
    // A value narrower than the slot, such as the single byte of WriteBool, would otherwise leave
    // bytes of the previous value behind it.
    data.m_Scalar = 0;
    QelMemcpy(&data.m_Scalar, &value, sizeof value);
    data.m_eType = eType;
}

}  // namespace

Trackable::Trackable() : m_Handle(g_NullTrackable)
{
    uint32_t uIndex = g_TrackableCursor;
    uint32_t uGeneration = g_TrackableGeneration;
    // Counting the tries ends the search after one full round when the table is full. The cursor
    // and generation are stored only on success, so a failed search changes neither.
    for (uint32_t uTried = 0; uTried < kMaxTrackables; ++uTried) {
        if (!g_TrackableArray[uIndex]) {
            g_TrackableArray[uIndex] = this;
            g_TrackableCursor = uIndex;
            g_TrackableGeneration = uGeneration;
            m_Handle = uIndex | (uGeneration << 16);
            return;
        }
        // With the cursor at 2299, generation 3 and that entry taken, the search goes on at index
        // 0 with generation 4, giving handle 0x40000 if it is free. The mask brings 255 back to 0
        // and keeps the generation out of the extra byte.
        if (++uIndex == kMaxTrackables) {
            uIndex = 0;
            uGeneration = (uGeneration + 1) & 0xFF;
        }
    }
    // Every entry holds a live entity: none may be given to a second one.
    QelAssertFailed(__FILE__, __LINE__, "g_Array[g_Index] == 0");
}

Trackable::~Trackable()
{
    if (m_Handle == g_NullTrackable) return;  // never had an entry
    const uint32_t uIndex = TrackableIndexOf(m_Handle);
    // The pointer is compared so that an entry now held by another entity is not emptied.
    if (uIndex < kMaxTrackables && g_TrackableArray[uIndex] == this) {
        g_TrackableArray[uIndex] = nullptr;
        return;
    }
    QelAssertFailed(__FILE__, __LINE__, "g_Array[uIndex] == this");
}

// Entities keep their m_Handle here, so one that outlives the call no longer matches its entry and
// is reported when it is destroyed.
void Trackable::ClearRegistry()
{
    for (Trackable*& pEntry : g_TrackableArray) pEntry = nullptr;
    g_TrackableCursor = 0;
    g_TrackableGeneration = 0;
}

Trackable* Trackable::Find(TrackableHandle handle)
{
    const uint32_t uIndex = TrackableIndexOf(handle);
    if (uIndex >= kMaxTrackables) return nullptr;
    Trackable* pEntity = g_TrackableArray[uIndex];
    // The exclusive or leaves the differing bits. For a stored 0x20005, asking with 0x07020005
    // differs only in the extra byte and succeeds, while 0x10005 leaves 0x30000 and gives null.
    if (!pEntity || ((pEntity->m_Handle ^ handle) & kTrackableIdMask) != 0) return nullptr;
    return pEntity;
}

bool Trackable::Peek(TrackableHandle handle, uint32_t uFourCC, PeekPokeData& data)
{
    // A record may be used for several queries. An old complete flag would pass for an answer, and
    // an old type would make the handler return at once.
    data.m_uFlags &= ~(PeekPokeData::kFlag_Complete | PeekPokeData::kFlag_NoComment);
    data.m_eType = PeekPokeData::kt_Unset;
    Trackable* pTR = Find(handle);
    if (!pTR) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pTR != NULL && \"PeekPokePanic: Attempting to peek an invalid trackablehandle!\"");
        return false;
    }
    pTR->Peek(uFourCC, data, static_cast<uint8_t>(handle >> 24));
    if (!data.IsComplete()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "m_bComplete && \"PeekPokePanic: Peek failed (Trackable didn't recognise FourCC)\"");
        return false;
    }
    // AnswerNoComment sets the complete flag too, so such an answer passes the test above and is
    // sorted out here. The type set below lets a later reader report it as ignored.
    if (data.IsNoComment()) {
        data.m_eType = PeekPokeData::kt_NoComment;
        return false;
    }
    return true;
}

bool Trackable::Poke(PeekPokeData& data, TrackableHandle handle, uint32_t uFourCC)
{
    // The type and value are left alone because they are the caller's input to the handler.
    data.m_uFlags &= ~PeekPokeData::kFlag_Complete;
    Trackable* pTR = Find(handle);
    if (!pTR) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pTR != NULL && \"PeekPokePanic: Attempting to poke an invalid trackablehandle!\"");
        return false;
    }
    pTR->Poke(uFourCC, data, static_cast<uint8_t>(handle >> 24));
    if (!data.IsComplete())
        QelAssertFailed(__FILE__, __LINE__,
                        "m_bComplete && \"PeekPokePanic: Poke failed (Trackable didn't recognise FourCC)\"");
    return !data.IsNoComment();
}

XVector3f Trackable::ReadVector3(PeekPokeData& data)
{
    // Inside a poke handler, reading the value is what marks the code as recognised: the static
    // Poke tests this flag afterwards.
    MarkComplete(data);
    return data.m_Vector3;
}

XVector2f Trackable::ReadVector2(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_Vector2,
                  "kt_Vector2 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    return data.m_Vector2;
}

float Trackable::ReadFloat32(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_Float32,
                  "kt_Float32 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    // The stored bits are taken as they are: 1.0f lies in the slot as 0x3F800000.
    return PeekPokeScalar<float>(data);
}

int32_t Trackable::ReadInt32(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_Int32,
                  "kt_Int32 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    return PeekPokeScalar<int32_t>(data);
}

uint32_t Trackable::ReadUint32(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_Uint32,
                  "kt_Uint32 == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    return data.m_Scalar;
}

bool Trackable::ReadBool(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_Bool,
                  "kt_Bool == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    // Only the low byte counts; on a little-endian machine it is the one WriteBool fills.
    return (data.m_Scalar & 0xFF) != 0;
}

TrackableHandle Trackable::ReadTrackableHandle(PeekPokeData& data)
{
    CheckPeekPokeReadable(data, PeekPokeData::kt_TrackableHandle,
                  "kt_TrackableHandle == m_eType && \"PeekPokePanic: Attempting to read incorrectly formatted data.\"");
    MarkComplete(data);
    return data.m_Handle;
}

void Trackable::WriteVector3(PeekPokeData& data, const XVector3f& value)
{
    data.m_Vector3 = value;
    data.m_eType = PeekPokeData::kt_Vector3;
}

void Trackable::WriteVector2(PeekPokeData& data, const XVector2f& value)
{
    data.m_Vector2 = value;
    data.m_eType = PeekPokeData::kt_Vector2;
}

void Trackable::WriteFloat32(PeekPokeData& data, float value)
{
    SetPeekPokeScalar(data, value, PeekPokeData::kt_Float32);
}

void Trackable::WriteInt32(PeekPokeData& data, int32_t value)
{
    SetPeekPokeScalar(data, value, PeekPokeData::kt_Int32);
}

void Trackable::WriteUint32(PeekPokeData& data, uint32_t value)
{
    SetPeekPokeScalar(data, value, PeekPokeData::kt_Uint32);
}

void Trackable::WriteBool(PeekPokeData& data, bool value)
{
    // The conversion to uint8_t fixes the stored size at one byte, holding 0 or 1.
    SetPeekPokeScalar(data, static_cast<uint8_t>(value ? 1 : 0), PeekPokeData::kt_Bool);
}

void Trackable::WriteTrackableHandle(PeekPokeData& data, TrackableHandle value)
{
    // Handles have their own slot and type, so reading one back with ReadUint32 is reported as a
    // mismatch.
    data.m_Handle = value;
    data.m_eType = PeekPokeData::kt_TrackableHandle;
}

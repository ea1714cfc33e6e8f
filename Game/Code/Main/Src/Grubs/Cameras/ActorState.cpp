/*
 * Answers and takes the actor record's values by four-character code, using one table for single
 * flag bits and one for typed fields at byte offsets. Peek and Poke search the flag table first
 * and the field table second; a code found in neither touches nothing. Poked orders wait in the
 * record until a Take function hands the value over and puts the field back to its empty value, so
 * an order is acted on once. Names are held as dictionary ids and turn into text when they are
 * taken.
 */
#include "Grubs/Cameras/ActorState.h"

#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/Trackable.h"

namespace {

// Selects the Trackable read or write call for a field and the C++ type its bytes are accessed as.
enum class ActorField : uint8_t
{
    Uint32,
    Int32,
    Float,
    Handle,
    // Three consecutive floats in x, y, z order, converted to and from XVector3f.
    Point,
};

struct ActorCode
{
    uint32_t uFourCC;
    ActorField eField;
    size_t uOffset;
};

// The kind is not checked against the member's type, so a new row must pair them by hand; Point
// needs a float[3] member.
#define ACTOR_CODE(code, kind, member) {MakeFourCC(code), ActorField::kind, offsetof(ActorState, member)}

// The value codes in the record's order. "Spee" and "FVSp" share the speech field.
constexpr ActorCode kActorCodes[] = {
    ACTOR_CODE("Unit", Uint32, m_uUnit),          ACTOR_CODE("Team", Uint32, m_uTeam),
    ACTOR_CODE("Type", Uint32, m_uType),          ACTOR_CODE("Focu", Handle, m_Focus),
    ACTOR_CODE("Gest", Handle, m_Gesture),        ACTOR_CODE("Name", Uint32, m_uName),
    ACTOR_CODE("Spee", Uint32, m_uSpeech),        ACTOR_CODE("FVSp", Uint32, m_uSpeech),
    ACTOR_CODE("Reso", Uint32, m_uResource),      ACTOR_CODE("Part", Uint32, m_uParticle),
    ACTOR_CODE("Atta", Uint32, m_uAttachment),    ACTOR_CODE("Emot", Uint32, m_uEmote),
    ACTOR_CODE("Anim", Uint32, m_uAnimation),     ACTOR_CODE("VLoo", Point, m_LookPoint),
    ACTOR_CODE("VGes", Point, m_GesturePoint),    ACTOR_CODE("LDir", Point, m_LookDirection),
    ACTOR_CODE("Stop", Float, m_fStopTime),       ACTOR_CODE("PBln", Float, m_fBlendRate),
    ACTOR_CODE("IZon", Float, m_fEyeZone),        ACTOR_CODE("Coyn", Float, m_fCoyness),
    ACTOR_CODE("Neck", Float, m_fNeck),           ACTOR_CODE("NBln", Float, m_fNeckBlend),
    ACTOR_CODE("Alli", Uint32, m_uAlliance),      ACTOR_CODE("Heal", Uint32, m_uHealth),
    ACTOR_CODE("Flag", Uint32, m_uFlags),         ACTOR_CODE("Scen", Int32, m_nScene),
};

#undef ACTOR_CODE

struct ActorFlagCode
{
    uint32_t uFourCC;
    uint32_t uBit;
};

// kFlag_OnScreen and kFlag_FullVolume have no row here, so a peek sees them through "Flag", which
// returns the whole word.
constexpr ActorFlagCode kActorFlagCodes[] = {
    {MakeFourCC("Blin"), ActorState::kFlag_Blink},      {MakeFourCC("Targ"), ActorState::kFlag_Targeted},
    {MakeFourCC("Sick"), ActorState::kFlag_Sick},       {MakeFourCC("Hurt"), ActorState::kFlag_Hurt},
    {MakeFourCC("Thre"), ActorState::kFlag_Threatened}, {MakeFourCC("Trin"), ActorState::kFlag_Trinket},
    {MakeFourCC("KOut"), ActorState::kFlag_KnockedOut}, {MakeFourCC("Trn1"), ActorState::kFlag_Trinket1},
    {MakeFourCC("Trn2"), ActorState::kFlag_Trinket2},   {MakeFourCC("Slee"), ActorState::kFlag_Sleeping},
};

const ActorCode* FindActorCode(uint32_t uFourCC)
{
    for (const ActorCode& code : kActorCodes)
        if (code.uFourCC == uFourCC) return &code;
    return nullptr;
}

const ActorFlagCode* FindActorFlagCode(uint32_t uFourCC)
{
    for (const ActorFlagCode& code : kActorFlagCodes)
        if (code.uFourCC == uFourCC) return &code;
    return nullptr;
}

// The offset must come from a kActorCodes row whose kind matches T, because the cast itself checks
// neither type nor range.
template <class T>
T* ActorFieldAt(ActorState& state, size_t uOffset)
{
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&state) + uOffset);
}

template <class T>
const T* ActorFieldAt(const ActorState& state, size_t uOffset)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(&state) + uOffset);
}

// Takes the id by reference so that it can look up the text first and then empty the field. An id
// of kNone reaches the dictionary as -1.
XString TakeActorText(uint32_t& uField)
{
    XString text;
    Dictionary::GetString(static_cast<int32_t>(uField), text);
    uField = ActorState::kNone;
    return text;
}

}  // namespace

void ActorState::Reset()
{
    m_uUnit = m_uTeam = kNone;
    m_uType = kType_None;
    m_Focus = m_Gesture = m_SpareHandle = g_NullTrackable;
    m_uName = m_uSpeech = m_uResource = m_uParticle = m_uAttachment = m_uEmote = m_uAnimation = kNone;
    // The default (0, 0, 1) has length 1, so the look direction is a usable unit vector before
    // anything is poked.
    for (float* pPoint : {m_LookPoint, m_GesturePoint, m_LookDirection}) {
        pPoint[0] = 0.0f;
        pPoint[1] = 0.0f;
        pPoint[2] = 1.0f;
    }
    m_fStopTime = 0.0f;
    m_fBlendRate = 0.3f;
    m_fEyeZone = 0.0f;
    m_fCoyness = 0.0f;
    m_fNeck = 2.0f;
    m_fNeckBlend = 6.0f;
    m_uAlliance = 0;
    m_uHealth = kNone;
    m_uSpare = kNone;
    // Assigns the whole word, which also drops every other flag left from earlier use.
    m_uFlags = kFlag_Blink;
    m_nScene = -1;
}

bool ActorState::Peek(uint32_t uFourCC, PeekPokeData& data) const
{
    if (const ActorFlagCode* pFlag = FindActorFlagCode(uFourCC)) {
        Trackable::WriteBool(data, HasFlag(pFlag->uBit));
    } else if (const ActorCode* pCode = FindActorCode(uFourCC)) {
        switch (pCode->eField) {
        case ActorField::Uint32: Trackable::WriteUint32(data, *ActorFieldAt<uint32_t>(*this, pCode->uOffset)); break;
        case ActorField::Int32: Trackable::WriteInt32(data, *ActorFieldAt<int32_t>(*this, pCode->uOffset)); break;
        case ActorField::Float: Trackable::WriteFloat32(data, *ActorFieldAt<float>(*this, pCode->uOffset)); break;
        case ActorField::Handle:
            Trackable::WriteTrackableHandle(data, *ActorFieldAt<TrackableHandle>(*this, pCode->uOffset));
            break;
        case ActorField::Point: {
            const float* pPoint = ActorFieldAt<float>(*this, pCode->uOffset);
            Trackable::WriteVector3(data, XVector3f{pPoint[0], pPoint[1], pPoint[2]});
            break;
        }
        }
    } else {
        // Leaves before MarkComplete, so an unknown code stays open and the caller can try to
        // answer it elsewhere.
        return false;
    }
    Trackable::MarkComplete(data);
    return true;
}

bool ActorState::Poke(uint32_t uFourCC, PeekPokeData& data)
{
    // A flag code changes its own bit and leaves the others, while poking "Flag" further down
    // replaces all bits at once.
    if (const ActorFlagCode* pFlag = FindActorFlagCode(uFourCC)) {
        SetFlag(pFlag->uBit, Trackable::ReadBool(data));
        return true;
    }
    const ActorCode* pCode = FindActorCode(uFourCC);
    if (!pCode) return false;
    switch (pCode->eField) {
    case ActorField::Uint32: *ActorFieldAt<uint32_t>(*this, pCode->uOffset) = Trackable::ReadUint32(data); break;
    case ActorField::Int32: *ActorFieldAt<int32_t>(*this, pCode->uOffset) = Trackable::ReadInt32(data); break;
    case ActorField::Float: *ActorFieldAt<float>(*this, pCode->uOffset) = Trackable::ReadFloat32(data); break;
    case ActorField::Handle:
        *ActorFieldAt<TrackableHandle>(*this, pCode->uOffset) = Trackable::ReadTrackableHandle(data);
        break;
    case ActorField::Point: {
        const XVector3f point = Trackable::ReadVector3(data);
        float* pPoint = ActorFieldAt<float>(*this, pCode->uOffset);
        pPoint[0] = point.x;
        pPoint[1] = point.y;
        pPoint[2] = point.z;
        break;
    }
    }
    // Both speech codes store into m_uSpeech, so this bit remembers which came last: "FVSp"
    // followed by "Spee" keeps the second id with full volume off.
    if (uFourCC == MakeFourCC("FVSp")) SetFlag(kFlag_FullVolume, true);
    if (uFourCC == MakeFourCC("Spee")) SetFlag(kFlag_FullVolume, false);
    // Any scene poke ends the threatened state, whatever slot it carries, -1 included.
    if (uFourCC == MakeFourCC("Scen")) SetFlag(kFlag_Threatened, false);
    return true;
}

float ActorState::TakeStopTime()
{
    const float fStop = m_fStopTime;
    m_fStopTime = 0.0f;
    return fStop;
}

// Returns kNone when no health has been poked since the last take.
uint32_t ActorState::TakeHealth()
{
    const uint32_t uHealth = m_uHealth;
    m_uHealth = kNone;
    return uHealth;
}

// Consumes kFlag_Trinket alone; kFlag_Trinket1 and kFlag_Trinket2 keep their values.
bool ActorState::TakeTrinket()
{
    const bool bTrinket = HasFlag(kFlag_Trinket);
    SetFlag(kFlag_Trinket, false);
    return bTrinket;
}

// g_NullTrackable means that no order is pending. A poked g_ClearTrackable is returned like any
// other handle, and the caller has to recognise it as the order to drop its target.
TrackableHandle ActorState::TakeFocus()
{
    const TrackableHandle focus = m_Focus;
    m_Focus = g_NullTrackable;
    return focus;
}

TrackableHandle ActorState::TakeGesture()
{
    const TrackableHandle gesture = m_Gesture;
    m_Gesture = g_NullTrackable;
    return gesture;
}

// Leaves kFlag_FullVolume as it is, so the volume of the taken line can still be read afterwards.
XString ActorState::TakeSpeech()
{
    return TakeActorText(m_uSpeech);
}

XString ActorState::TakeResource()
{
    return TakeActorText(m_uResource);
}

XString ActorState::TakeAttachment()
{
    return TakeActorText(m_uAttachment);
}

XString ActorState::TakeEmote()
{
    return TakeActorText(m_uEmote);
}

XString ActorState::TakeAnimation()
{
    return TakeActorText(m_uAnimation);
}

/*
 * Turns typed option calls into reads and writes of text keys in a shared configuration tree. Each
 * SCHEME_OPTION line makes a getter and a setter, which go through ReadOption and WriteOption and
 * so through the mapping table picked by the option's index; a few plain numbers, flags and the
 * name bypass the tables. Setters ask CheckEditable before they touch the tree. The tree pointer
 * changes only in SetDatum, which keeps the node pool's reference count in step with it.
 */
#include "Grubs/Match/Scheme.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

using QelScript::Datum;

namespace {

// A failed read of a scheme key: the value then stays at what the caller preset.
void CheckSchemeRead(HRESULT Result)
{
    QELASSERT(((HRESULT)(Result) >= 0));
}

}  // namespace

Scheme::Scheme() : m_Source(kSource_Copy), m_NameKey(0), m_ID(kInvalidID) {}

Scheme::Scheme(const QelPlatform::Gamer& pOwner, Datum* pDatum, int32_t Source, uint32_t NameKey, int32_t ID)
    : m_Owner(pOwner), m_Source(Source), m_NameKey(NameKey), m_ID(ID)
{
    // Set here and not in the initialiser list, so that SetDatum sees the null pointer from before
    // and takes the pool reference.
    SetDatum(pDatum);
}

Scheme::Scheme(const Scheme& other)
    : m_Owner(other.m_Owner), m_Source(other.m_Source), m_NameKey(other.m_NameKey), m_ID(other.m_ID)
{
    SetDatum(other.m_pDatum);
}

// The source is left alone, so a scheme assigned from a list entry keeps its own editability.
// Erasing from a vector shifts the later elements with this operator too: each slot keeps its
// source, which is right only while the shifted elements share one source.
Scheme& Scheme::operator=(const Scheme& other)
{
    if (!other.m_pDatum) {
        Reset();
        return *this;
    }
    m_Owner = other.m_Owner;
    SetDatum(other.m_pDatum);
    m_NameKey = other.m_NameKey;
    m_ID = other.m_ID;
    return *this;
}

Scheme::~Scheme()
{
    // Must go through SetDatum: the smart pointer's own destructor would drop the node but leave
    // the pool reference taken in SetDatum outstanding.
    SetDatum(nullptr);
    m_Owner = nullptr;
}

void Scheme::Reset()
{
    SetDatum(nullptr);
    m_NameKey = 0;
    m_ID = kInvalidID;
}

// The pool is counted once per scheme that holds a tree, not once per tree. Null to tree A adds a
// reference, A to B changes nothing, B to null releases it; null to null does nothing.
void Scheme::SetDatum(Datum* pDatum)
{
    const bool bHeld = m_pDatum != nullptr;
    if (pDatum && !bHeld) Datum::AddPoolRef();
    m_pDatum = pDatum;
    // The pool reference goes after the last node this scheme held.
    if (!pDatum && bHeld) Datum::ReleasePoolRef();
}

Datum* Scheme::FindDatum(const char* pszPath) const
{
    return m_pDatum ? m_pDatum->FindPath(pszPath) : nullptr;
}

// ---- Reading and writing ------------------------------------------------------------------------

XString Scheme::ReadWord(const Datum* pNode, const char* pszKey)
{
    XString word;
    CheckSchemeRead(QelScript::ToString(pszKey, pNode, word));
    word.MakeLower();
    return word;
}

// NoDatum answers only for a scheme without a tree. With a tree, a failed read passes an empty
// word to the table, and the table decides the result.
template <eSchemeValue Index>
SchemeValueType<Index> Scheme::ReadOption(const char* pszKey, SchemeValueType<Index> NoDatum) const
{
    if (!m_pDatum) return NoDatum;
    return SchemeValueMapping::GetMapping<Index>().FindByName(ReadWord(m_pDatum, pszKey).CStr());
}

template <eSchemeValue Index>
void Scheme::WriteOption(Datum* pNode, const char* pszKey, SchemeValueType<Index> Value)
{
    // A value the option does not allow is reported by the table, and the stored word stays: an
    // emptied key would be saved that way and read back as zero.
    const char* pszWord = SchemeValueMapping::GetMapping<Index>().FindWord(Value);
    if (pszWord) QelScript::SetText(pszKey, pNode, pszWord);
}

// The preset comes back both without a tree and after a failed read, but only the failed read is
// reported.
uint8_t Scheme::ReadByte(const char* pszKey, uint8_t Preset) const
{
    uint8_t uValue = Preset;
    if (m_pDatum) CheckSchemeRead(QelScript::ToNumber(pszKey, m_pDatum, uValue));
    return uValue;
}

// Being editable implies having a tree, so setters may use m_pDatum without a null test once this
// returns true. The edit shows through every handle on the same tree; work on a clone to keep it
// private.
bool Scheme::CheckEditable() const
{
    QELASSERT(IsEditable() && "Attempt to edit non-editable scheme");
    return IsEditable();
}

// ---- Options ------------------------------------------------------------------------------------

#define SCHEME_OPTION(Type, Option, Index, NoDatum)                                  \
    Type Scheme::Get##Option() const { return ReadOption<Index>(#Option, NoDatum); } \
    void Scheme::Set##Option(Type Value)                                             \
    {                                                                                \
        if (CheckEditable()) WriteOption<Index>(m_pDatum, #Option, Value);           \
    }

// The last argument is the answer without a tree. GetTurnTime gives 60 there, yet a tree that
// lacks "TurnTime" gives the table's answer for an empty word, not 60. The option name doubles as
// the key in the file, so renaming an option here changes the file format. Several on/off options
// share the kSchemeValue_OnOff table.
SCHEME_OPTION(eRoundType, GameType, kSchemeValue_GameType, kRoundTypeMax)
SCHEME_OPTION(uint8_t, MineFuse, kSchemeValue_MineFuse, 0)
SCHEME_OPTION(bool, AvailableInCrewGames, kSchemeValue_OnOff, false)
SCHEME_OPTION(bool, Replays, kSchemeValue_OnOff, false)
SCHEME_OPTION(bool, ArtilleryMode, kSchemeValue_OnOff, false)
SCHEME_OPTION(bool, ShowRoundTime, kSchemeValue_OnOff, false)
SCHEME_OPTION(uint8_t, NumRopeSwings, kSchemeValue_NumRopeSwings, 1)
SCHEME_OPTION(uint8_t, NumTeleportGunSwings, kSchemeValue_NumTeleportGunSwings, 1)
SCHEME_OPTION(float, WaterRiseRate, kSchemeValue_WaterRiseRate, 0.0f)
SCHEME_OPTION(eSuddenDeathType, SuddenDeathType, kSchemeValue_SuddenDeathType, kSuddenDeath_None)
SCHEME_OPTION(uint8_t, HealthInCrate, kSchemeValue_HealthInCrate, 0)
SCHEME_OPTION(uint8_t, Mines, kSchemeValue_Mines, 0)
SCHEME_OPTION(uint8_t, Barrels, kSchemeValue_Barrels, 0)
SCHEME_OPTION(uint8_t, Magnets, kSchemeValue_Magnets, 0)
SCHEME_OPTION(uint8_t, SentryGuns, kSchemeValue_SentryGuns, 0)
SCHEME_OPTION(bool, DynamicWater, kSchemeValue_DynamicWater, false)
SCHEME_OPTION(uint8_t, PhysicsObjects, kSchemeValue_PhysicsObjects, 0)
SCHEME_OPTION(uint32_t, GrubHealth, kSchemeValue_GrubHealth, 100)
SCHEME_OPTION(uint8_t, RetreatTime, kSchemeValue_RetreatTime, 0)
SCHEME_OPTION(uint8_t, CratesPerTurn, kSchemeValue_CratesPerTurn, 0)
SCHEME_OPTION(uint8_t, HealthCrateChance, kSchemeValue_HealthCrateChance, 0)
SCHEME_OPTION(uint8_t, WeaponCrateChance, kSchemeValue_WeaponCrateChance, 0)
SCHEME_OPTION(uint8_t, UtilityCrateChance, kSchemeValue_UtilityCrateChance, 0)
SCHEME_OPTION(uint8_t, CoinChance, kSchemeValue_CoinChance, 0)
SCHEME_OPTION(uint8_t, RoundsToWin, kSchemeValue_RoundsToWin, 1)
SCHEME_OPTION(uint8_t, RoundTime, kSchemeValue_RoundTime, 0)
SCHEME_OPTION(uint8_t, TurnTime, kSchemeValue_TurnTime, 60)
SCHEME_OPTION(bool, SelectGrub, kSchemeValue_SelectGrub, false)
SCHEME_OPTION(bool, TeleportIn, kSchemeValue_TeleportIn, false)
SCHEME_OPTION(bool, DudMines, kSchemeValue_DudMines, false)
SCHEME_OPTION(bool, FallDamage, kSchemeValue_FallDamage, false)
SCHEME_OPTION(bool, IndestructibleTerrain, kSchemeValue_IndestructibleTerrain, false)
SCHEME_OPTION(bool, RestrictedGirders, kSchemeValue_RestrictedGirders, false)

#undef SCHEME_OPTION

XString Scheme::GetName() const
{
    XString name;
    if (m_pDatum) CheckSchemeRead(QelScript::ToString("Name", m_pDatum, name));
    return name;
}

uint8_t Scheme::GetHotSeatTime() const
{
    return ReadByte("HotSeatTime", 0);
}

uint8_t Scheme::GetJetpackFuel() const
{
    return ReadByte("JetpackFuel", 1);
}

bool Scheme::IsDefault() const
{
    // The result of this read is not checked: a scheme without the key is simply not the default
    // one.
    uint32_t uDefault = 0;
    if (m_pDatum) QelScript::ToNumber("Default", m_pDatum, uDefault);
    return uDefault != 0;
}

bool Scheme::IsHidden() const
{
    if (!m_pDatum) return true;
    // Preset to 1, so that a failed read hides the scheme.
    uint32_t uHidden = 1;
    CheckSchemeRead(QelScript::ToNumber("Hidden", m_pDatum, uHidden));
    switch (uHidden) {
    case 0:
        return false;
    case 1:
    case 2:
        return true;
    default:
        QELASSERT(false && "invalid value");
        return true;
    }
}

uint8_t Scheme::GetRopeRetreatTime() const
{
    if (!m_pDatum) return 0;
    // Starts from the scheme-wide time, which stands unless the rope's own word can be read. That
    // read is not reported on failure, as a rope without the key is a normal case.
    uint8_t uRetreat = GetRetreatTime();
    const Datum* pRope = FindDatum("GrappleRope");
    XString word;
    if (pRope && XSUCCEEDED(QelScript::ToString("?retreat", pRope, word))) {
        word.MakeLower();
        uRetreat = SchemeValueMapping::GetMapping<kSchemeValue_RetreatTime>().FindByName(word.CStr());
    }
    return uRetreat;
}

float Scheme::GetFallDamageFactor() const
{
    // Needed before the option is asked: without a tree GetFallDamage answers false, which would
    // give 0.0.
    if (!m_pDatum) return 1.0f;
    return GetFallDamage() ? 1.0f : 0.0f;
}

void Scheme::SetName(const char* pszName)
{
    if (CheckEditable()) QelScript::SetText("Name", m_pDatum, pszName);
}

void Scheme::SetHotSeatTime(uint8_t Value)
{
    // No table limits this value, so anything from 0 to 255 is stored.
    if (CheckEditable()) QelScript::SetNumber("HotSeatTime", m_pDatum, uint32_t{Value});
}

void Scheme::SetJetpackFuel(uint8_t Value)
{
    if (CheckEditable()) QelScript::SetNumber("JetpackFuel", m_pDatum, uint32_t{Value});
}

void Scheme::SetRopeRetreatTime(uint8_t Value)
{
    if (!CheckEditable()) return;
    // Writes to the rope's node, not the root, so the scheme-wide "RetreatTime" stays as it was.
    if (Datum* pRope = FindDatum("GrappleRope")) WriteOption<kSchemeValue_RetreatTime>(pRope, "retreat", Value);
}

/*
 * Holds the description of one landscape to preview: the generator's options and the lists of
 * objects placed on it. The description is filled from the current round by SetFromMatchSpec,
 * element by element through the setters, or from bytes by Unpack; Pack writes the same bytes.
 * ForEachList fixes one order of the lists, and copying, comparing, clearing, sizing, packing and
 * unpacking all go through it. An object's properties lie in parallel lists under one index, so a
 * count setter sizes all lists of a kind together and must come before the element setters.
 */
#include "Grubs/Landscape/PreviewLandData.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

#include <bit>
#include <type_traits>

// One instance for the whole process. The methods here take no lock, so callers must not change it
// on one thread while another reads it.
PreviewLandData g_PreviewLandData;

// The check text of an index into a list, naming the list.
#define PREVIEW_LAND_INDEX(list) "Index < " #list ".GetTailSize()"

namespace {

using MatchSpecTypes::RoundLandscape;

// What a round holds of each kind: a peer's record must fit it.
constexpr uint32_t kPreviewMaxMines = decltype(RoundLandscape::MinePositions)::kCapacity;
// The limits are read off the round's own container types, so a changed capacity there moves the
// limit here without an edit.
constexpr uint32_t kPreviewMaxBarrels = decltype(RoundLandscape::BarrelPositions)::kCapacity;
constexpr uint32_t kPreviewMaxMagnets = decltype(RoundLandscape::MagnetPositions)::kCapacity;
constexpr uint32_t kPreviewMaxSentryGuns = decltype(RoundLandscape::SentryGunPositions)::kCapacity;
constexpr uint32_t kPreviewMaxPlugholes = decltype(RoundLandscape::PlugHolePositions)::kCapacity;
constexpr uint32_t kPreviewMaxPhysicsObjects = decltype(RoundLandscape::PhysicsObjects)::kCapacity;
constexpr uint32_t kPreviewMaxPhysicsLinks = decltype(RoundLandscape::PhysicsLinks)::kCapacity;
constexpr uint32_t kPreviewMaxWaterEmitters = decltype(RoundLandscape::WaterEmitters)::kCapacity;

// The packed size of one element.
template <class T>
constexpr uint32_t PackedLandElementSize()
{
    // A vector is packed as two four-byte floats, x then y, matching the Element overloads of the
    // writer and the reader.
    if constexpr (std::is_same_v<T, XVector2f>) {
        return 8;
    } else {
        // An element type of any other width stops the build here, before its packed size could
        // disagree with what the writer puts out.
        static_assert(sizeof(T) == 1 || sizeof(T) == 4);
        return sizeof(T);
    }
}

// The comparison is exact, with no tolerance. By the float rules 0 equals -0, and a NaN differs
// even from itself, so a record holding one is unequal to its own copy.
bool SamePlacedElement(const XVector2f& a, const XVector2f& b)
{
    return a.x == b.x && a.y == b.y;
}

// Serves the plain element types; for XVector2f the overload above is chosen, as a non-template
// wins over an equally good template.
template <class T>
bool SamePlacedElement(const T& a, const T& b)
{
    return a == b;
}

// Lengths are compared first, which keeps the index within both lists in the loop. Two empty lists
// are the same.
template <class T>
bool SamePlacedList(const XtsVector<T>& a, const XtsVector<T>& b)
{
    const uint32_t n = a.GetTailSize();
    if (n != b.GetTailSize()) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!SamePlacedElement(a.Begin()[i], b.Begin()[i])) return false;
    return true;
}

// The element, or null after reporting the index.
template <class T>
const T* FindPlacedElement(const XtsVector<T>& list, uint32_t Index, const char* pszCheck)
{
    // The index is unsigned, so a negative number passed by a caller arrives as a very large one
    // and fails this same test.
    if (Index < list.GetTailSize()) return list.Begin() + Index;
    QelAssertFailed(__FILE__, __LINE__, pszCheck);
    return nullptr;
}

// The fallback is an argument, so the caller works it out before the index is checked: LandData's
// getter runs on good indices too, and its answer is then dropped.
template <class T>
T ReadPlacedElement(const XtsVector<T>& list, uint32_t Index, T fallback, const char* pszCheck)
{
    const T* pElement = FindPlacedElement(list, Index, pszCheck);
    return pElement ? *pElement : fallback;
}

template <class T>
void WritePlacedElement(XtsVector<T>& list, uint32_t Index, const T& Value, const char* pszCheck)
{
    // GetWritable is reached after the bounds check alone; a bad index is reported and the list
    // stays as it was.
    if (FindPlacedElement(list, Index, pszCheck)) list.GetWritable(Index) = Value;
}

template <class... T>
void SizePlacedLists(uint32_t n, XtsVector<T>&... lists)
{
    ((lists.RemoveAll(), lists.SetSize(n)), ...);
}

// Accepts 0 to kQuantity_Num - 1. Anything else is reported, and the caller decides what to keep.
bool IsQuantityLevel(uint32_t eValue)
{
    if (eValue < LandData::kQuantity_Num) return true;
    QelAssertFailed(__FILE__, __LINE__, "eValue<LandData::kQuantity_Num && \"Value out of bounds\"");
    return false;
}

// Guards the subscript into m_PlacedGrubPositions, an array with one list per team, so it has to
// run before that array is touched.
bool IsPlacedTeam(uint32_t Team)
{
    if (Team < kMaxTeamsPerRound) return true;
    QelAssertFailed(__FILE__, __LINE__, "Team < kMaxTeamsPerRound");
    return false;
}

// Little-endian, field by field.
class PackedLandWriter
{
public:
    // The writer does no bounds check: the buffer must hold as many bytes as GetPackedSize
    // answers.
    explicit PackedLandWriter(uint8_t* p) : m_p(p) {}

    void U8(uint8_t v) { *m_p++ = v; }
    void U32(uint32_t v)
    {
        // The lowest byte goes first: 0x12345678 is written as 78 56 34 12, whatever the byte
        // order of the machine.
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Element(const XVector2f& v)
    {
        Element(v.x);
        Element(v.y);
    }
    // The bit pattern is written rather than a converted number, so every float, including -0 and
    // NaN, comes back with the same bits.
    void Element(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Element(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Element(uint8_t v) { U8(v); }
    // Written as exactly 1 or 0, so equal flags give equal bytes.
    void Element(bool v) { U8(v ? 1 : 0); }

    template <class T>
    void List(const XtsVector<T>& list)
    {
        // The count goes before the elements, even when it is 0, because the reader has no other
        // way to tell where a list ends.
        U32(list.GetTailSize());
        for (const T* p = list.Begin(); p != list.End(); ++p) Element(*p);
    }

private:
    uint8_t* m_p;
};

// Reads what is there and remembers a shortfall; after one, every read gives zeros.
class PackedLandReader
{
public:
    // Keeps the pointer without copying the bytes, so the caller's buffer must stay in place while
    // the reader is used.
    PackedLandReader(const uint8_t* p, uint32_t length) : m_p(p), m_left(length) {}

    bool Ok() const { return m_bOk; }
    uint32_t Left() const { return m_left; }

    uint8_t U8()
    {
        if (!Take(1)) return 0;
        // Take has already moved the pointer past the byte, so the byte lies just behind it.
        return m_p[-1];
    }
    uint32_t U32()
    {
        if (!Take(4)) return 0;
        const uint8_t* p = m_p - 4;
        // The top byte is widened to unsigned before the shift: as a plain int, a byte of 0x80 or
        // more would be shifted into the sign bit.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    // Any byte other than 0 counts as true, so a flag sent as 2 is packed again as 1.
    bool Flag() { return U8() != 0; }
    void Element(XVector2f& v)
    {
        Element(v.x);
        Element(v.y);
    }
    void Element(float& v) { v = std::bit_cast<float>(U32()); }
    void Element(int32_t& v) { v = static_cast<int32_t>(U32()); }
    void Element(uint8_t& v) { v = U8(); }
    void Element(bool& v) { v = Flag(); }

    // A count the bytes left cannot hold fails before anything is allocated.
    template <class T>
    void List(XtsVector<T>& list)
    {
        const uint32_t n = U32();
        // Dividing the bytes left avoids the overflow that multiplying the count could cause:
        // 0x20000000 vectors of 8 bytes would wrap to 0 in 32 bits and pass. With 20 bytes left,
        // 20 / 8 allows at most 2 vectors.
        if (!m_bOk || n > m_left / PackedLandElementSize<T>()) {
            m_bOk = false;
            return;
        }
        // The list takes its full length first and the elements are read straight into it. The
        // check above has made sure that the bytes for all of them are there.
        T* p = list.SetSize(n);
        for (uint32_t i = 0; i < n; ++i) Element(p[i]);
    }

private:
    bool Take(uint32_t n)
    {
        // The failure sticks: once m_bOk is false, later reads fail even if they ask for fewer
        // bytes than are left. The position does not move on a failed read.
        if (!m_bOk || m_left < n) {
            m_bOk = false;
            return false;
        }
        m_p += n;
        m_left -= n;
        return true;
    }

    const uint8_t* m_p;
    uint32_t m_left;
    bool m_bOk = true;
};

// Checks that parallel lists are all n long, stopping at the first that is not.
template <class... T>
bool PlacedListsHaveCount(uint32_t n, const XtsVector<T>&... lists)
{
    return ((lists.GetTailSize() == n) && ...);
}

// Every element names one of count objects.
bool PlacedObjectsExist(const XtsVector<int32_t>& indices, uint32_t count)
{
    // Valid indices run from 0 to count - 1. An empty list passes with any count, while a count of
    // 0 refuses any element at all.
    for (const int32_t* p = indices.Begin(); p != indices.End(); ++p)
        if (*p < 0 || static_cast<uint32_t>(*p) >= count) return false;
    return true;
}

}  // namespace

// Calls f once per list, passing the same list of each record given: one argument for clearing or
// packing, a pair for copying or comparing. The order of the calls is the order of the lists in
// the packed form, so moving a line changes that format for both Pack and Unpack. A new list
// belongs here, or it is left out of copies, comparisons, clearing and packing alike.
template <class F, class... R>
void PreviewLandData::ForEachList(F&& f, R&... r)
{
    f(r.m_PlacedMinePositions...);
    f(r.m_PlacedSentryGunPositions...);
    f(r.m_PlacedSentryGunFacings...);
    f(r.m_PlacedSentryGunAlliances...);
    // Each team's list is a call of its own, so the packed form has one count per team, including
    // teams with no positions.
    for (uint32_t team = 0; team < kMaxTeamsPerRound; ++team) f(r.m_PlacedGrubPositions[team]...);
    f(r.m_PlacedMagnetPositions...);
    f(r.m_PlacedMagnetPolarities...);
    f(r.m_PlacedBarrelPositions...);
    f(r.m_PlacedPlugholePositions...);
    f(r.m_PlacedPhysicsObjectPositions...);
    f(r.m_PlacedPhysicsObjectMeshIndices...);
    f(r.m_PlacedPhysicsObjectRotations...);
    f(r.m_PlacedPhysicsObjectAllowRotations...);
    f(r.m_PlacedPhysicsObjectIsAnchors...);
    f(r.m_PlacedPhysicsObjectIsVisible...);
    f(r.m_PlacedPhysicsObjectMoments...);
    f(r.m_PlacedPhysicsObjectAnchorTorques...);
    f(r.m_PlacedPhysicsObjectAnchorFlipIntervals...);
    f(r.m_PlacedPhysicsObjectAnchorFlipAngles...);
    f(r.m_PlacedPhysicsObjectMaxMotorSpeeds...);
    f(r.m_PlacedPhysicsLinkObject1...);
    f(r.m_PlacedPhysicsLinkObject2...);
    f(r.m_PlacedPhysicsLinkOffset1...);
    f(r.m_PlacedPhysicsLinkOffset2...);
    f(r.m_PlacedPhysicsLinkMinLength...);
    f(r.m_PlacedPhysicsLinkMaxLength...);
    f(r.m_PlacedPhysicsLinkSmallTension...);
    f(r.m_PlacedPhysicsLinkBigTension...);
    f(r.m_PlacedWaterEmitterObject...);
    f(r.m_PlacedWaterEmitterSpread...);
    f(r.m_PlacedWaterEmitterRate...);
    f(r.m_PlacedWaterEmitterPosition...);
    f(r.m_PlacedWaterEmitterVelocity...);
}

// ---- Copy and comparison -----------------------------------------------------------------------

PreviewLandData& PreviewLandData::operator=(const PreviewLandData& other)
{
    // Assigning a record to itself returns early. Otherwise the options and lists are copied, but
    // m_bHasPlacedObjects, m_Width and m_Height keep the values they have in this object; a caller
    // that needs the flag too must set it afterwards, as Unpack does.
    if (this == &other) return *this;
    m_Seed = other.m_Seed;
    m_LandType = other.m_LandType;
    m_ThemeHash = other.m_ThemeHash;
    m_bFortMatch = other.m_bFortMatch;
    m_OptionFlag1 = other.m_OptionFlag1;
    m_OptionFlag2 = other.m_OptionFlag2;
    m_OptionFlag3 = other.m_OptionFlag3;
    m_bCavern = other.m_bCavern;
    m_MineQuantity = other.m_MineQuantity;
    m_BarrelQuantity = other.m_BarrelQuantity;
    m_PhysicsObjectQuantity = other.m_PhysicsObjectQuantity;
    m_MagnetQuantity = other.m_MagnetQuantity;
    m_bHasWater = other.m_bHasWater;
    m_MaskVariant = other.m_MaskVariant;
    m_bKeepLandscape = other.m_bKeepLandscape;
    // Both records are walked together, so each list is assigned from its namesake.
    ForEachList([](auto& mine, const auto& theirs) { mine = theirs; }, *this, other);
    return *this;
}

bool PreviewLandData::operator==(const PreviewLandData& other) const
{
    // The flag decides whether the lists count. When it is false on both sides, two records can be
    // equal although their lists differ; when it is true, all lists must match as well. The size
    // m_Width by m_Height takes no part.
    if (m_bHasPlacedObjects != other.m_bHasPlacedObjects) return false;
    if (m_bHasPlacedObjects) {
        bool bSame = true;
        // The walk cannot be stopped from inside, so bSame is tested first: after one mismatch the
        // remaining calls skip the element comparison.
        ForEachList([&bSame](const auto& mine, const auto& theirs) { bSame = bSame && SamePlacedList(mine, theirs); },
                    *this, other);
        if (!bSame) return false;
    }
    // The single values are compared after the lists, and all of them must match whether or not
    // objects are placed.
    return m_Seed == other.m_Seed && m_LandType == other.m_LandType && m_ThemeHash == other.m_ThemeHash &&
           m_bFortMatch == other.m_bFortMatch && m_OptionFlag1 == other.m_OptionFlag1 &&
           m_OptionFlag2 == other.m_OptionFlag2 && m_OptionFlag3 == other.m_OptionFlag3 &&
           m_bCavern == other.m_bCavern && m_MineQuantity == other.m_MineQuantity &&
           m_BarrelQuantity == other.m_BarrelQuantity && m_PhysicsObjectQuantity == other.m_PhysicsObjectQuantity &&
           m_MagnetQuantity == other.m_MagnetQuantity && m_bHasWater == other.m_bHasWater &&
           m_MaskVariant == other.m_MaskVariant && m_bKeepLandscape == other.m_bKeepLandscape;
}

// ---- Getters -----------------------------------------------------------------------------------

XVector2f PreviewLandData::GetMinePosition(uint32_t Index) const
{
    // The pattern of all the element getters: the stored value for a good index, otherwise a
    // report and LandData's own answer. With 3 mines, indices 0 to 2 read the list and index 3
    // falls back.
    return ReadPlacedElement(m_PlacedMinePositions, Index, LandData::GetMinePosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedMinePositions));
}

XVector2f PreviewLandData::GetSentryGunPosition(uint32_t Index) const
{
    // The same index reads a gun's position, facing and alliance, each from its own list.
    return ReadPlacedElement(m_PlacedSentryGunPositions, Index, LandData::GetSentryGunPosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedSentryGunPositions));
}

int32_t PreviewLandData::GetSentryGunFacing(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedSentryGunFacings, Index, LandData::GetSentryGunFacing(Index),
                             PREVIEW_LAND_INDEX(m_PlacedSentryGunFacings));
}

uint8_t PreviewLandData::GetSentryGunAlliance(uint32_t Index) const
{
    // A separate bounds check on this list, so a report names the list that was too short rather
    // than the kind of object.
    return ReadPlacedElement(m_PlacedSentryGunAlliances, Index, LandData::GetSentryGunAlliance(Index),
                             PREVIEW_LAND_INDEX(m_PlacedSentryGunAlliances));
}

uint32_t PreviewLandData::GetPlacedGrubCount(uint32_t Team) const
{
    // An unknown team is reported and gets LandData's count; a known team gets the length of its
    // own list, which may be 0.
    return IsPlacedTeam(Team) ? m_PlacedGrubPositions[Team].GetTailSize() : LandData::GetPlacedGrubCount(Team);
}

XVector2f PreviewLandData::GetPlacedGrubPosition(uint32_t Team, uint32_t Index) const
{
    // The team is tested first because the call below subscripts the array with it while its
    // arguments are being prepared.
    if (!IsPlacedTeam(Team)) return LandData::GetPlacedGrubPosition(Team, Index);
    return ReadPlacedElement(m_PlacedGrubPositions[Team], Index, LandData::GetPlacedGrubPosition(Team, Index),
                             PREVIEW_LAND_INDEX(m_PlacedGrubPositions[Team]));
}

XVector2f PreviewLandData::GetMagnetPosition(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedMagnetPositions, Index, LandData::GetMagnetPosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedMagnetPositions));
}

uint8_t PreviewLandData::GetMagnetPolarity(uint32_t Index) const
{
    // Shares its index with the magnet's position; SetMagnetCount gives both lists one length.
    return ReadPlacedElement(m_PlacedMagnetPolarities, Index, LandData::GetMagnetPolarity(Index),
                             PREVIEW_LAND_INDEX(m_PlacedMagnetPolarities));
}

XVector2f PreviewLandData::GetBarrelPosition(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedBarrelPositions, Index, LandData::GetBarrelPosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedBarrelPositions));
}

XVector2f PreviewLandData::GetPlugholePosition(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPlugholePositions, Index, LandData::GetPlugholePosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPlugholePositions));
}

XVector2f PreviewLandData::GetPhysicsObjectPosition(uint32_t Index) const
{
    // Index picks one physics object, whose eleven properties are spread over eleven lists. The
    // physics links and the water emitters refer to objects by this same number.
    return ReadPlacedElement(m_PlacedPhysicsObjectPositions, Index, LandData::GetPhysicsObjectPosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectPositions));
}

uint8_t PreviewLandData::GetPhysicsObjectMeshIndex(uint32_t Index) const
{
    // Stored in a single byte, so mesh indices above 255 cannot be held.
    return ReadPlacedElement(m_PlacedPhysicsObjectMeshIndices, Index, LandData::GetPhysicsObjectMeshIndex(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMeshIndices));
}

float PreviewLandData::GetPhysicsObjectRotation(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectRotations, Index, LandData::GetPhysicsObjectRotation(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectRotations));
}

bool PreviewLandData::GetPhysicsObjectAllowRotation(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectAllowRotations, Index,
                             LandData::GetPhysicsObjectAllowRotation(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAllowRotations));
}

bool PreviewLandData::GetPhysicsObjectIsAnchor(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectIsAnchors, Index, LandData::GetPhysicsObjectIsAnchor(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectIsAnchors));
}

bool PreviewLandData::GetPhysicsObjectIsVisible(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectIsVisible, Index, LandData::GetPhysicsObjectIsVisible(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectIsVisible));
}

float PreviewLandData::GetPhysicsObjectMoment(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectMoments, Index, LandData::GetPhysicsObjectMoment(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMoments));
}

float PreviewLandData::GetPhysicsObjectAnchorTorque(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectAnchorTorques, Index, LandData::GetPhysicsObjectAnchorTorque(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorTorques));
}

float PreviewLandData::GetPhysicsObjectAnchorFlipInterval(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectAnchorFlipIntervals, Index,
                             LandData::GetPhysicsObjectAnchorFlipInterval(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorFlipIntervals));
}

float PreviewLandData::GetPhysicsObjectAnchorFlipAngle(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectAnchorFlipAngles, Index,
                             LandData::GetPhysicsObjectAnchorFlipAngle(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorFlipAngles));
}

float PreviewLandData::GetPhysicsObjectMaxMotorSpeed(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsObjectMaxMotorSpeeds, Index,
                             LandData::GetPhysicsObjectMaxMotorSpeed(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMaxMotorSpeeds));
}

int32_t PreviewLandData::GetPhysicsLinkObject1(uint32_t Index) const
{
    // The answer is itself an index into the physics object lists. It is signed, so a caller must
    // be ready for a negative number stored through the setter; Unpack lets none through.
    return ReadPlacedElement(m_PlacedPhysicsLinkObject1, Index, LandData::GetPhysicsLinkObject1(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkObject1));
}

int32_t PreviewLandData::GetPhysicsLinkObject2(uint32_t Index) const
{
    // The link's other end, under the same rules as the first.
    return ReadPlacedElement(m_PlacedPhysicsLinkObject2, Index, LandData::GetPhysicsLinkObject2(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkObject2));
}

XVector2f PreviewLandData::GetPhysicsLinkOffset1(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkOffset1, Index, LandData::GetPhysicsLinkOffset1(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkOffset1));
}

XVector2f PreviewLandData::GetPhysicsLinkOffset2(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkOffset2, Index, LandData::GetPhysicsLinkOffset2(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkOffset2));
}

float PreviewLandData::GetPhysicsLinkMinLength(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkMinLength, Index, LandData::GetPhysicsLinkMinLength(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkMinLength));
}

float PreviewLandData::GetPhysicsLinkMaxLength(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkMaxLength, Index, LandData::GetPhysicsLinkMaxLength(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkMaxLength));
}

float PreviewLandData::GetPhysicsLinkSmallTension(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkSmallTension, Index, LandData::GetPhysicsLinkSmallTension(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkSmallTension));
}

float PreviewLandData::GetPhysicsLinkBigTension(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedPhysicsLinkBigTension, Index, LandData::GetPhysicsLinkBigTension(Index),
                             PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkBigTension));
}

int32_t PreviewLandData::GetWaterEmitterObject(uint32_t Index) const
{
    // Like a link's ends, this is the index of a physics object and not of the emitter.
    return ReadPlacedElement(m_PlacedWaterEmitterObject, Index, LandData::GetWaterEmitterObject(Index),
                             PREVIEW_LAND_INDEX(m_PlacedWaterEmitterObject));
}

float PreviewLandData::GetWaterEmitterSpread(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedWaterEmitterSpread, Index, LandData::GetWaterEmitterSpread(Index),
                             PREVIEW_LAND_INDEX(m_PlacedWaterEmitterSpread));
}

float PreviewLandData::GetWaterEmitterRate(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedWaterEmitterRate, Index, LandData::GetWaterEmitterRate(Index),
                             PREVIEW_LAND_INDEX(m_PlacedWaterEmitterRate));
}

XVector2f PreviewLandData::GetWaterEmitterPosition(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedWaterEmitterPosition, Index, LandData::GetWaterEmitterPosition(Index),
                             PREVIEW_LAND_INDEX(m_PlacedWaterEmitterPosition));
}

XVector2f PreviewLandData::GetWaterEmitterVelocity(uint32_t Index) const
{
    return ReadPlacedElement(m_PlacedWaterEmitterVelocity, Index, LandData::GetWaterEmitterVelocity(Index),
                             PREVIEW_LAND_INDEX(m_PlacedWaterEmitterVelocity));
}

// ---- Quantities and counts ---------------------------------------------------------------------

void PreviewLandData::SetMineQuantity(uint32_t eValue)
{
    // A level out of range is reported and the old one stays, so the stored level remains below
    // kQuantity_Num. The three setters that follow keep the same rule.
    if (IsQuantityLevel(eValue)) m_MineQuantity = eValue;
}

void PreviewLandData::SetBarrelQuantity(uint32_t eValue)
{
    if (IsQuantityLevel(eValue)) m_BarrelQuantity = eValue;
}

void PreviewLandData::SetPhysicsObjectQuantity(uint32_t eValue)
{
    if (IsQuantityLevel(eValue)) m_PhysicsObjectQuantity = eValue;
}

void PreviewLandData::SetMagnetQuantity(uint32_t eValue)
{
    if (IsQuantityLevel(eValue)) m_MagnetQuantity = eValue;
}

void PreviewLandData::SetMineCount(uint32_t n)
{
    // Old positions are dropped even when n is the present count, so the count is set first and
    // the positions are filled in afterwards. A count of 0 leaves the list empty.
    SizePlacedLists(n, m_PlacedMinePositions);
}

void PreviewLandData::SetSentryGunCount(uint32_t n)
{
    // The three lists are sized in one call, which is what lets one index be used for all of them.
    SizePlacedLists(n, m_PlacedSentryGunPositions, m_PlacedSentryGunFacings, m_PlacedSentryGunAlliances);
}

void PreviewLandData::SetPlacedGrubCount(uint32_t Team, uint32_t n)
{
    // Resizes the list of this one team; the others keep their positions. An unknown team is
    // reported and changes nothing.
    if (IsPlacedTeam(Team)) SizePlacedLists(n, m_PlacedGrubPositions[Team]);
}

void PreviewLandData::SetMagnetCount(uint32_t n)
{
    // Position and polarity get one length, so a magnet cannot have one without the other.
    SizePlacedLists(n, m_PlacedMagnetPositions, m_PlacedMagnetPolarities);
}

void PreviewLandData::SetBarrelCount(uint32_t n)
{
    SizePlacedLists(n, m_PlacedBarrelPositions);
}

void PreviewLandData::SetPlugholeCount(uint32_t n)
{
    SizePlacedLists(n, m_PlacedPlugholePositions);
}

void PreviewLandData::SetPhysicsObjectCount(uint32_t n)
{
    // All eleven object lists must be named here: one left out would keep its old length and fail
    // the bounds checks or the count check in Unpack. Links and emitters that name objects by
    // index are not adjusted when the number of objects changes.
    SizePlacedLists(n, m_PlacedPhysicsObjectPositions, m_PlacedPhysicsObjectMeshIndices, m_PlacedPhysicsObjectRotations,
                    m_PlacedPhysicsObjectAllowRotations, m_PlacedPhysicsObjectIsAnchors, m_PlacedPhysicsObjectIsVisible,
                    m_PlacedPhysicsObjectMoments, m_PlacedPhysicsObjectAnchorTorques,
                    m_PlacedPhysicsObjectAnchorFlipIntervals, m_PlacedPhysicsObjectAnchorFlipAngles,
                    m_PlacedPhysicsObjectMaxMotorSpeeds);
}

void PreviewLandData::SetPhysicsLinkCount(uint32_t n)
{
    // Sizes the eight lists that describe a link. The ends still have to be set to existing
    // objects afterwards.
    SizePlacedLists(n, m_PlacedPhysicsLinkObject1, m_PlacedPhysicsLinkObject2, m_PlacedPhysicsLinkOffset1,
                    m_PlacedPhysicsLinkOffset2, m_PlacedPhysicsLinkMinLength, m_PlacedPhysicsLinkMaxLength,
                    m_PlacedPhysicsLinkSmallTension, m_PlacedPhysicsLinkBigTension);
}

void PreviewLandData::SetWaterEmitterCount(uint32_t n)
{
    // Sizes the five lists that describe an emitter.
    SizePlacedLists(n, m_PlacedWaterEmitterObject, m_PlacedWaterEmitterSpread, m_PlacedWaterEmitterRate,
                    m_PlacedWaterEmitterPosition, m_PlacedWaterEmitterVelocity);
}

// ---- Element setters ---------------------------------------------------------------------------

void PreviewLandData::SetMinePosition(uint32_t Index, const XVector2f& Value)
{
    // The pattern of all the element setters: the index must be below the count set before. A
    // setter does not lengthen the list; a bad index is reported and the value is dropped.
    WritePlacedElement(m_PlacedMinePositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedMinePositions));
}

void PreviewLandData::SetSentryGunPosition(uint32_t Index, const XVector2f& Value)
{
    // Facing and alliance have setters of their own, so placing a gun takes three calls with one
    // index.
    WritePlacedElement(m_PlacedSentryGunPositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedSentryGunPositions));
}

void PreviewLandData::SetSentryGunFacing(uint32_t Index, int32_t Value)
{
    WritePlacedElement(m_PlacedSentryGunFacings, Index, Value, PREVIEW_LAND_INDEX(m_PlacedSentryGunFacings));
}

void PreviewLandData::SetSentryGunAlliance(uint32_t Index, uint8_t Value)
{
    WritePlacedElement(m_PlacedSentryGunAlliances, Index, Value, PREVIEW_LAND_INDEX(m_PlacedSentryGunAlliances));
}

void PreviewLandData::SetPlacedGrubPosition(uint32_t Team, uint32_t Index, const XVector2f& Value)
{
    // Leaves before the array is subscripted; the index within the team is checked separately
    // below.
    if (!IsPlacedTeam(Team)) return;
    WritePlacedElement(m_PlacedGrubPositions[Team], Index, Value, PREVIEW_LAND_INDEX(m_PlacedGrubPositions[Team]));
}

void PreviewLandData::SetMagnetPosition(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedMagnetPositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedMagnetPositions));
}

void PreviewLandData::SetMagnetPolarity(uint32_t Index, uint8_t Value)
{
    // Stored as given: the index is checked here, the value is not.
    WritePlacedElement(m_PlacedMagnetPolarities, Index, Value, PREVIEW_LAND_INDEX(m_PlacedMagnetPolarities));
}

void PreviewLandData::SetBarrelPosition(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedBarrelPositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedBarrelPositions));
}

void PreviewLandData::SetPlugholePosition(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedPlugholePositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPlugholePositions));
}

void PreviewLandData::SetPhysicsObjectPosition(uint32_t Index, const XVector2f& Value)
{
    // The first of eleven setters that fill one object. They can be called in any order once
    // SetPhysicsObjectCount has made room.
    WritePlacedElement(m_PlacedPhysicsObjectPositions, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectPositions));
}

void PreviewLandData::SetPhysicsObjectMeshIndex(uint32_t Index, uint8_t Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectMeshIndices, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMeshIndices));
}

void PreviewLandData::SetPhysicsObjectRotation(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectRotations, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectRotations));
}

void PreviewLandData::SetPhysicsObjectAllowRotation(uint32_t Index, bool Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectAllowRotations, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAllowRotations));
}

void PreviewLandData::SetPhysicsObjectIsAnchor(uint32_t Index, bool Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectIsAnchors, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectIsAnchors));
}

void PreviewLandData::SetPhysicsObjectIsVisible(uint32_t Index, bool Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectIsVisible, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectIsVisible));
}

void PreviewLandData::SetPhysicsObjectMoment(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectMoments, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMoments));
}

void PreviewLandData::SetPhysicsObjectAnchorTorque(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectAnchorTorques, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorTorques));
}

void PreviewLandData::SetPhysicsObjectAnchorFlipInterval(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectAnchorFlipIntervals, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorFlipIntervals));
}

void PreviewLandData::SetPhysicsObjectAnchorFlipAngle(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectAnchorFlipAngles, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectAnchorFlipAngles));
}

void PreviewLandData::SetPhysicsObjectMaxMotorSpeed(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsObjectMaxMotorSpeeds, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsObjectMaxMotorSpeeds));
}

void PreviewLandData::SetPhysicsLinkObject1(uint32_t Index, int32_t Value)
{
    // Just the link's own index is checked. The value must name an existing object, from 0 to the
    // object count - 1; a record packed with any other value is refused by Unpack.
    WritePlacedElement(m_PlacedPhysicsLinkObject1, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkObject1));
}

void PreviewLandData::SetPhysicsLinkObject2(uint32_t Index, int32_t Value)
{
    // The same rule holds for the second end.
    WritePlacedElement(m_PlacedPhysicsLinkObject2, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkObject2));
}

void PreviewLandData::SetPhysicsLinkOffset1(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkOffset1, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkOffset1));
}

void PreviewLandData::SetPhysicsLinkOffset2(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkOffset2, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkOffset2));
}

void PreviewLandData::SetPhysicsLinkMinLength(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkMinLength, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkMinLength));
}

void PreviewLandData::SetPhysicsLinkMaxLength(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkMaxLength, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkMaxLength));
}

void PreviewLandData::SetPhysicsLinkSmallTension(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkSmallTension, Index, Value,
                       PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkSmallTension));
}

void PreviewLandData::SetPhysicsLinkBigTension(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedPhysicsLinkBigTension, Index, Value, PREVIEW_LAND_INDEX(m_PlacedPhysicsLinkBigTension));
}

void PreviewLandData::SetWaterEmitterObject(uint32_t Index, int32_t Value)
{
    // The value has to be the index of a physics object, which is checked when the record is
    // unpacked and not here.
    WritePlacedElement(m_PlacedWaterEmitterObject, Index, Value, PREVIEW_LAND_INDEX(m_PlacedWaterEmitterObject));
}

void PreviewLandData::SetWaterEmitterSpread(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedWaterEmitterSpread, Index, Value, PREVIEW_LAND_INDEX(m_PlacedWaterEmitterSpread));
}

void PreviewLandData::SetWaterEmitterRate(uint32_t Index, float Value)
{
    WritePlacedElement(m_PlacedWaterEmitterRate, Index, Value, PREVIEW_LAND_INDEX(m_PlacedWaterEmitterRate));
}

void PreviewLandData::SetWaterEmitterPosition(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedWaterEmitterPosition, Index, Value, PREVIEW_LAND_INDEX(m_PlacedWaterEmitterPosition));
}

void PreviewLandData::SetWaterEmitterVelocity(uint32_t Index, const XVector2f& Value)
{
    WritePlacedElement(m_PlacedWaterEmitterVelocity, Index, Value, PREVIEW_LAND_INDEX(m_PlacedWaterEmitterVelocity));
}

void PreviewLandData::ClearPlacements()
{
    // Empties the lists of every kind and every team. The flag m_bHasPlacedObjects and the
    // quantity levels are left alone, so a caller that wants the flag down lowers it itself.
    ForEachList([](auto& list) { list.RemoveAll(); }, *this);
}

// ---- From the match specification --------------------------------------------------------------

void PreviewLandData::SetFromMatchSpec()
{
    // Each read reports a current round that does not exist.
    m_Seed = MatchSpec::GetCurrentRoundLandSeed();
    m_LandType = MatchSpec::GetCurrentRoundLandKind();
    m_ThemeHash = MatchSpec::GetCurrentRoundThemeHash();
    m_bFortMatch = MatchSpec::GetCurrentRoundRoundFlag24();
    // The round's flags run against the option numbers: 27 fills the first option, 26 the second
    // and 25 the third.
    m_OptionFlag1 = MatchSpec::GetCurrentRoundRoundFlag27();
    m_OptionFlag2 = MatchSpec::GetCurrentRoundRoundFlag26();
    m_OptionFlag3 = MatchSpec::GetCurrentRoundRoundFlag25();
    m_bCavern = MatchSpec::GetCurrentRoundRoundFlag28();

    // The round's own values are turned into quantity levels by LandQuantity, and the results are
    // stored directly, without the range check of the setters.
    m_MineQuantity = LandQuantity::OfMines(MatchSpec::GetCurrentRoundMines());
    m_BarrelQuantity = LandQuantity::OfBarrels(MatchSpec::GetCurrentRoundBarrels());
    m_PhysicsObjectQuantity = LandQuantity::OfPhysicsObjects(MatchSpec::GetCurrentRoundPhysicsObjects());
    m_MagnetQuantity = LandQuantity::OfMagnets(MatchSpec::GetCurrentRoundMagnets());

    m_bHasWater = MatchSpec::GetCurrentRoundDynamicWater();
    m_MaskVariant = MatchSpec::GetCurrentRoundLandMask();

    // Placements from an earlier round go, and the flag is lowered with them so that comparisons
    // ignore the now empty lists.
    ClearPlacements();
    m_bKeepLandscape = false;
    m_bHasPlacedObjects = false;

    // Starts as false, so a read that leaves it untouched gives the full size.
    bool bSmall = false;
    GameOptions::GetBool("?UseSmallLandscape", bSmall);
    // The small size is three quarters of the full one each way, 1536 x 768 against 2048 x 1024,
    // so both are twice as wide as high.
    m_Width = bSmall ? 1536 : 2048;
    m_Height = bSmall ? 768 : 1024;
}

// ---- Packed form -------------------------------------------------------------------------------

uint32_t PreviewLandData::GetPackedSize() const
{
    // The header constant has to cover the single values that Pack writes before the lists: eight
    // four-byte numbers and eight one-byte flags, 40 bytes. A value added to Pack changes this
    // sum.
    uint32_t size = kPackedHeaderSize;
    ForEachList(
        [&size](const auto& list) {
            using Element = std::remove_cvref_t<decltype(*list.Begin())>;
            // Four bytes for the count, then the elements: three mine positions take 4 + 3 x 8 =
            // 28 bytes, and an empty list still takes 4.
            size += 4 + list.GetTailSize() * PackedLandElementSize<Element>();
        },
        *this);
    return size;
}

void PreviewLandData::Pack(std::vector<uint8_t>& Out) const
{
    // Replaces whatever Out held and gives it the full size at once, since the writer neither
    // grows the buffer nor checks its end.
    Out.assign(GetPackedSize(), 0);
    PackedLandWriter writer(Out.data());
    // The values have no names or tags in the bytes, so Unpack must read them in just this order
    // and with the same widths.
    writer.U32(m_Seed);
    writer.U32(m_LandType);
    writer.U32(m_ThemeHash);
    writer.Element(m_bFortMatch);
    writer.Element(m_OptionFlag1);
    writer.Element(m_OptionFlag2);
    writer.Element(m_OptionFlag3);
    writer.Element(m_bCavern);
    writer.U32(m_MineQuantity);
    writer.U32(m_BarrelQuantity);
    writer.U32(m_PhysicsObjectQuantity);
    writer.U32(m_MagnetQuantity);
    writer.Element(m_bHasWater);
    writer.U32(m_MaskVariant);
    writer.Element(m_bKeepLandscape);
    // Packed as a value of its own; the lists follow whether it is set or not, so the layout does
    // not depend on it.
    writer.Element(m_bHasPlacedObjects);
    // The lists come last, in the order of ForEachList.
    ForEachList([&writer](const auto& list) { writer.List(list); }, *this);
}

// Length is in bytes and must be the exact size of the record. Answers true when the whole record
// was read and accepted; on any fault it reports the reason, answers false and leaves this object
// as it was.
bool PreviewLandData::Unpack(const uint8_t* pBytes, uint32_t Length)
{
    if (!pBytes) {
        QelAssertFailed(__FILE__, __LINE__, "pBytes");
        return false;
    }
    // Everything is read into a separate record first, so that a fault found halfway does not
    // leave this one partly overwritten.
    PreviewLandData staged;
    PackedLandReader reader(pBytes, Length);
    // The reads need no checks in between: after a shortfall they give zeros, and the reader's Ok
    // is asked once at the end.
    staged.m_Seed = reader.U32();
    staged.m_LandType = reader.U32();
    staged.m_ThemeHash = reader.U32();
    staged.m_bFortMatch = reader.Flag();
    staged.m_OptionFlag1 = reader.Flag();
    staged.m_OptionFlag2 = reader.Flag();
    staged.m_OptionFlag3 = reader.Flag();
    staged.m_bCavern = reader.Flag();
    staged.m_MineQuantity = reader.U32();
    staged.m_BarrelQuantity = reader.U32();
    staged.m_PhysicsObjectQuantity = reader.U32();
    staged.m_MagnetQuantity = reader.U32();
    staged.m_bHasWater = reader.Flag();
    staged.m_MaskVariant = reader.U32();
    staged.m_bKeepLandscape = reader.Flag();
    staged.m_bHasPlacedObjects = reader.Flag();
    // After a shortfall the remaining lists are left unfilled, as List returns before sizing them.
    ForEachList([&reader](auto& list) { reader.List(list); }, staged);

    // The order matters: a short input is named first, because the zeros it leaves could otherwise
    // be reported as some other fault. The contents are examined when the bytes have come out
    // exactly even.
    const char* pszFault = !reader.Ok() ? "the packed land data ends early"
                           : reader.Left() != 0 ? "the packed land data has bytes left over"
                                                : staged.FindUnpackFault();
    if (pszFault) {
        QelAssertFailed(__FILE__, __LINE__, pszFault);
        return false;
    }
    *this = staged;
    // The assignment above does not copy this flag, so it is taken over separately. The size
    // m_Width by m_Height stays as it was, being neither packed nor copied.
    m_bHasPlacedObjects = staged.m_bHasPlacedObjects;
    return true;
}

// Answers the text of the first rule that the unpacked record breaks, or null when it keeps them
// all. Unpack stores values directly and so passes by the setters' checks; this method applies the
// limits to the whole record instead, before any of it is taken over.
const char* PreviewLandData::FindUnpackFault() const
{
    if (m_LandType >= kLandType_Num) return "m_LandType < kLandType_Num";
    // The four levels share one limit and the same text that a quantity setter would report.
    for (uint32_t eLevel : {m_MineQuantity, m_BarrelQuantity, m_PhysicsObjectQuantity, m_MagnetQuantity})
        if (eLevel >= kQuantity_Num) return "eValue<LandData::kQuantity_Num && \"Value out of bounds\"";

    // Mines, barrels and plug holes have a single list each, so a maximum is enough; there is no
    // second list whose length could differ.
    if (GetMineCount() > kPreviewMaxMines) return "too many mines";
    if (GetBarrelCount() > kPreviewMaxBarrels) return "too many barrels";
    if (GetPlugholeCount() > kPreviewMaxPlugholes) return "too many plug holes";
    // The limit applies to each team by itself and not to the sum over the teams.
    for (const XtsVector<XVector2f>& team : m_PlacedGrubPositions)
        if (team.GetTailSize() > kMaxGrubsPerRound) return "too many creatures in a team";

    // Besides the maximum, facings and alliances must be as many as the guns, or an index good for
    // one list would be out of range in another.
    const uint32_t sentryGuns = GetSentryGunCount();
    if (sentryGuns > kPreviewMaxSentryGuns ||
        !PlacedListsHaveCount(sentryGuns, m_PlacedSentryGunFacings, m_PlacedSentryGunAlliances))
        return "bad sentry gun lists";
    const uint32_t magnets = GetMagnetCount();
    // The positions must be as many as the magnets counted.
    if (magnets > kPreviewMaxMagnets || !PlacedListsHaveCount(magnets, m_PlacedMagnetPositions))
        return "bad magnet lists";
    // Kept for the rest of the method: the link and emitter checks below measure their indices
    // against this number.
    const uint32_t objects = GetPhysicsObjectCount();
    if (objects > kPreviewMaxPhysicsObjects ||
        !PlacedListsHaveCount(objects, m_PlacedPhysicsObjectMeshIndices, m_PlacedPhysicsObjectRotations,
                              m_PlacedPhysicsObjectAllowRotations, m_PlacedPhysicsObjectIsAnchors,
                              m_PlacedPhysicsObjectIsVisible, m_PlacedPhysicsObjectMoments,
                              m_PlacedPhysicsObjectAnchorTorques, m_PlacedPhysicsObjectAnchorFlipIntervals,
                              m_PlacedPhysicsObjectAnchorFlipAngles, m_PlacedPhysicsObjectMaxMotorSpeeds))
        return "bad physics object lists";
    const uint32_t links = GetPhysicsLinkCount();
    // The maximum is tested first, then the lengths of the other link lists against the number of
    // links.
    if (links > kPreviewMaxPhysicsLinks ||
        !PlacedListsHaveCount(links, m_PlacedPhysicsLinkObject2, m_PlacedPhysicsLinkOffset1, m_PlacedPhysicsLinkOffset2,
                              m_PlacedPhysicsLinkMinLength, m_PlacedPhysicsLinkMaxLength,
                              m_PlacedPhysicsLinkSmallTension, m_PlacedPhysicsLinkBigTension))
        return "bad physics link lists";
    // With 4 objects, ends 0 to 3 are accepted, and -1 or 4 refuses the record. Without objects
    // there can be no links.
    if (!PlacedObjectsExist(m_PlacedPhysicsLinkObject1, objects) ||
        !PlacedObjectsExist(m_PlacedPhysicsLinkObject2, objects))
        return "a physics link names no physics object";
    const uint32_t emitters = GetWaterEmitterCount();
    // The same two tests for the emitters: no more than a round holds, and one entry per emitter
    // in the other four lists.
    if (emitters > kPreviewMaxWaterEmitters ||
        !PlacedListsHaveCount(emitters, m_PlacedWaterEmitterSpread, m_PlacedWaterEmitterRate,
                              m_PlacedWaterEmitterPosition, m_PlacedWaterEmitterVelocity))
        return "bad water emitter lists";
    // An emitter has to sit on an existing object, so a record with emitters but no physics
    // objects is refused.
    if (!PlacedObjectsExist(m_PlacedWaterEmitterObject, objects)) return "a water emitter names no physics object";
    return nullptr;
}

#undef PREVIEW_LAND_INDEX

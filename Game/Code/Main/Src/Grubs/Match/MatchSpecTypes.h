#pragma once
// The records of the match specification and the counted arrays that hold them. Everything here
// is static storage of the program, built once at start-up (numbers 0, texts empty) and reached
// through the static functions of MatchSpec.
//
// Each record lists its fields once, in ForEachField, in the order of the binary form; the binary
// reader and writer, and the exchange of a whole specification, walk that list.

#include "Grubs/Match/EquipTable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <array>
#include <cstdint>
#include <utility>

inline constexpr uint32_t kMaxTeamsPerRound = 4;
inline constexpr uint32_t kMaxGrubsPerRound = 16;
inline constexpr uint32_t kMaxAlliances = 4;
inline constexpr uint32_t kMaxRounds = 17;

namespace MatchSpecTypes {

// A u32 count, m_Count, in front of storage for exactly N elements. Changing the count neither
// clears nor constructs elements: an element that falls outside the count and comes back inside
// it still holds its old value.
//
// Counts and indices are checked and reported, and the access then goes on as far as the storage
// allows: a count above the capacity keeps the capacity; an index at or beyond the count still
// reaches a stored element below the capacity, while beyond the capacity a read answers a zero
// element and a write goes nowhere. No access ever leaves the storage.
template <class T, uint32_t N>
class CountedArray
{
public:
    using ValueType = T;
    static constexpr uint32_t kCapacity = N;

    uint32_t GetCount() const { return m_Count; }

    void SetCount(uint32_t Count)
    {
        constexpr uint32_t size = N;
        QELASSERT(Count <= size);
        m_Count = Count <= size ? Count : size;
    }

    const T& Get(uint32_t Index) const
    {
        QELASSERT(Index < m_Count);
        return Index < N ? m_Elements[Index] : Zero();
    }

    // Null beyond the capacity.
    T* GetWritable(uint32_t Index)
    {
        QELASSERT(Index < m_Count);
        return Index < N ? &m_Elements[Index] : nullptr;
    }

    void Set(uint32_t Index, const T& Value)
    {
        if (T* pElement = GetWritable(Index)) *pElement = Value;
    }

    // The elements below the count, unchecked.
    const T* begin() const { return m_Elements; }
    const T* end() const { return m_Elements + m_Count; }
    T* begin() { return m_Elements; }
    T* end() { return m_Elements + m_Count; }

    // Exchanges counts and the whole storage, element by element.
    template <class SwapFn>
    void SwapWith(CountedArray& Other, SwapFn&& swapElements)
    {
        std::swap(m_Count, Other.m_Count);
        for (uint32_t i = 0; i < N; ++i) swapElements(m_Elements[i], Other.m_Elements[i]);
    }

    // What a read beyond the capacity answers.
    static const T& Zero()
    {
        static const T c_zero{};
        return c_zero;
    }

private:
    uint32_t m_Count = 0;
    T m_Elements[N]{};
};

// The four single bytes of a round that are stored and copied as a unit.
using RoundBytes4 = std::array<uint8_t, 4>;

// In each ForEachField, `f` is called once per field with that field of every record given,
// in record order.

struct MatchGrub
{
    bool NameFlag = false;  // Name is a text key to look up for display
    XString Name;
    CountedArray<XString, 4> ExtraStrings;
    XString Class;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.NameFlag...), f(r.Name...), f(r.ExtraStrings...), f(r.Class...);
    }
};

struct MatchTeam
{
    XString AIName;  // empty for a team that a person plays
    bool HasName = false;  // Name is a text key to look up for display
    XString Name;
    uint32_t ColourIndex = 0;
    XString FortGID;
    XString SpeechBank;
    XString HeadAttachmentGID;
    XString EyesAttachmentGID;
    XString MouthAttachmentGID;
    XString TrinketAttachmentGID;
    XString GravestoneGID;
    XString HealthBarGID;
    XString CrewName;
    XString CrewTitle;
    XString CrewInsigniaGID;
    XString VictoryDanceAnim;
    bool SelectGrub = false;
    bool IsShownInHud = false;
    uint32_t EquipPanelType = 0;
    CountedArray<MatchGrub, kMaxGrubsPerRound> Grubs;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.AIName...), f(r.HasName...), f(r.Name...), f(r.ColourIndex...), f(r.FortGID...);
        f(r.SpeechBank...), f(r.HeadAttachmentGID...), f(r.EyesAttachmentGID...);
        f(r.MouthAttachmentGID...), f(r.TrinketAttachmentGID...), f(r.GravestoneGID...);
        f(r.HealthBarGID...), f(r.CrewName...), f(r.CrewTitle...), f(r.CrewInsigniaGID...);
        f(r.VictoryDanceAnim...), f(r.SelectGrub...), f(r.IsShownInHud...), f(r.EquipPanelType...);
        f(r.Grubs...);
    }
};

struct Alliance
{
    XString Name;  // a text key
    CountedArray<uint32_t, kMaxTeamsPerRound> Teams;  // indices into the match's teams

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Name...), f(r.Teams...);
    }
};

struct RoundGrub
{
    uint32_t Health = 0;
    uint32_t GrubValue1 = 0;
    bool HasPosition = false;
    bool GrubFlag1 = false;
    uint32_t PlacementMode = 0;  // 0 stored position, 1 placed by the placer, 2 teleports in
    bool GrubFlag2 = false;
    bool GrubFlag3 = false;
    bool GrubFlag4 = false;
    bool GrubFlag5 = false;
    bool GrubFlag6 = false;
    XVector2f Position{};

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Health...), f(r.GrubValue1...), f(r.HasPosition...), f(r.GrubFlag1...);
        f(r.PlacementMode...), f(r.GrubFlag2...), f(r.GrubFlag3...), f(r.GrubFlag4...);
        f(r.GrubFlag5...), f(r.GrubFlag6...), f(r.Position...);
    }
};

struct EquipEntry
{
    XString Name;  // the equipment table's name of the row
    uint8_t Ammo = 0;  // 255 stands for infinite
    uint8_t Delay = 0;  // 255 stands for infinite
    uint8_t EquipFlagA = 0;  // 0: no crate holds it
    uint8_t EquipFlagB = 0;  // 0: the grave digger never hands it out

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Name...), f(r.Ammo...), f(r.Delay...), f(r.EquipFlagA...), f(r.EquipFlagB...);
    }
};

struct RoundTeam
{
    CountedArray<RoundGrub, kMaxGrubsPerRound> Grubs;
    CountedArray<EquipEntry, kEquip_Max> Equipment;  // in the equipment table's order

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Grubs...), f(r.Equipment...);
    }
};

struct RoundSpec
{
    uint32_t GameType = 0;
    uint32_t PlayMode = 0;
    GUID RoundLogicClass{};
    GUID RoundEnderClass{};
    GUID TurnLogicClass{};
    GUID TurnEnderClass{};
    uint32_t RoundValue1 = 0;  // a drawn round: 0 stands, 1 played again, 2 again on new land
    CountedArray<XString, 10> RoundStringList;
    GUID BriefLogicClass{};
    GUID RoundEndScreenClass{};
    GUID PlacerLogicClass{};
    uint32_t RoundSeed = 0;
    bool RoundFlag1 = false;
    bool RoundFlag2 = false;
    RoundBytes4 RoundBytes{};
    bool RoundFlag3 = false;
    bool RoundFlag4 = false;
    bool RoundFlag5 = false;
    bool RoundFlag6 = false;
    bool RoundFlag7 = false;
    bool RoundFlag8 = false;
    bool RoundFlag9 = false;
    bool RoundFlag10 = false;
    bool RoundFlag11 = false;
    bool RoundFlag12 = false;
    bool RoundFlag13 = false;
    bool RoundFlag14 = false;
    bool RoundFlag15 = false;
    bool RoundFlag16 = false;
    bool RoundFlag17 = false;
    bool RoundFlag18 = false;
    uint8_t RoundFlag19 = 0;  // a number, not a flag
    bool RoundFlag20 = false;
    bool RoundFlag21 = false;
    bool RoundFlag22 = false;
    bool RoundFlag23 = false;
    uint32_t LandSeed = 0;
    uint32_t LandKind = 0;
    XString RoundText1;
    uint32_t ThemeHash = 0;
    bool RoundFlag24 = false;
    bool RoundFlag25 = false;
    bool RoundFlag26 = false;
    bool RoundFlag27 = false;
    bool RoundFlag28 = false;
    float LandFloat = 0.0f;
    bool IndestructibleTerrain = false;
    uint8_t Mines = 0;
    uint8_t Barrels = 0;
    uint8_t SentryGuns = 0;
    uint8_t Magnets = 0;
    uint8_t PhysicsObjects = 0;
    bool DynamicWater = false;
    uint8_t LandMask = 0;
    XString RoundText2;
    bool RoundFlag33 = false;
    XVector2f LandCentre{};
    uint32_t RoundValue6 = 0;
    XString RoundText3;
    XString RoundText4;
    CountedArray<RoundTeam, kMaxTeamsPerRound> Teams;  // parallel to the match's teams
    uint8_t RoundTime = 0;
    bool RoundTimerVisible = false;
    uint8_t HotSeatTime = 0;
    uint8_t TurnTime = 0;
    CountedArray<uint8_t, kEquip_Max> RetreatTimes;  // by equipment kind
    bool AreDudMinesEnabled = false;
    uint8_t MineFuse = 0;
    bool InfiniteRopeSwings = false;
    bool InfiniteTeleSwings = false;
    uint8_t JetPackFuel = 0;
    bool JetPackInfiniteFuel = false;
    uint8_t NumRopeSwings = 0;
    uint8_t NumTeleSwings = 0;
    bool AreGirdersRestricted = false;
    float FallDamageMultiplier = 0.0f;
    bool SuddenDeathFlagA = false;
    bool SuddenDeathFlagB = false;
    bool RoundFlag34 = false;
    float WaterRiseRate = 0.0f;
    bool WindEnabled = false;
    uint32_t WindDirection = 0;
    uint32_t WindPower = 0;
    float TimeOfDay = 0.0f;
    float DayNightDuration = 0.0f;
    uint8_t NumCratesPerTurn = 0;
    uint8_t CrateHealthValue = 0;
    uint8_t CrateWeaponChance = 0;
    uint8_t CrateHealthChance = 0;
    uint8_t CrateUtilityChance = 0;
    uint8_t CoinChance = 0;
    float Restitution = 0.0f;
    float Friction = 0.0f;
    float GravityFactor = 0.0f;
    CountedArray<XString, 10> RoundStringList2;
    XString RoundText5;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.GameType...), f(r.PlayMode...), f(r.RoundLogicClass...), f(r.RoundEnderClass...);
        f(r.TurnLogicClass...), f(r.TurnEnderClass...), f(r.RoundValue1...);
        f(r.RoundStringList...), f(r.BriefLogicClass...), f(r.RoundEndScreenClass...);
        f(r.PlacerLogicClass...), f(r.RoundSeed...), f(r.RoundFlag1...), f(r.RoundFlag2...);
        f(r.RoundBytes...);
        f(r.RoundFlag3...), f(r.RoundFlag4...), f(r.RoundFlag5...), f(r.RoundFlag6...);
        f(r.RoundFlag7...), f(r.RoundFlag8...), f(r.RoundFlag9...), f(r.RoundFlag10...);
        f(r.RoundFlag11...), f(r.RoundFlag12...), f(r.RoundFlag13...), f(r.RoundFlag14...);
        f(r.RoundFlag15...), f(r.RoundFlag16...), f(r.RoundFlag17...), f(r.RoundFlag18...);
        f(r.RoundFlag19...), f(r.RoundFlag20...), f(r.RoundFlag21...), f(r.RoundFlag22...);
        f(r.RoundFlag23...);
        f(r.LandSeed...), f(r.LandKind...), f(r.RoundText1...), f(r.ThemeHash...);
        f(r.RoundFlag24...), f(r.RoundFlag25...), f(r.RoundFlag26...), f(r.RoundFlag27...);
        f(r.RoundFlag28...), f(r.LandFloat...), f(r.IndestructibleTerrain...), f(r.Mines...);
        f(r.Barrels...), f(r.SentryGuns...), f(r.Magnets...), f(r.PhysicsObjects...);
        f(r.DynamicWater...), f(r.LandMask...), f(r.RoundText2...), f(r.RoundFlag33...);
        f(r.LandCentre...), f(r.RoundValue6...), f(r.RoundText3...), f(r.RoundText4...);
        f(r.Teams...), f(r.RoundTime...), f(r.RoundTimerVisible...), f(r.HotSeatTime...);
        f(r.TurnTime...), f(r.RetreatTimes...), f(r.AreDudMinesEnabled...), f(r.MineFuse...);
        f(r.InfiniteRopeSwings...), f(r.InfiniteTeleSwings...), f(r.JetPackFuel...);
        f(r.JetPackInfiniteFuel...), f(r.NumRopeSwings...), f(r.NumTeleSwings...);
        f(r.AreGirdersRestricted...), f(r.FallDamageMultiplier...), f(r.SuddenDeathFlagA...);
        f(r.SuddenDeathFlagB...), f(r.RoundFlag34...), f(r.WaterRiseRate...), f(r.WindEnabled...);
        f(r.WindDirection...), f(r.WindPower...), f(r.TimeOfDay...), f(r.DayNightDuration...);
        f(r.NumCratesPerTurn...), f(r.CrateHealthValue...), f(r.CrateWeaponChance...);
        f(r.CrateHealthChance...), f(r.CrateUtilityChance...), f(r.CoinChance...);
        f(r.Restitution...), f(r.Friction...), f(r.GravityFactor...), f(r.RoundStringList2...);
        f(r.RoundText5...);
    }
};

// The match and all its rounds (g_Ms.m_Match).
struct MatchRecord
{
    uint32_t MatchMode = 0;
    bool IsNetworkGame = false;
    bool IsRivalMatch = false;
    bool Replays = false;
    uint32_t RoundsToWin = 0;
    uint32_t ExtraValue = 0;
    GUID FlowLogicClass{};
    GUID FlowEnderClass{};
    XString StoryLexicon;
    XString StoryGrammar;
    XString MatchTextA;
    XString MatchTextB;
    XString CampaignName;
    XString MissionName;
    XString LeaderboardName;
    XString CrewBattleId;
    CountedArray<XString, 10> StringList;
    CountedArray<uint8_t, 11> ByteList;
    bool IsBuilt = false;
    CountedArray<MatchTeam, kMaxTeamsPerRound> Teams;
    CountedArray<Alliance, kMaxAlliances> Alliances;
    CountedArray<RoundSpec, kMaxRounds> Rounds;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.MatchMode...), f(r.IsNetworkGame...), f(r.IsRivalMatch...), f(r.Replays...);
        f(r.RoundsToWin...), f(r.ExtraValue...), f(r.FlowLogicClass...), f(r.FlowEnderClass...);
        f(r.StoryLexicon...), f(r.StoryGrammar...), f(r.MatchTextA...), f(r.MatchTextB...);
        f(r.CampaignName...), f(r.MissionName...), f(r.LeaderboardName...), f(r.CrewBattleId...);
        f(r.StringList...), f(r.ByteList...), f(r.IsBuilt...), f(r.Teams...), f(r.Alliances...);
        f(r.Rounds...);
    }
};

struct PhysicsObject
{
    XVector2f Position{};
    float Rotation = 0.0f;
    uint32_t MeshIndex = 0;
    bool IsAnchor = false;
    bool IsVisible = false;
    bool AllowRotation = false;
    float Moment = 0.0f;
    float AnchorTorque = 0.0f;
    float AnchorFlipInterval = 0.0f;
    float AnchorFlipAngle = 0.0f;
    float MaxMotorSpeed = 0.0f;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Position...), f(r.Rotation...), f(r.MeshIndex...), f(r.IsAnchor...), f(r.IsVisible...);
        f(r.AllowRotation...), f(r.Moment...), f(r.AnchorTorque...), f(r.AnchorFlipInterval...);
        f(r.AnchorFlipAngle...), f(r.MaxMotorSpeed...);
    }
};

struct PhysicsLink
{
    uint32_t Object1 = 0;  // indices into the physics objects
    uint32_t Object2 = 0;
    XVector2f Point1{};  // attachment points
    XVector2f Point2{};
    float MinLength = 0.0f;
    float MaxLength = 0.0f;
    float SmallTension = 0.0f;
    float BigTension = 0.0f;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Object1...), f(r.Object2...), f(r.Point1...), f(r.Point2...), f(r.MinLength...);
        f(r.MaxLength...), f(r.SmallTension...), f(r.BigTension...);
    }
};

struct WaterEmitter
{
    uint32_t Object = 0;  // index into the physics objects
    float Spread = 0.0f;
    float Rate = 0.0f;
    XVector2f Position{};
    XVector2f Velocity{};

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Object...), f(r.Spread...), f(r.Rate...), f(r.Position...), f(r.Velocity...);
    }
};

struct PlacedGrub
{
    bool HasPosition = false;
    XVector2f Position{};
    uint32_t PlacementMode = 0;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.HasPosition...), f(r.Position...), f(r.PlacementMode...);
    }
};

struct PlacedTeam
{
    CountedArray<PlacedGrub, kMaxGrubsPerRound> Grubs;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.Grubs...);
    }
};

// The landscape of the round being played (g_Ms.m_Round).
struct RoundLandscape
{
    uint32_t LandSeed = 0;
    uint32_t LandKind = 0;
    XString LandText;
    uint32_t ThemeHash = 0;
    bool LandFlag1 = false;  // a fort landscape
    bool LandFlag2 = false;
    bool LandFlag3 = false;
    bool LandFlag4 = false;
    bool LandFlag5 = false;  // a cavern
    float LandFloat = 0.0f;
    bool LandIndestructible = false;
    uint8_t LandMines = 0;
    uint8_t LandMagnets = 0;
    uint8_t LandBarrels = 0;
    uint8_t LandPhysicsObjects = 0;
    bool LandDynamicWater = false;
    uint8_t LandMask = 0;
    CountedArray<XVector2f, 6> MinePositions;
    CountedArray<XVector2f, 4> BarrelPositions;
    CountedArray<XVector2f, 3> MagnetPositions;
    CountedArray<uint8_t, 3> MagnetPolarities;
    CountedArray<XVector2f, 3> SentryGunPositions;
    CountedArray<uint32_t, 3> SentryGunFacings;
    CountedArray<uint8_t, 3> SentryGunAlliances;  // 255 for none
    CountedArray<XVector2f, 3> PlugHolePositions;
    CountedArray<PhysicsObject, 15> PhysicsObjects;
    CountedArray<PhysicsLink, 8> PhysicsLinks;
    CountedArray<WaterEmitter, 2> WaterEmitters;
    CountedArray<PlacedTeam, kMaxTeamsPerRound> Teams;

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.LandSeed...), f(r.LandKind...), f(r.LandText...), f(r.ThemeHash...), f(r.LandFlag1...);
        f(r.LandFlag2...), f(r.LandFlag3...), f(r.LandFlag4...), f(r.LandFlag5...);
        f(r.LandFloat...), f(r.LandIndestructible...), f(r.LandMines...), f(r.LandMagnets...);
        f(r.LandBarrels...), f(r.LandPhysicsObjects...), f(r.LandDynamicWater...), f(r.LandMask...);
        f(r.MinePositions...), f(r.BarrelPositions...), f(r.MagnetPositions...);
        f(r.MagnetPolarities...), f(r.SentryGunPositions...), f(r.SentryGunFacings...);
        f(r.SentryGunAlliances...), f(r.PlugHolePositions...), f(r.PhysicsObjects...);
        f(r.PhysicsLinks...), f(r.WaterEmitters...), f(r.Teams...);
    }
};

// What g_Ms holds.
struct MatchSpecRecord
{
    MatchRecord m_Match;
    RoundLandscape m_Round;
    int32_t CurrentRound = 0;  // -1 while no round has been opened

    template <class F, class... R>
    static void ForEachField(F&& f, R&... r)
    {
        f(r.m_Match...), f(r.m_Round...), f(r.CurrentRound...);
    }
};

template <class T>
concept MatchSpecRecordType = requires(T& r) { T::ForEachField([](auto&...) {}, r); };

template <class T>
concept MatchSpecArrayType = requires { typename T::ValueType; T::kCapacity; };

// Exchanges two values without copying anything larger than a string: records field by field,
// arrays over their whole storage.
template <class T>
void SwapMatchSpecValues(T& a, T& b)
{
    if constexpr (MatchSpecRecordType<T>) {
        T::ForEachField([](auto& x, auto& y) { SwapMatchSpecValues(x, y); }, a, b);
    } else if constexpr (MatchSpecArrayType<T>) {
        a.SwapWith(b, [](auto& x, auto& y) { SwapMatchSpecValues(x, y); });
    } else {
        std::swap(a, b);
    }
}

}  // namespace MatchSpecTypes

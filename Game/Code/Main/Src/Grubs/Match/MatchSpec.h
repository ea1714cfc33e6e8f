#pragma once
// The one global match specification, g_Ms: everything a running match needs to know about its
// set-up (the flow classes, the teams with their looks and creatures, the alliances, and for every
// round its rules, creature starts and ammunition), and the landscape of the round being played.
// Builders fill it, the match flow and nearly every game system read it, and it travels to peers
// and into level files in its binary form.
//
// Nobody owns it: it is static storage, reached through the static functions of MatchSpec. Its
// life cycle is the state word g_State: the transitions below move it along (each reports a state
// it may not leave and moves all the same), and no accessor looks at it.
//
// Accessors check their indices against the counts (file MatchSpecTypes, "Index < m_Count") and
// counts against the capacities ("Count <= size"); what an access does after such a report is
// said in MatchSpecTypes.h. They run many times a frame and allocate nothing but the reference of
// a returned XString. Main thread only.

#include "Grubs/Match/MatchSpecTypes.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace QelScript {
class Stack;
}

enum eMatchSpecState : uint32_t
{
    kState_Init,        // reset; the specification is being started
    kState_Dead,        // no match: the first and the last state
    kState_Match_Open,  // match-level fields are being written
    kState_Match_Sync,
    kState_Match_Lock,  // match-level fields are final; no round is open yet
    kState_Round_Open,  // the current round is being set up
    kState_Round_Sync,
    kState_Round_Lock,  // the current round is being played
    kState_Final_Open,
    kState_Final_Sync,
};

extern MatchSpecTypes::MatchSpecRecord g_Ms;
extern uint32_t g_State;

// The specification together with the two words that travel with it in the binary form. A
// default-made image is the specification of a fresh program.
struct MatchSpecImage
{
    uint32_t HeaderWord = 0;
    uint32_t State = kState_Dead;
    MatchSpecTypes::MatchSpecRecord Ms;
};

// The creature count of a team and the classes of its creatures.
struct TeamGrubClasses
{
    uint32_t NumGrubs = 0;
    XString Classes[kMaxGrubsPerRound];
};

// ---- Accessor families ----------------------------------------------------------------------
// Each line names one field; getters answer numbers and flags by value, texts as XString copies
// (set from C text), class identifiers and the other multi-byte values by reference where noted.

#define MS_MATCH_VALUE(Type, Field)                         \
    static Type Get##Field() { return g_Ms.m_Match.Field; } \
    static void Set##Field(Type Value) { g_Ms.m_Match.Field = Value; }

#define MS_MATCH_TEXT(Field)                                   \
    static XString Get##Field() { return g_Ms.m_Match.Field; } \
    static void Set##Field(const char* Value) { g_Ms.m_Match.Field = Value; }

#define MS_MATCH_CLASS(Field)                                      \
    static const GUID& Get##Field() { return g_Ms.m_Match.Field; } \
    static void Set##Field(const GUID& Value) { g_Ms.m_Match.Field = Value; }

#define MS_TEAM_VALUE(Type, Field)                                                            \
    static Type Get##Field(uint32_t TeamIndex) { return TeamAt(TeamIndex).Field; }            \
    static void Set##Field(uint32_t TeamIndex, Type Value)                                    \
    {                                                                                         \
        if (MatchSpecTypes::MatchTeam* pTeam = WritableTeam(TeamIndex)) pTeam->Field = Value; \
    }

#define MS_TEAM_TEXT(Field)                                                                   \
    static XString Get##Field(uint32_t TeamIndex) { return TeamAt(TeamIndex).Field; }         \
    static void Set##Field(uint32_t TeamIndex, const char* Value)                             \
    {                                                                                         \
        if (MatchSpecTypes::MatchTeam* pTeam = WritableTeam(TeamIndex)) pTeam->Field = Value; \
    }

#define MS_ROUND_VALUE(Type, Field)                                                               \
    static Type Get##Field(uint32_t RoundIndex) { return RoundAt(RoundIndex).Field; }             \
    static void Set##Field(uint32_t RoundIndex, Type Value)                                       \
    {                                                                                             \
        if (MatchSpecTypes::RoundSpec* pRound = WritableRound(RoundIndex)) pRound->Field = Value; \
    }

#define MS_ROUND_TEXT(Field)                                                                      \
    static XString Get##Field(uint32_t RoundIndex) { return RoundAt(RoundIndex).Field; }          \
    static void Set##Field(uint32_t RoundIndex, const char* Value)                                \
    {                                                                                             \
        if (MatchSpecTypes::RoundSpec* pRound = WritableRound(RoundIndex)) pRound->Field = Value; \
    }

// By reference: class identifiers, the round bytes, the landscape centre and two scene texts.
#define MS_ROUND_REF(Type, SetType, Field)                                                        \
    static const Type& Get##Field(uint32_t RoundIndex) { return RoundAt(RoundIndex).Field; }      \
    static void Set##Field(uint32_t RoundIndex, SetType Value)                                    \
    {                                                                                             \
        if (MatchSpecTypes::RoundSpec* pRound = WritableRound(RoundIndex)) pRound->Field = Value; \
    }

#define MS_CURRENT_ROUND_VALUE(Type, Field) \
    static Type GetCurrentRound##Field() { return CurrentRoundSpec().Field; }

#define MS_CURRENT_ROUND_REF(Type, Field) \
    static const Type& GetCurrentRound##Field() { return CurrentRoundSpec().Field; }

#define MS_ROUND_GRUB_VALUE(Type, Field)                                                            \
    static Type Get##Field(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)             \
    {                                                                                               \
        return RoundGrubAt(RoundIndex, TeamIndex, UnitIndex).Field;                                 \
    }                                                                                               \
    static void Set##Field(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex, Type Value) \
    {                                                                                               \
        if (MatchSpecTypes::RoundGrub* pGrub = WritableRoundGrub(RoundIndex, TeamIndex, UnitIndex)) \
            pGrub->Field = Value;                                                                   \
    }

#define MS_LAND_VALUE(Type, Field)                          \
    static Type Get##Field() { return g_Ms.m_Round.Field; } \
    static void Set##Field(Type Value) { g_Ms.m_Round.Field = Value; }

#define MS_LAND_COUNT(Name, Array)                                           \
    static uint32_t GetNum##Name() { return g_Ms.m_Round.Array.GetCount(); } \
    static void SetNum##Name(uint32_t Count) { g_Ms.m_Round.Array.SetCount(Count); }

#define MS_LAND_LIST(Name, Array, Type)                                             \
    static Type Get##Name(uint32_t Index) { return g_Ms.m_Round.Array.Get(Index); } \
    static void Set##Name(uint32_t Index, Type Value) { g_Ms.m_Round.Array.Set(Index, Value); }

#define MS_LAND_ELEMENT(Name, Array, Type, Field)                                                \
    static Type Get##Name##Field(uint32_t Index) { return g_Ms.m_Round.Array.Get(Index).Field; } \
    static void Set##Name##Field(uint32_t Index, Type Value)                                     \
    {                                                                                            \
        if (auto* pElement = g_Ms.m_Round.Array.GetWritable(Index)) pElement->Field = Value;     \
    }

class MatchSpec
{
public:
    // ---- States ---------------------------------------------------------------------------
    // Each transition reports a state outside those it may leave, then moves all the same.

    static void Begin();       // from Dead; CurrentRound := -1
    static void OpenMatch();   // from Init; the byte list's count := 11
    static void SyncMatch();   // from Match_Open
    static void LockMatch();   // from Match_Open or Match_Sync
    static void OpenRound();   // from Match_Lock or Round_Lock; CurrentRound -1 -> 0, else + 1
    static void SyncRound();   // from Round_Open
    static void LockRound();   // from Round_Open or Round_Sync
    static void OpenFinal();   // from Round_Lock
    static void SyncFinal();   // from Final_Open
    static void End();         // from Final_Open or Final_Sync, to Dead

    // Unchecked: Kill moves to Dead from anywhere; StepBackRound lowers CurrentRound by one, so
    // that the next OpenRound opens the same round again; RestartRounds moves to Match_Lock with
    // CurrentRound -1, so that the rounds are played again from the first.
    static void Kill();
    static void StepBackRound();
    static void RestartRounds();
    static bool IsLive() { return g_State != kState_Dead; }

    static uint32_t GetHeaderWord() { return HeaderWord; }
    static void SetHeaderWord(uint32_t Value) { HeaderWord = Value; }
    static int32_t GetCurrentRoundIndex() { return g_Ms.CurrentRound; }

    // ---- Binary form ----------------------------------------------------------------------
    // HeaderWord, g_State, m_Match, m_Round, CurrentRound, each field in record order (see
    // MatchSpecIO.h), in the byte order the stream's mark gives. Answers 0 or the first failure.
    //
    // The readers read into a staging copy of the specification and take it live only once the
    // whole form has arrived: after a failure the specification, g_State, HeaderWord and
    // CurrentRound are all as they were. A specification from outside goes through Validate
    // before it is used.

    static HRESULT ReadBinary(StreamReader& Reader);
    // m_Match, m_Round and CurrentRound; HeaderWord and g_State stay.
    static HRESULT ReadBody(StreamReader& Reader);
    static HRESULT ReadMatchFields(StreamReader& Reader, MatchSpecTypes::MatchRecord& Match);
    static HRESULT ReadRoundLandscape(StreamReader& Reader, MatchSpecTypes::RoundLandscape& Land);

    // E_FAIL for a text that could not be read back (1023 characters or more).
    static HRESULT WriteBinary(StreamWriter& Writer);
    static HRESULT WriteBody(StreamWriter& Writer);
    static HRESULT WriteMatchFields(StreamWriter& Writer, const MatchSpecTypes::MatchRecord& Match);
    static HRESULT WriteRoundLandscape(StreamWriter& Writer, const MatchSpecTypes::RoundLandscape& Land);

    // Exchanges the live specification, g_State and HeaderWord with the image.
    static void Swap(MatchSpecImage& Other);

    // Whether the specification keeps the rules its builders keep, so that every later access
    // stays within its arrays and every flow object it names is fit for its role: a known state;
    // flow class identifiers of the match and of every round from each role's fixed classes
    // (Grubs/Flow/MatchFlowClassIds.h); colours below kTeamColourCount; alliances naming
    // existing teams, no team in two alliances; CurrentRound -1 or a round that exists; every
    // round with one round team per match team, each with 71 equipment entries and no more
    // creatures than its match team, at most kMaxGrubsPerRound in the round, and 71 retreat
    // times; equal counts of the magnet arrays and of the sentry-gun arrays; physics links
    // naming existing objects. Reports the first broken rule and answers E_FAIL, else S_OK.
    static HRESULT Validate();

    // ---- Script hooks -----------------------------------------------------------------------
    // Each reads one argument, "FileName": a bare name of 1 to 64 letters, digits, '_' and '-'
    // (anything else is reported and answers E_FAIL), naming files in the specification folder.
    // Saving writes "<name>.lef" (little-endian) and "<name>.bef" (byte-reversed), each through a
    // temporary file that replaces the old one only when complete. Loading reads "<name>.lef"
    // (its mark gives the byte order) and keeps the result only when it passes Validate. The text
    // load resets and locks the specification once the datum file parses; it takes no field.
    // The text save always fails: the specification has no text form.
    static HRESULT ScriptSaveBinary(QelScript::Stack& stack);
    static HRESULT ScriptLoadBinary(QelScript::Stack& stack);
    static HRESULT ScriptLoadText(QelScript::Stack& stack);
    static HRESULT ScriptSaveText(QelScript::Stack& stack);
    static HRESULT ScriptSaveBinaryThunk(QelScript::Stack& stack);
    static HRESULT ScriptLoadBinaryThunk(QelScript::Stack& stack);
    static HRESULT ScriptLoadTextThunk(QelScript::Stack& stack);
    static HRESULT ScriptSaveTextThunk(QelScript::Stack& stack);
    // The text load of a file by its drive path (a level file of the developer start): once the
    // datum file parses, the specification is reset and locked; E_FAIL when it does not.
    static HRESULT LoadText(const char* pszPath);
    // The folder of the hooks' files, a drive path ending in '/'; "root:/MatchSpecs/" by default.
    static void SetScriptFolder(const char* pszFolder);
    static const char* GetScriptFolder();

    // ---- Match-level fields ---------------------------------------------------------------

    MS_MATCH_VALUE(uint32_t, MatchMode)
    MS_MATCH_VALUE(bool, IsNetworkGame)
    MS_MATCH_VALUE(bool, IsRivalMatch)
    MS_MATCH_VALUE(bool, Replays)
    MS_MATCH_VALUE(uint32_t, RoundsToWin)
    MS_MATCH_VALUE(uint32_t, ExtraValue)
    MS_MATCH_CLASS(FlowLogicClass)
    MS_MATCH_CLASS(FlowEnderClass)
    MS_MATCH_TEXT(StoryLexicon)
    MS_MATCH_TEXT(StoryGrammar)
    MS_MATCH_TEXT(MatchTextA)
    MS_MATCH_TEXT(MatchTextB)
    MS_MATCH_TEXT(CampaignName)
    MS_MATCH_TEXT(MissionName)
    MS_MATCH_TEXT(LeaderboardName)
    MS_MATCH_TEXT(CrewBattleId)
    MS_MATCH_VALUE(bool, IsBuilt)

    // The scripts the match logic runs when the match starts. Only the binary reader raises the
    // count; clearing keeps the stored texts.
    static uint32_t GetNumStringList() { return g_Ms.m_Match.StringList.GetCount(); }
    static void ClearStringList() { g_Ms.m_Match.StringList.SetCount(0); }
    static XString GetStringListEntry(uint32_t Index) { return g_Ms.m_Match.StringList.Get(Index); }
    static void SetStringListEntry(uint32_t Index, const char* Value);

    static void SetByteListEntry(uint32_t Index, uint8_t Value) { g_Ms.m_Match.ByteList.Set(Index, Value); }
    // Entry 2: when not 0 the payloads adjust the values they compute.
    static uint8_t GetByteListEntry2() { return g_Ms.m_Match.ByteList.Get(2); }
    // Entry 0, the per-user-input flag: when not 0 (and the match mode is not 1) a front-end screen
    // change shuts out only the GUI user who started it. 0 while the list is empty (no match is
    // open); every builder stores 0.
    static uint8_t GetPerUserInputFlag()
    {
        return g_Ms.m_Match.ByteList.GetCount() > 0 ? g_Ms.m_Match.ByteList.Get(0) : uint8_t(0);
    }

    // ---- Teams ----------------------------------------------------------------------------

    static uint32_t GetNumTeams() { return g_Ms.m_Match.Teams.GetCount(); }
    static void SetNumTeams(uint32_t Count) { g_Ms.m_Match.Teams.SetCount(Count); }

    MS_TEAM_TEXT(AIName)
    static bool GetIsAI(uint32_t TeamIndex) { return !TeamAt(TeamIndex).AIName.IsEmpty(); }
    // The round ender's name for the same test: the team has a computer player's text.
    static bool HasTeamString(uint32_t TeamIndex) { return GetIsAI(TeamIndex); }
    static bool GetHasName(uint32_t TeamIndex) { return TeamAt(TeamIndex).HasName; }
    static XString GetName(uint32_t TeamIndex) { return TeamAt(TeamIndex).Name; }
    // Also makes the name a text key for display.
    static void SetName(uint32_t TeamIndex, const char* Value);
    MS_TEAM_VALUE(uint32_t, ColourIndex)
    MS_TEAM_TEXT(FortGID)
    MS_TEAM_TEXT(SpeechBank)
    MS_TEAM_TEXT(HeadAttachmentGID)
    MS_TEAM_TEXT(EyesAttachmentGID)
    MS_TEAM_TEXT(MouthAttachmentGID)
    MS_TEAM_TEXT(TrinketAttachmentGID)
    MS_TEAM_TEXT(GravestoneGID)
    MS_TEAM_TEXT(HealthBarGID)
    MS_TEAM_TEXT(CrewName)
    MS_TEAM_TEXT(CrewTitle)
    MS_TEAM_TEXT(CrewInsigniaGID)
    MS_TEAM_TEXT(VictoryDanceAnim)
    MS_TEAM_VALUE(bool, SelectGrub)
    MS_TEAM_VALUE(bool, IsShownInHud)
    MS_TEAM_VALUE(uint32_t, EquipPanelType)

    // The team's name for display: the string table's text for it when it is a text key.
    static XString GetTeamDisplayName(uint32_t TeamIndex);

    // The match team's creatures; a round's own count is GetNumRoundTeamGrubs.
    static uint32_t GetNumGrubs(uint32_t TeamIndex) { return TeamAt(TeamIndex).Grubs.GetCount(); }
    static void SetNumGrubs(uint32_t TeamIndex, uint32_t Count);

    static bool GetNameFlag(uint32_t TeamIndex, uint32_t UnitIndex) { return GrubAt(TeamIndex, UnitIndex).NameFlag; }
    static XString GetGrubName(uint32_t TeamIndex, uint32_t UnitIndex) { return GrubAt(TeamIndex, UnitIndex).Name; }
    // Also makes the name the display name itself.
    static void SetGrubName(uint32_t TeamIndex, uint32_t UnitIndex, const char* Value);
    static XString GetGrubDisplayName(uint32_t TeamIndex, uint32_t UnitIndex);
    static uint32_t GetNumGrubExtraStrings(uint32_t TeamIndex, uint32_t UnitIndex);
    static void SetNumGrubExtraStrings(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Count);
    static XString GetGrubExtraString(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Index);
    static void SetGrubExtraString(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Index, const char* Value);
    static XString GetGrubClass(uint32_t TeamIndex, uint32_t UnitIndex) { return GrubAt(TeamIndex, UnitIndex).Class; }
    static void SetGrubClass(uint32_t TeamIndex, uint32_t UnitIndex, const char* Value);
    // Team 0's creature count and classes.
    static void GetTeamGrubClasses(TeamGrubClasses& List);

    // ---- Colours --------------------------------------------------------------------------
    // Lookups of the team's ColourIndex in the TeamColours tables (white and team 1 for an index
    // out of range, reported there).

    static uint32_t GetTeamColour(uint32_t TeamIndex);
    static uint32_t GetTeamColourDark(uint32_t TeamIndex);
    static uint32_t GetTeamColourLight(uint32_t TeamIndex);
    static uint32_t GetTeamNumber(uint32_t TeamIndex);
    // The first team with that colour, all bits set when none.
    static uint32_t FindTeamByColour(uint32_t ColourIndex);
    static bool IsColourInUse(uint32_t ColourIndex);

    // ---- Alliances ------------------------------------------------------------------------

    static uint32_t GetNumAlliances() { return g_Ms.m_Match.Alliances.GetCount(); }
    static void SetNumAlliances(uint32_t Count) { g_Ms.m_Match.Alliances.SetCount(Count); }
    static XString GetAllianceName(uint32_t AllianceIndex) { return AllianceAt(AllianceIndex).Name; }
    static void SetAllianceName(uint32_t AllianceIndex, const char* Value);
    static uint32_t GetNumAllianceTeams(uint32_t AllianceIndex) { return AllianceAt(AllianceIndex).Teams.GetCount(); }
    static void SetNumAllianceTeams(uint32_t AllianceIndex, uint32_t Count);
    static uint32_t GetAllianceTeam(uint32_t AllianceIndex, uint32_t Slot)
    {
        return AllianceAt(AllianceIndex).Teams.Get(Slot);
    }
    static void SetAllianceTeam(uint32_t AllianceIndex, uint32_t Slot, uint32_t TeamIndex);

    // The first alliance (in index order) that lists the team; a team no alliance lists is
    // reported ("false") and answers all bits set.
    static uint32_t GetAllianceOfTeam(uint32_t TeamIndex);
    // False when either index is 4 or more, without a lookup.
    static bool AreTeamsAllied(uint32_t TeamIndexA, uint32_t TeamIndexB);
    // An alliance without teams has no person and no computer player, and is all of either.
    static bool AllianceHasHuman(uint32_t AllianceIndex);
    static bool IsAllianceAllHuman(uint32_t AllianceIndex);
    static bool AllianceHasAI(uint32_t AllianceIndex);
    static bool IsAllianceAllAI(uint32_t AllianceIndex);

    // ---- Rounds ---------------------------------------------------------------------------

    static uint32_t GetNumRounds() { return g_Ms.m_Match.Rounds.GetCount(); }
    // Sizes the rounds and prepares each: one round team per match team, each with the 71
    // equipment entries named after the table's rows, and 71 retreat times. Every other value
    // (ammunition, delays, flags, retreat times, creature counts, round fields) stays.
    static void SetNumRounds(uint32_t Count);
    static uint32_t GetNumRoundTeams(uint32_t RoundIndex) { return RoundAt(RoundIndex).Teams.GetCount(); }

    MS_ROUND_VALUE(uint32_t, GameType)
    MS_ROUND_VALUE(uint32_t, PlayMode)
    MS_ROUND_REF(GUID, const GUID&, RoundLogicClass)
    MS_ROUND_REF(GUID, const GUID&, RoundEnderClass)
    MS_ROUND_REF(GUID, const GUID&, TurnLogicClass)
    MS_ROUND_REF(GUID, const GUID&, TurnEnderClass)
    MS_ROUND_VALUE(uint32_t, RoundValue1)
    static uint32_t GetNumRoundStringList(uint32_t RoundIndex)
    {
        return RoundAt(RoundIndex).RoundStringList.GetCount();
    }
    static void ClearRoundStringList(uint32_t RoundIndex);
    static XString GetRoundStringListEntry(uint32_t RoundIndex, uint32_t Index);
    static void SetRoundStringListEntry(uint32_t RoundIndex, uint32_t Index, const char* Value);
    MS_ROUND_REF(GUID, const GUID&, BriefLogicClass)
    MS_ROUND_REF(GUID, const GUID&, RoundEndScreenClass)
    MS_ROUND_REF(GUID, const GUID&, PlacerLogicClass)
    MS_ROUND_VALUE(uint32_t, RoundSeed)
    MS_ROUND_VALUE(bool, RoundFlag1)
    MS_ROUND_VALUE(bool, RoundFlag2)
    MS_ROUND_REF(MatchSpecTypes::RoundBytes4, const MatchSpecTypes::RoundBytes4&, RoundBytes)
    MS_ROUND_VALUE(bool, RoundFlag3)
    MS_ROUND_VALUE(bool, RoundFlag4)
    MS_ROUND_VALUE(bool, RoundFlag5)
    MS_ROUND_VALUE(bool, RoundFlag6)
    MS_ROUND_VALUE(bool, RoundFlag7)
    MS_ROUND_VALUE(bool, RoundFlag8)
    MS_ROUND_VALUE(bool, RoundFlag9)
    MS_ROUND_VALUE(bool, RoundFlag10)
    MS_ROUND_VALUE(bool, RoundFlag11)
    MS_ROUND_VALUE(bool, RoundFlag12)
    MS_ROUND_VALUE(bool, RoundFlag13)
    MS_ROUND_VALUE(bool, RoundFlag14)
    MS_ROUND_VALUE(bool, RoundFlag15)
    MS_ROUND_VALUE(bool, RoundFlag16)
    MS_ROUND_VALUE(bool, RoundFlag17)
    MS_ROUND_VALUE(bool, RoundFlag18)
    MS_ROUND_VALUE(uint8_t, RoundFlag19)
    MS_ROUND_VALUE(bool, RoundFlag20)
    MS_ROUND_VALUE(bool, RoundFlag21)
    MS_ROUND_VALUE(bool, RoundFlag22)
    MS_ROUND_VALUE(bool, RoundFlag23)
    MS_ROUND_VALUE(uint32_t, LandSeed)
    MS_ROUND_VALUE(uint32_t, LandKind)
    MS_ROUND_TEXT(RoundText1)
    MS_ROUND_VALUE(uint32_t, ThemeHash)
    MS_ROUND_VALUE(bool, RoundFlag24)
    MS_ROUND_VALUE(bool, RoundFlag25)
    MS_ROUND_VALUE(bool, RoundFlag26)
    MS_ROUND_VALUE(bool, RoundFlag27)
    MS_ROUND_VALUE(bool, RoundFlag28)
    MS_ROUND_VALUE(float, LandFloat)
    MS_ROUND_VALUE(bool, IndestructibleTerrain)
    MS_ROUND_VALUE(uint8_t, Mines)
    MS_ROUND_VALUE(uint8_t, Barrels)
    MS_ROUND_VALUE(uint8_t, SentryGuns)
    MS_ROUND_VALUE(uint8_t, Magnets)
    MS_ROUND_VALUE(uint8_t, PhysicsObjects)
    MS_ROUND_VALUE(bool, DynamicWater)
    MS_ROUND_VALUE(uint8_t, LandMask)
    MS_ROUND_TEXT(RoundText2)
    MS_ROUND_VALUE(bool, RoundFlag33)
    MS_ROUND_REF(XVector2f, const XVector2f&, LandCentre)
    MS_ROUND_VALUE(uint32_t, RoundValue6)
    MS_ROUND_REF(XString, const char*, RoundText3)
    MS_ROUND_REF(XString, const char*, RoundText4)
    MS_ROUND_VALUE(uint8_t, RoundTime)
    MS_ROUND_VALUE(bool, RoundTimerVisible)
    MS_ROUND_VALUE(uint8_t, HotSeatTime)
    MS_ROUND_VALUE(uint8_t, TurnTime)
    static uint8_t GetRetreatTime(uint32_t RoundIndex, uint32_t EquipKind)
    {
        return RoundAt(RoundIndex).RetreatTimes.Get(EquipKind);
    }
    static void SetRetreatTime(uint32_t RoundIndex, uint32_t EquipKind, uint8_t Value);
    MS_ROUND_VALUE(bool, AreDudMinesEnabled)
    MS_ROUND_VALUE(uint8_t, MineFuse)
    MS_ROUND_VALUE(bool, InfiniteRopeSwings)
    MS_ROUND_VALUE(bool, InfiniteTeleSwings)
    MS_ROUND_VALUE(uint8_t, JetPackFuel)
    MS_ROUND_VALUE(bool, JetPackInfiniteFuel)
    // The gadgets count swings down on every use, so a starting count of 0 is reported; it is
    // stored all the same.
    static uint8_t GetNumRopeSwings(uint32_t RoundIndex) { return RoundAt(RoundIndex).NumRopeSwings; }
    static void SetNumRopeSwings(uint32_t RoundIndex, uint8_t NumRopeSwings);
    static uint8_t GetNumTeleSwings(uint32_t RoundIndex) { return RoundAt(RoundIndex).NumTeleSwings; }
    static void SetNumTeleSwings(uint32_t RoundIndex, uint8_t NumSwings);
    MS_ROUND_VALUE(bool, AreGirdersRestricted)
    MS_ROUND_VALUE(float, FallDamageMultiplier)
    MS_ROUND_VALUE(bool, SuddenDeathFlagA)
    MS_ROUND_VALUE(bool, SuddenDeathFlagB)
    MS_ROUND_VALUE(bool, RoundFlag34)
    MS_ROUND_VALUE(float, WaterRiseRate)
    MS_ROUND_VALUE(bool, WindEnabled)
    MS_ROUND_VALUE(uint32_t, WindDirection)
    MS_ROUND_VALUE(uint32_t, WindPower)
    // A time outside [0, 1], or a duration below 0 or not a number, is reported and stored.
    static float GetTimeOfDay(uint32_t RoundIndex) { return RoundAt(RoundIndex).TimeOfDay; }
    static void SetTimeOfDay(uint32_t RoundIndex, float fTime);
    static float GetDayNightDuration(uint32_t RoundIndex) { return RoundAt(RoundIndex).DayNightDuration; }
    static void SetDayNightDuration(uint32_t RoundIndex, float fDuration);
    MS_ROUND_VALUE(uint8_t, NumCratesPerTurn)
    MS_ROUND_VALUE(uint8_t, CrateHealthValue)
    MS_ROUND_VALUE(uint8_t, CrateWeaponChance)
    MS_ROUND_VALUE(uint8_t, CrateHealthChance)
    MS_ROUND_VALUE(uint8_t, CrateUtilityChance)
    MS_ROUND_VALUE(uint8_t, CoinChance)
    MS_ROUND_VALUE(float, Restitution)
    MS_ROUND_VALUE(float, Friction)
    MS_ROUND_VALUE(float, GravityFactor)
    static uint32_t GetNumRoundStringList2(uint32_t RoundIndex)
    {
        return RoundAt(RoundIndex).RoundStringList2.GetCount();
    }
    static void ClearRoundStringList2(uint32_t RoundIndex);
    static XString GetRoundStringList2Entry(uint32_t RoundIndex, uint32_t Index);
    static void SetRoundStringList2Entry(uint32_t RoundIndex, uint32_t Index, const char* Value);
    MS_ROUND_TEXT(RoundText5)

    // ---- The current round ----------------------------------------------------------------
    // The fields of Rounds[CurrentRound] that the running match reads all the time. A current
    // round at or beyond the round count is reported; below 17 the stored round still answers,
    // beyond (or before the first round) zero values do.

    MS_CURRENT_ROUND_VALUE(uint32_t, GameType)
    MS_CURRENT_ROUND_VALUE(uint32_t, PlayMode)
    MS_CURRENT_ROUND_VALUE(uint32_t, RoundValue1)
    MS_CURRENT_ROUND_REF(GUID, TurnLogicClass)
    MS_CURRENT_ROUND_REF(GUID, TurnEnderClass)
    static const MatchSpecTypes::CountedArray<XString, 10>& GetCurrentRoundRoundStringList()
    {
        return CurrentRoundSpec().RoundStringList;
    }
    static XString GetCurrentRoundRoundStringListEntry(uint32_t Index)
    {
        return CurrentRoundSpec().RoundStringList.Get(Index);
    }
    MS_CURRENT_ROUND_REF(GUID, BriefLogicClass)
    MS_CURRENT_ROUND_REF(GUID, RoundEndScreenClass)
    MS_CURRENT_ROUND_REF(GUID, PlacerLogicClass)
    MS_CURRENT_ROUND_VALUE(uint32_t, RoundSeed)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag1)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag2)
    MS_CURRENT_ROUND_REF(MatchSpecTypes::RoundBytes4, RoundBytes)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag3)
    MS_CURRENT_ROUND_VALUE(uint32_t, LandSeed)
    MS_CURRENT_ROUND_VALUE(uint32_t, LandKind)
    MS_CURRENT_ROUND_VALUE(XString, RoundText1)
    MS_CURRENT_ROUND_VALUE(uint32_t, ThemeHash)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag24)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag25)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag26)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag27)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag28)
    MS_CURRENT_ROUND_VALUE(float, LandFloat)
    MS_CURRENT_ROUND_VALUE(bool, IndestructibleTerrain)
    MS_CURRENT_ROUND_VALUE(uint8_t, Mines)
    MS_CURRENT_ROUND_VALUE(uint8_t, Barrels)
    MS_CURRENT_ROUND_VALUE(uint8_t, Magnets)
    MS_CURRENT_ROUND_VALUE(uint8_t, PhysicsObjects)
    MS_CURRENT_ROUND_VALUE(bool, DynamicWater)
    MS_CURRENT_ROUND_VALUE(uint8_t, LandMask)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag33)
    MS_CURRENT_ROUND_REF(XVector2f, LandCentre)
    MS_CURRENT_ROUND_VALUE(uint32_t, RoundValue6)
    MS_CURRENT_ROUND_REF(XString, RoundText3)
    MS_CURRENT_ROUND_REF(XString, RoundText4)
    MS_CURRENT_ROUND_VALUE(uint8_t, RoundTime)
    MS_CURRENT_ROUND_VALUE(bool, RoundTimerVisible)
    MS_CURRENT_ROUND_VALUE(uint8_t, HotSeatTime)
    MS_CURRENT_ROUND_VALUE(uint8_t, TurnTime)
    static uint8_t GetCurrentRoundRetreatTime(uint32_t EquipKind)
    {
        return CurrentRoundSpec().RetreatTimes.Get(EquipKind);
    }
    MS_CURRENT_ROUND_VALUE(bool, AreDudMinesEnabled)
    MS_CURRENT_ROUND_VALUE(uint8_t, MineFuse)
    MS_CURRENT_ROUND_VALUE(bool, InfiniteTeleSwings)
    MS_CURRENT_ROUND_VALUE(uint8_t, NumTeleSwings)
    MS_CURRENT_ROUND_VALUE(uint8_t, JetPackFuel)
    MS_CURRENT_ROUND_VALUE(bool, JetPackInfiniteFuel)
    MS_CURRENT_ROUND_VALUE(bool, AreGirdersRestricted)
    MS_CURRENT_ROUND_VALUE(float, FallDamageMultiplier)
    MS_CURRENT_ROUND_VALUE(bool, SuddenDeathFlagA)
    MS_CURRENT_ROUND_VALUE(bool, SuddenDeathFlagB)
    MS_CURRENT_ROUND_VALUE(bool, RoundFlag34)
    MS_CURRENT_ROUND_VALUE(float, WaterRiseRate)
    MS_CURRENT_ROUND_VALUE(bool, WindEnabled)
    MS_CURRENT_ROUND_VALUE(uint32_t, WindDirection)
    MS_CURRENT_ROUND_VALUE(uint32_t, WindPower)
    MS_CURRENT_ROUND_VALUE(float, TimeOfDay)
    MS_CURRENT_ROUND_VALUE(float, DayNightDuration)
    MS_CURRENT_ROUND_VALUE(uint8_t, NumCratesPerTurn)
    MS_CURRENT_ROUND_VALUE(uint8_t, CrateHealthValue)
    MS_CURRENT_ROUND_VALUE(uint8_t, CrateWeaponChance)
    MS_CURRENT_ROUND_VALUE(uint8_t, CrateHealthChance)
    MS_CURRENT_ROUND_VALUE(uint8_t, CrateUtilityChance)
    MS_CURRENT_ROUND_VALUE(uint8_t, CoinChance)
    MS_CURRENT_ROUND_VALUE(float, Restitution)
    MS_CURRENT_ROUND_VALUE(float, Friction)
    MS_CURRENT_ROUND_VALUE(float, GravityFactor)

    // ---- Round teams and their creatures --------------------------------------------------

    static uint32_t GetNumRoundTeamGrubs(uint32_t RoundIndex, uint32_t TeamIndex)
    {
        return RoundTeamAt(RoundIndex, TeamIndex).Grubs.GetCount();
    }
    // In the current round.
    static uint32_t GetNumTeamGrubs(uint32_t TeamIndex)
    {
        return GetNumRoundTeamGrubs(static_cast<uint32_t>(GetCurrentRoundIndex()), TeamIndex);
    }
    // Reports a count above the match team's creature count, and stores it all the same.
    static void SetNumRoundTeamGrubs(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t NumGrubs);
    static uint32_t GetTotalGrubHealth(uint32_t RoundIndex, uint32_t TeamIndex);

    MS_ROUND_GRUB_VALUE(uint32_t, Health)
    MS_ROUND_GRUB_VALUE(uint32_t, GrubValue1)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag1)
    MS_ROUND_GRUB_VALUE(uint32_t, PlacementMode)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag2)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag3)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag4)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag5)
    MS_ROUND_GRUB_VALUE(bool, GrubFlag6)
    // The round creature's unnamed fields by what they mean: GrubValue1 the start facing (0 left,
    // 1 right); GrubFlag1 has a turn this round; GrubFlag2 vital (its death loses its alliance);
    // GrubFlag3 asleep at start; GrubFlag4 mobile (walks and jumps); GrubFlag5 leaves a
    // gravestone; GrubFlag6 excluded from placement this round.
    static uint32_t GetGrubStartFacing(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubValue1(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubHasTurn(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag1(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubIsVital(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag2(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubAsleepAtStart(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag3(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubIsMobile(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag4(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubLeavesGravestone(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag5(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetGrubExcludedFromPlacement(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return GetGrubFlag6(RoundIndex, TeamIndex, UnitIndex);
    }
    static bool GetHasPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return RoundGrubAt(RoundIndex, TeamIndex, UnitIndex).HasPosition;
    }
    // Reports a creature without a start position and answers the stored one.
    static const XVector2f& GetGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex);
    static void SetGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex, const XVector2f& Position);
    static void ClearGrubPosition(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex);

    // ---- Equipment ------------------------------------------------------------------------
    // The round team's entry whose name is the table's name of the kind ("[unknown equip]"
    // beyond 70), compared ignoring case; without one the getters answer 0 and SetEquipment
    // changes nothing. The flags are read in the round's first team.

    static uint8_t GetEquipAmmo(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind);
    static uint8_t GetEquipDelay(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind);
    static uint8_t GetEquipFlagA(uint32_t RoundIndex, uint32_t EquipKind);
    static uint8_t GetEquipFlagB(uint32_t RoundIndex, uint32_t EquipKind);
    static void SetEquipment(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t EquipKind, uint8_t Ammo,
                             uint8_t Delay, uint8_t FlagA, uint8_t FlagB);

    // ---- The landscape of the round being played (m_Round) --------------------------------

    MS_LAND_VALUE(uint32_t, LandSeed)
    MS_LAND_VALUE(uint32_t, LandKind)
    static XString GetLandText() { return g_Ms.m_Round.LandText; }
    static void SetLandText(const char* Value) { g_Ms.m_Round.LandText = Value; }
    MS_LAND_VALUE(uint32_t, ThemeHash)
    MS_LAND_VALUE(bool, LandFlag1)
    MS_LAND_VALUE(bool, LandFlag2)
    MS_LAND_VALUE(bool, LandFlag3)
    MS_LAND_VALUE(bool, LandFlag4)
    MS_LAND_VALUE(bool, LandFlag5)
    MS_LAND_VALUE(float, LandFloat)
    MS_LAND_VALUE(bool, LandIndestructible)
    MS_LAND_VALUE(uint8_t, LandMines)
    MS_LAND_VALUE(uint8_t, LandMagnets)
    MS_LAND_VALUE(uint8_t, LandBarrels)
    MS_LAND_VALUE(uint8_t, LandPhysicsObjects)
    MS_LAND_VALUE(bool, LandDynamicWater)
    MS_LAND_VALUE(uint8_t, LandMask)

    MS_LAND_COUNT(MinePositions, MinePositions)
    MS_LAND_LIST(MinePosition, MinePositions, XVector2f)
    MS_LAND_COUNT(BarrelPositions, BarrelPositions)
    MS_LAND_LIST(BarrelPosition, BarrelPositions, XVector2f)
    // Magnets and sentry guns: one count for their arrays, each array still checked by itself.
    static uint32_t GetNumMagnets() { return g_Ms.m_Round.MagnetPositions.GetCount(); }
    static void SetNumMagnets(uint32_t Count);
    MS_LAND_LIST(MagnetPosition, MagnetPositions, XVector2f)
    MS_LAND_LIST(MagnetPolarity, MagnetPolarities, uint8_t)
    static uint32_t GetNumSentryGuns() { return g_Ms.m_Round.SentryGunPositions.GetCount(); }
    static void SetNumSentryGuns(uint32_t Count);
    MS_LAND_LIST(SentryGunPosition, SentryGunPositions, XVector2f)
    MS_LAND_LIST(SentryGunFacing, SentryGunFacings, uint32_t)
    MS_LAND_LIST(SentryGunAlliance, SentryGunAlliances, uint8_t)  // 255: no alliance
    MS_LAND_COUNT(PlugHolePositions, PlugHolePositions)
    MS_LAND_LIST(PlugHolePosition, PlugHolePositions, XVector2f)

    MS_LAND_COUNT(PhysicsObjects, PhysicsObjects)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, XVector2f, Position)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, Rotation)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, uint32_t, MeshIndex)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, bool, IsAnchor)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, bool, IsVisible)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, bool, AllowRotation)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, Moment)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, AnchorTorque)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, AnchorFlipInterval)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, AnchorFlipAngle)
    MS_LAND_ELEMENT(PhysicsObject, PhysicsObjects, float, MaxMotorSpeed)

    MS_LAND_COUNT(PhysicsLinks, PhysicsLinks)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, uint32_t, Object1)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, uint32_t, Object2)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, XVector2f, Point1)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, XVector2f, Point2)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, float, MinLength)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, float, MaxLength)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, float, SmallTension)
    MS_LAND_ELEMENT(PhysicsLink, PhysicsLinks, float, BigTension)

    MS_LAND_COUNT(WaterEmitters, WaterEmitters)
    MS_LAND_ELEMENT(WaterEmitter, WaterEmitters, uint32_t, Object)
    MS_LAND_ELEMENT(WaterEmitter, WaterEmitters, float, Spread)
    MS_LAND_ELEMENT(WaterEmitter, WaterEmitters, float, Rate)
    MS_LAND_ELEMENT(WaterEmitter, WaterEmitters, XVector2f, Position)
    MS_LAND_ELEMENT(WaterEmitter, WaterEmitters, XVector2f, Velocity)

    // Where each team's creatures start.
    static uint32_t GetNumPlacedTeams() { return g_Ms.m_Round.Teams.GetCount(); }
    static void SetNumPlacedTeams(uint32_t Count) { g_Ms.m_Round.Teams.SetCount(Count); }
    static uint32_t GetNumPlacedGrubs(uint32_t TeamIndex) { return g_Ms.m_Round.Teams.Get(TeamIndex).Grubs.GetCount(); }
    static void SetNumPlacedGrubs(uint32_t TeamIndex, uint32_t Count);
    static bool GetPlacedGrubHasPosition(uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return PlacedGrubAt(TeamIndex, UnitIndex).HasPosition;
    }
    // Reports a creature without a start position and answers the stored one.
    static const XVector2f& GetPlacedGrubPosition(uint32_t TeamIndex, uint32_t UnitIndex);
    static void SetPlacedGrubPosition(uint32_t TeamIndex, uint32_t UnitIndex, const XVector2f& Position);
    static uint32_t GetGrubPlacementMode(uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return PlacedGrubAt(TeamIndex, UnitIndex).PlacementMode;
    }
    // Any mode but 0 (the stored position) first clears the start position.
    static void SetGrubPlacementMode(uint32_t TeamIndex, uint32_t UnitIndex, uint32_t Value);

private:
    static uint32_t HeaderWord;

    // Reads into the staging copy and takes it live once all of it has arrived.
    static HRESULT ReadStaged(StreamReader& Reader, bool bHeaderWords);

    static const MatchSpecTypes::MatchTeam& TeamAt(uint32_t TeamIndex) { return g_Ms.m_Match.Teams.Get(TeamIndex); }
    static MatchSpecTypes::MatchTeam* WritableTeam(uint32_t TeamIndex)
    {
        return g_Ms.m_Match.Teams.GetWritable(TeamIndex);
    }
    static const MatchSpecTypes::MatchGrub& GrubAt(uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return TeamAt(TeamIndex).Grubs.Get(UnitIndex);
    }
    static MatchSpecTypes::MatchGrub* WritableGrub(uint32_t TeamIndex, uint32_t UnitIndex);
    static const MatchSpecTypes::Alliance& AllianceAt(uint32_t AllianceIndex)
    {
        return g_Ms.m_Match.Alliances.Get(AllianceIndex);
    }

    static const MatchSpecTypes::RoundSpec& RoundAt(uint32_t RoundIndex) { return g_Ms.m_Match.Rounds.Get(RoundIndex); }
    static MatchSpecTypes::RoundSpec* WritableRound(uint32_t RoundIndex)
    {
        return g_Ms.m_Match.Rounds.GetWritable(RoundIndex);
    }
    // -1 (no round opened) reads as an index beyond every capacity.
    static const MatchSpecTypes::RoundSpec& CurrentRoundSpec()
    {
        return RoundAt(static_cast<uint32_t>(g_Ms.CurrentRound));
    }
    static const MatchSpecTypes::RoundTeam& RoundTeamAt(uint32_t RoundIndex, uint32_t TeamIndex)
    {
        return RoundAt(RoundIndex).Teams.Get(TeamIndex);
    }
    static MatchSpecTypes::RoundTeam* WritableRoundTeam(uint32_t RoundIndex, uint32_t TeamIndex);
    static const MatchSpecTypes::RoundGrub& RoundGrubAt(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return RoundTeamAt(RoundIndex, TeamIndex).Grubs.Get(UnitIndex);
    }
    static MatchSpecTypes::RoundGrub* WritableRoundGrub(uint32_t RoundIndex, uint32_t TeamIndex, uint32_t UnitIndex);

    static const MatchSpecTypes::PlacedGrub& PlacedGrubAt(uint32_t TeamIndex, uint32_t UnitIndex)
    {
        return g_Ms.m_Round.Teams.Get(TeamIndex).Grubs.Get(UnitIndex);
    }
    static MatchSpecTypes::PlacedGrub* WritablePlacedGrub(uint32_t TeamIndex, uint32_t UnitIndex);
};

#undef MS_MATCH_VALUE
#undef MS_MATCH_TEXT
#undef MS_MATCH_CLASS
#undef MS_TEAM_VALUE
#undef MS_TEAM_TEXT
#undef MS_ROUND_VALUE
#undef MS_ROUND_TEXT
#undef MS_ROUND_REF
#undef MS_CURRENT_ROUND_VALUE
#undef MS_CURRENT_ROUND_REF
#undef MS_ROUND_GRUB_VALUE
#undef MS_LAND_VALUE
#undef MS_LAND_COUNT
#undef MS_LAND_LIST
#undef MS_LAND_ELEMENT

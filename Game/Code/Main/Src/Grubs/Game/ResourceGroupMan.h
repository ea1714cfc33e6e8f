#pragma once
// The game's content tables: themes, creature classes, speech banks, gravestones, forts, toys,
// moods, help pages, campaigns, crew titles and badges ... Each item is a resource group: a named
// configuration tree of one of 25 kinds, read from group files and found by the hash of its name.
//
// The manager is a singleton service, created by class through the object manager and handed to
// the task manager. It keeps one table per kind, in load order; each entry is the version of the
// file that supplied the group and the group's tree. Everything else here (the readers of each
// kind, the toy and mood state) is a static operation over the one instance, so callers write
// ResourceGroupMan::ReadFort(i, info) without holding the manager. Each kind's readers live in a
// source file of their own (ResourceGroupFort.cpp ...).
//
// Group files: the file's one wrapping entry holds an optional first child "Header" ("Version",
// u32, 0 without a header; "Paths" and "?Translations" belong to content packs) and the groups.
// A group's "Type" names its kind (any case); an "AvailableDates" block {"Month", "Day",
// "NumDays"} keeps it only within NumDays days from Month/Day of this year or last. A group whose
// name is already in its table replaces that entry when its file's version is not lower.
//
// Every operation runs on the main thread.

#include "Grubs/Game/ResourceGroupRecords.h"

#include "QelPlatform/Gopher.h"
#include "QelScript/Datum.h"
#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "app/Service.h"

#include <array>
#include <cstdint>
#include <vector>


inline constexpr GUID CLSID_ResourceGroupMan = QelMakeGuid("{114B09AC-0577-4543-A118-9A48006C58BC}");

// The kinds, in their fixed order: a group's "Type" is matched against these names.
enum eResourceType : uint32_t
{
    kResourceType_Theme = 0,
    kResourceType_Speech = 1,
    kResourceType_GraveStone = 2,
    kResourceType_Scheme = 3,
    kResourceType_Script = 4,
    kResourceType_GrubAttachment = 5,
    kResourceType_GrubClass = 6,
    kResourceType_VictoryDance = 7,
    kResourceType_Fort = 8,
    kResourceType_HealthBar = 9,
    kResourceType_FeToys = 10,
    kResourceType_GameToys = 11,
    kResourceType_Mood = 12,
    kResourceType_PhysicsObject = 13,
    kResourceType_Contraption = 14,
    kResourceType_Campaign = 15,
    kResourceType_FMODEventFile = 16,
    kResourceType_EquipEnabled = 17,
    kResourceType_Help = 18,
    kResourceType_DLC = 19,
    kResourceType_ProgressLocks = 20,
    kResourceType_ShaderLibrary = 21,
    kResourceType_UGC = 22,
    kResourceType_CrewBadge = 23,
    kResourceType_CrewTitle = 24,
    kResourceType_Count = 25,
};

// One table entry: the version of the file that supplied the group, and the group's tree.
struct ResourceGroupEntry
{
    uint32_t uVersion = 0;
    QelPtr<QelScript::Datum> pGroup;
};

class ResourceGroupMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // Reports "m_pTheInstance == 0" when a manager exists already; that one stays the instance.
    ResourceGroupMan();
    ~ResourceGroupMan() override;

    // The one manager, or null.
    static ResourceGroupMan* GetInstance() { return m_pTheInstance; }

    // The "Type" text of a kind ("Theme" ... "CrewTitle"); "" for a value that is no kind.
    static const char* GetTypeName(uint32_t uType);

    // ---- Loading --------------------------------------------------------------------------
    // Loads the group file pszFolder + pszFile ("scripts:/Scripts/" + "Themes.txt"). E_FAIL when
    // the file does not read as a tree; groups that are refused are reported one by one and
    // the rest are kept.
    HRESULT LoadScriptLibrary(const char* pszFolder, const char* pszFile);
    // The same from a stream (its position to its end); the name is used in reports.
    HRESULT LoadScriptLibrary(IXStream* pStream, const char* pszSourceName);
    // Files the groups of a file's tree; the tree's nodes are shared, not copied.
    void AddGroups(QelScript::Datum* pFile);

    // The content packs a finished installed-content enumeration lists (its answer pages). An
    // empty or failed answer does nothing; mounting packs is not part of this build, so a
    // non-empty list is reported, naming the packs, the first time one comes.
    static void MountContentPacks(const QelPlatform::Gopher& request);

    // ---- Tables ---------------------------------------------------------------------------
    // The number of groups of the kind; 0 without a manager or for a value that is no kind.
    static uint32_t GetGroupCount(uint32_t uType);
    // The group at the index: reports "uResourceGroupIndex < rGroups.size()" and answers null
    // when the index is not below the count.
    static QelScript::Datum* GetGroup(uint32_t uType, uint32_t uResourceGroupIndex);
    // The first group of the kind whose name has the hash (QelScript::HashName); reports "hash
    // parameter doesn't match name hash of any entry in specified resource group" and answers
    // null when none has it.
    static QelScript::Datum* FindGroup(uint32_t uType, uint32_t uHash);
    // S_OK and the index of the first group whose name has the hash; E_FAIL, with *puIndex
    // untouched, when none has it.
    static HRESULT FindEntry(uint32_t uType, uint32_t uHash, uint32_t* puIndex);
    // As FindEntry with the hash of the name with its case kept (Gui::Hash); the help lookup.
    static HRESULT FindEntryCaseSensitive(uint32_t uType, uint32_t uHash, uint32_t* puIndex);
    // The theme group of a theme hash, or null (quietly; 0 finds nothing).
    static QelScript::Datum* GetThemeGroup(uint32_t uThemeHash);
    // Raised whenever a table changes or a manager comes or goes. Whoever keeps a pointer into
    // a group (the theme cache, the mood cursor) drops it when the count has moved, because a
    // replaced group's old tree is freed.
    static uint32_t GetGeneration() { return c_uGeneration; }

    // ---- Creature classes, dances, speech, health bars, gravestones, forts, UGC, crews ------
    // Every reader by index answers E_FAIL with the kind's report when the index is not below
    // the count, and E_FAIL (after "Child != 0") when the group has no block; the record is then
    // at its defaults. Readers by name answer E_FAIL quietly for an unknown name. Texts point
    // into the group's tree.
    static HRESULT ReadGrubClass(uint32_t uIndex, GrubClassInfo& info);
    static HRESULT ReadGrubClassByName(const char* pszName, GrubClassInfo& info);
    static HRESULT GetGrubClassShortName(const char* pszName, const char*& pszOut);
    static HRESULT GetGrubClassMeshResource(const char* pszName, const char*& pszOut);

    // Accessories: the variant is a creature class's "ShortName" (null or "" for none).
    static uint32_t GetAttachmentCount();
    static HRESULT ReadAttachment(uint32_t uIndex, const char* pszVariant, GrubAttachmentInfo& info);
    static HRESULT FindEntryByName(const char* pszName, const char* pszVariant, GrubAttachmentInfo& info);

    static uint32_t GetVictoryDanceCount();
    static HRESULT ReadVictoryDance(uint32_t uIndex, VictoryDanceInfo& info);
    static HRESULT ReadVictoryDanceByName(const char* pszName, VictoryDanceInfo& info);
    static HRESULT GetVictoryDanceAnimName(const char* pszName, XString& out);

    static uint32_t GetSpeechBankCount();
    static HRESULT ReadSpeechBank(uint32_t uIndex, SpeechBankInfo& info);
    static HRESULT ReadSpeechBankByName(const char* pszName, SpeechBankInfo& info);
    static HRESULT GetSpeechBankName(const char* pszName, XString& out);

    static uint32_t GetHealthBarCount();
    static HRESULT ReadHealthBar(uint32_t uIndex, HealthBarInfo& info);
    static HRESULT ReadHealthBarByName(const char* pszName, HealthBarInfo& info);
    // Reads "GameResource"; the record reads "GameFile". Both keys are part of the format.
    static HRESULT GetHealthBarGameResource(const char* pszName, XString& out);

    static uint32_t GetGravestoneCount();
    static HRESULT ReadGravestone(uint32_t uIndex, GravestoneInfo& info);
    static HRESULT ReadGravestoneByName(const char* pszName, GravestoneInfo& info);
    static HRESULT GetGravestoneMappedPath(const char* pszName, XString& out);
    static HRESULT GetGravestoneResource(const char* pszName, XString& out);
    // The name of the first gravestone group ("" without one).
    static void GetDefaultGravestone(XString& out);

    static uint32_t GetFortCount();
    static HRESULT ReadFort(uint32_t uIndex, FortInfo& info);
    static HRESULT ReadFortByName(const char* pszName, FortInfo& info);
    static HRESULT GetFortGameName(const char* pszName, XString& out);
    // The game name of a fort drawn with the logical generator, never pszExclude (exact case);
    // "" without a fort that has another non-empty game name, and then nothing is drawn.
    static void PickRandomFort(XString& out, const char* pszExclude);

    static HRESULT ReadUgc(uint32_t uIndex, UgcInfo& info);
    static HRESULT ReadUgcByName(const char* pszName, UgcInfo& info);

    static uint32_t GetCrewTitleCount();
    static HRESULT ReadCrewTitle(uint32_t uIndex, CrewTitleInfo& info);
    static HRESULT ReadCrewTitleByName(const char* pszName, CrewTitleInfo& info);
    // The title text; "" for a null or unknown name or a failed read.
    static void GetCrewTitleString(XString& out, const char* pszName);

    static uint32_t GetCrewBadgeCount();
    static HRESULT ReadCrewBadge(uint32_t uIndex, CrewBadgeInfo& info);
    static HRESULT ReadCrewBadgeByName(const char* pszName, CrewBadgeInfo& info);
    static HRESULT GetCrewBadgeMappedPath(const char* pszName, XString& out);
    static HRESULT GetCrewBadgeResource(const char* pszName, XString& out);
    // The name of the first crew badge group, whose block is "CrewBadges" ("" without one).
    static void GetDefaultCrewBadge(XString& out);

    // ---- Campaigns --------------------------------------------------------------------------
    static uint32_t GetCampaignCount();
    // Reports "No such campaign index or sub data exists" and answers 0 for a missing group or
    // block.
    static uint32_t GetMissionCount(uint32_t uGroupIndex);
    static uint32_t GetMissionCountByName(const char* pszCampaignGID);
    static HRESULT ReadCampaignInfo(uint32_t uGroupIndex, uint32_t uMissionIndex, CampaignInfo& info);
    // The campaign's own part of the record (its name, "CampaignData" and "CampaignGuiData"), whatever
    // its missions: the menus list the campaigns by it. E_FAIL, the info reset, for a missing group
    // or block.
    static HRESULT ReadCampaignGroup(uint32_t uGroupIndex, CampaignInfo& info);
    static HRESULT ReadCampaignInfoByName(const char* pszCampaignGID, uint32_t uMissionIndex, CampaignInfo& info);
    // The mission is found by its name hash (any case).
    static HRESULT GetCampaignInfoByMission(CampaignInfo& info, const char* pszCampaignGID, const char* pszMission);

    // ---- Toys -------------------------------------------------------------------------------
    // The toy readers work on one table, kResourceType_FeToys (the start) or kResourceType_GameToys.
    // Any other kind reports "Must be one of the toy groups" and keeps the current table.
    static void SetToyGroup(uint32_t uType);
    static uint32_t GetToyGroup();
    static uint32_t GetToyCount();
    static HRESULT GetToyName(uint32_t uIndex, const char*& pszOut);
    static HRESULT GetToyType(uint32_t uIndex, const char*& pszOut);
    static HRESULT GetToyBackground(uint32_t uIndex, const char*& pszOut);
    static HRESULT GetToyTypeByName(const char* pszName, const char*& pszOut);
    // Toys whose "ToyType" equals the text exactly (case kept).
    static uint32_t CountToysOfType(const char* pszType);
    // Each reader fills its part of the record and the parts before it.
    static HRESULT ReadToyBase(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyPositioned(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyCursor(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyMoody(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyGrub(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyCamera(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyParticle(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyMesh(uint32_t uIndex, ToyInfo& info);
    static HRESULT ReadToyGrubByGID(const char* pszName, ToyInfo& info);

    // ---- Moods ------------------------------------------------------------------------------
    // One command cursor for the whole program: one mood script is stepped at a time. Commands
    // come as the name hash of their word and the text after the first space (null without one).
    static uint32_t GetMoodCount();
    // The count of "Action" blocks (exact name), cached in the block as "NumActions".
    static uint32_t GetMoodActionCount(uint32_t uGroupIndex);
    static HRESULT GetMoodActionCountByName(const char* pszName, uint32_t& uCount);
    static HRESULT StartMood(const char* pszName, uint32_t& uCommand, const char*& pszArgument);
    // Picks an action by the weights "?PlayChance" (1 when missing) with the logical generator;
    // the total is cached in the block as "MaxChance".
    static HRESULT PickMoodAction(const char* pszName, uint32_t& uCommand, const char*& pszArgument);
    // E_FAIL when the current action has no further command; the action is then finished.
    static HRESULT NextMoodCommand(uint32_t& uCommand, const char*& pszArgument, const char* pszChildName);

    // ---- Help pages -------------------------------------------------------------------------
    // The pages of a help group (its "HelpData" children, exact name); only the first page
    // carries Seen: true unless its SeenID names a progress criterion that the gamer of the GUI
    // user (its index among the GUI users) has not reached.
    static uint32_t GetHelpCount();
    static HRESULT ReadHelpDialog(uint32_t uGroupIndex, std::vector<HelpPage>& pages, uint32_t uGuiUser);
    static HRESULT ReadHelpDialogByName(const char* pszName, std::vector<HelpPage>& pages, uint32_t uGuiUser);
    // By the case-kept hash of the name (Gui::Hash).
    static HRESULT ReadHelpDialogByHash(uint32_t uHash, std::vector<HelpPage>& pages, uint32_t uGuiUser);

private:
    static inline ResourceGroupMan* m_pTheInstance = nullptr;
    static inline uint32_t c_uGeneration = 0;

    // The toy table and the mood cursor start afresh with each manager.
    static void ResetToyGroup();
    static void ClearMoodCursor();

    bool IsInDateWindow(const QelScript::Datum* pDates);
    void FileGroup(QelScript::Datum* pGroup, uint32_t uType, uint32_t uVersion);

    std::array<std::vector<ResourceGroupEntry>, kResourceType_Count> m_Tables;
    // Today's date, taken at the first dated group: days since 1970-01-01 and the year.
    bool m_bDateTaken = false;
    int64_t m_nToday = 0;
    int32_t m_nYear = 0;
};

#pragma once
// The uniform choosers: one screen each for the victory dance ("ScreenTeamUniformVictory"), the
// trinket ("...Trinket"), the helmet, eyes and mouth attachments ("...Helmet"), the gravestone
// ("...Gravestone") and the fort ("...Fort"). Each lists the resource groups' entries of its kind
// that the gamer has unlocked in the screen's "ScrollBox", marks the team's current choice, writes
// the chosen key into the working team's uniform string and shows the creature preview
// ("GrubMesh"). Leaving after a change completes the chooser's objective; the uniform hub saves.
// The fort chooser alone saves by itself on Back, and tells the hub, whose snapshot then holds
// what the save holds.
//
// One class for the five: the factory rows pass the kind. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Menus/UniformStrings.h"

#include "XBase/XString.h"

#include <array>
#include <cstdint>

class UserTeamData;

class ScreenTeamUniformChooserHandler : public FeBaseScreenHandler
{
public:
    enum Kind : int32_t
    {
        kKind_VictoryDance,
        kKind_Trinket,
        kKind_Helmet,
        kKind_Gravestone,
        kKind_Fort,
        kKindCount,
    };
    // How the five differ.
    struct Config
    {
        const char* pszHeader;    // null: no header text
        const char* pszTemplate;  // the GUI record an entry is made from
        int32_t nControlType;
        const char* pszIdFormat;  // the entries' ids, numbered from 0 without gaps
        const char* pszChooseToy;
        uint32_t uObjective;  // 0: none
        const char* pszVisit;  // the visit's and the analytics' name
    };
    static constexpr Config kConfigs[kKindCount] = {
        {"Gui.TeamUniform.Victory", "UniformControlXLarge", 4, "VDance%u", "CustomScreenDanceChangeToy", 44, "VictoryDance"},
        {"Gui.TeamUniform.Trinket", "UniformControlLarge", 0, "Accessory%u", "ChangeUniformToy", 42, "Trinket"},
        {"Gui.Customisation.TeamOutfit", "UniformControlLarge", 0, "Accessory%u", "ChangeUniformToy", 41, "Accessories"},
        {"Gui.TeamUniform.Gravestone", "UniformControlXLarge", 2, "Gravestone%u", "ChangeUniformToy", 43, "Gravestone"},
        {nullptr, "UniformControlXLarge", 3, "Fort%u", "ChangeUniformToy", 0, "Fort"},
    };
    static constexpr const char* kList = "ScrollBox";
    static constexpr const char* kPreview = "GrubMesh";
    static constexpr uint32_t kAchievement = 13;
    static constexpr float kChangeSeconds = 0.3f;

    ScreenTeamUniformChooserHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, Kind eKind);
    ~ScreenTeamUniformChooserHandler() override;

    // The kind is the row's first argument.
    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args);

    void Initialise() override;

    // Writes the entry's key (the team's strings for the kind), tells the toys and marks the list.
    void ChooseEntry(const char* pszKey);
    void UpdatePreview();

    Kind GetKind() const { return m_Kind; }
    bool IsSaving() const { return m_Saving; }
    // The dance the preview shows ("Normal" until one is known).
    const char* GetCurrentDance() const { return m_CurrentDance.CStr(); }

private:
    using Step = void (ScreenTeamUniformChooserHandler::*)();
    // What the list needs of an entry.
    struct Entry
    {
        XString Key;
        XString AnimName;
        bool bHead = false;
        bool bEyes = false;
        bool bMouth = false;
    };

    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    friend bool FeBaseScreenHandler::EventFunctionOf<ScreenTeamUniformChooserHandler>(Gui::BaseItemImpl*,
                                                                                      Gui::BaseEventImpl*);

    const Config& GetConfig() const { return kConfigs[m_Kind]; }
    UserTeamData* FindTeam() const;
    uint32_t CountEntries() const;
    // False for an entry that cannot be read, is not of this chooser or is still locked.
    bool ReadEntry(uint32_t uIndex, Entry& entry) const;
    bool IsUnlocked(const char* pszCriterion) const;
    bool IsPreviousChoice(const Entry& entry) const;
    void BuildList();
    void MarkChosen();
    void ChooseHelmet(UserTeamData& team, const char* pszKey);
    void WaitForSaveThenBack();

    Kind m_Kind;
    XString m_CurrentDance;
    // The strings of the kind as they were at opening (the helmet's three: head, eyes, mouth).
    std::array<XString, 3> m_Previous;
    bool m_Saving = false;
    Step m_Step = nullptr;
};

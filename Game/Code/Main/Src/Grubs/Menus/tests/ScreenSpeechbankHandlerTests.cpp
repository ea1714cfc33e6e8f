// The speech bank chooser on the shipped records and texts, over a few speech groups of its own
// and their lines on the null audio output: the list's order and pairs, listening (one bank
// loaded at a time, a line of the front end's own draw), choosing, and what leaving does.

#include "Grubs/Menus/tests/TeamScreenTestSupport.h"

#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenSpeechbankHandler.h"
#include "Grubs/Menus/UniformStrings.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/ProgressTracking.h"

#include "XBase/XMemStorage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace SpeechbankScreenTest {

using Names = std::vector<std::string>;

// In group order: two banks shown as "Mellow" and "aardvark", one locked by an objective not met,
// and two shown alike ("Crisp"), which keep their group order. Each bank speaks as its own name.
const char* const kSpeechGroups =
    "Groups { Header { Version = 1; }"
    " Locks { Type = ProgressLocks; Objective { Name = BankLock; } }"
    " Brassy { Type = Speech; Speech { Name = Mellow; Desc = D; SpeechBankName = Brassy; SoundGroup = Speech; } }"
    " Quiet { Type = Speech; Speech { Name = aardvark; Desc = D; SpeechBankName = Quiet; SoundGroup = Speech; } }"
    " Hidden { Type = Speech; Speech { Name = Airy; Desc = D; SpeechBankName = Hidden; SoundGroup = Speech;"
    " ProgressRequired = BankLock; } }"
    " Alto { Type = Speech; Speech { Name = Crisp; Desc = D; SpeechBankName = Alto; SoundGroup = Speech; } }"
    " Deep { Type = Speech; Speech { Name = Crisp; Desc = D; SpeechBankName = Deep; SoundGroup = Speech; } }"
    " }";
constexpr const char* kBanks[] = {"Brassy", "Quiet", "Alto", "Deep"};

class ScreenSpeechbankTest : public TeamScreenTest
{
protected:
    void SetUp() override
    {
        StartWithTeams({"Alpha"}, 0);
        groups = new ResourceGroupMan();
        std::string text = kSpeechGroups;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
        ProgressTracking::ReloadGamer(gamer);
        // Every line of every bank, no bank loaded yet.
        std::vector<std::string> lines;
        for (const char* pszBank : kBanks)
            for (const char* pszLine : ScreenSpeechbankHandler::kSampleLines) lines.push_back(std::string("Speech/") + pszBank + "/" + pszLine);
        StartSound(lines);
        for (const char* pszBank : kBanks) sound->Resources().UnloadSpeechBank(pszBank);
        sounds = new SoundMan();
        UniformStrings::Set(Team(), UniformStrings::kSpeechBank, "Deep");
        reports->Clear();
    }
    void TearDown() override
    {
        sounds = nullptr;
        TeamScreenTest::TearDown();
        groups = nullptr;
    }

    UserTeamData& Team() const { return *UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep)); }
    std::string Bank() const { return UniformStrings::Get(Team(), UniformStrings::kSpeechBank).CStr(); }
    Names Loaded() const
    {
        Names loaded;
        for (const char* pszBank : kBanks)
            if (sound->Resources().IsSpeechBankLoaded(pszBank)) loaded.emplace_back(pszBank);
        return loaded;
    }

    ScreenSpeechbankHandler* OpenChooser() { return Open<ScreenSpeechbankHandler>("ScreenTeamUniformSoundbank"); }
    void Leave()
    {
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
    }
    static std::vector<FeScrollSpeechbankItem*> Items(const ScreenSpeechbankHandler& chooser)
    {
        std::vector<FeScrollSpeechbankItem*> items;
        const Gui::Ref<Gui::GridItemImpl> list(chooser.GetScreen().FindPath("ScrollBox"));
        for (int32_t k = 0; list && k < list->GetCount(); ++k) items.push_back(static_cast<FeScrollSpeechbankItem*>(list->GetChild(k)));
        return items;
    }
    // Id, bank, the caption a play entry keeps and the chosen mark, in list order.
    static Names Entries(const ScreenSpeechbankHandler& chooser)
    {
        Names out;
        for (const FeScrollSpeechbankItem* pEntry : Items(chooser)) {
            XString key;
            Dictionary::GetString(pEntry->GetSpeechBank(), key);
            std::string id = std::to_string(pEntry->GetId());
            for (uint32_t n = 0; n < 16; ++n)
                for (const char* pszFormat : {"Speech%u", "Play%u"}) {
                    char szId[32];
                    std::snprintf(szId, sizeof szId, pszFormat, n);
                    if (Gui::Hash::Of(szId) == pEntry->GetId()) id = szId;
                }
            const Gui::Ref<Gui::GridItemImpl> entry(const_cast<FeScrollSpeechbankItem*>(pEntry));
            const std::string caption = pEntry->HasCustomText() ? " '" + ShownText(entry, "Button.TextDescriptive") + "'" : "";
            out.push_back(id + " " + key.CStr() + caption + (pEntry->IsSelected() ? " *" : ""));
        }
        return out;
    }
    bool Activate(const ScreenSpeechbankHandler& chooser, const char* pszId) const
    {
        for (FeScrollSpeechbankItem* pEntry : Items(chooser))
            if (pEntry->GetId() == Gui::Hash::Of(pszId)) {
                Gui::UserEventImpl event(kGuiEvent_Activated, pEntry, nGuiUser);
                return pEntry->HandleEvent(&event);
            }
        return false;
    }
    // The line the front end's generator deals next, without dealing it.
    static std::string NextLine(const char* pszBank)
    {
        RandomGenerator copy = FeRandom();
        return std::string("Speech/") + pszBank + "/" +
               ScreenSpeechbankHandler::kSampleLines[copy.Next() % ScreenSpeechbankHandler::kSampleLines.size()];
    }
    // The lines playing, oldest first (the screens' cues left out).
    Names Speaking() const
    {
        Names lines;
        for (const std::string& event : sound->Playing())
            if (event.rfind("Speech/", 0) == 0) lines.push_back(event);
        return lines;
    }

    QelPtr<ResourceGroupMan> groups;
    QelPtr<SoundMan> sounds;
};

TEST_F(ScreenSpeechbankTest, TheListPairsEachUnlockedBankInTheByteOrderOfItsShownName)
{
    const std::string play = Localised("Gui.TeamUniform.Play");
    ScreenSpeechbankHandler* chooser = OpenChooser();
    ASSERT_NE(chooser, nullptr);
    // "Crisp" < "Mellow" < "aardvark" byte by byte; the two "Crisp" keep their groups' order.
    EXPECT_EQ(Entries(*chooser), (Names{"Speech0 Alto", "Play1 Alto '" + play + "'", "Speech2 Deep *", "Play3 Deep '" + play + "'",
                                        "Speech4 Brassy", "Play5 Brassy '" + play + "'", "Speech6 Quiet",
                                        "Play7 Quiet '" + play + "'"}));
    Leave();
    EXPECT_FALSE(ProgressTracking::IsComplete(gamer, 45)) << "nothing changed, nothing completed";
}

TEST_F(ScreenSpeechbankTest, TheFocusGoesToTheChosenBanksButtonAndMovesAlongTheRow)
{
    ScreenSpeechbankHandler* chooser = OpenChooser();
    ASSERT_NE(chooser, nullptr);
    Pumps(3);
    const auto focused = [&] {
        const Gui::Ref<Gui::BaseItemImpl> item = Gui::CoreImpl::GetFocusItem(nGuiUser);
        const Gui::Ref<Gui::BaseItemImpl> entry = item ? item.GetParent() : Gui::Ref<Gui::BaseItemImpl>();
        return item && entry ? std::to_string(item->GetId() == H("Button")) + " " + std::to_string(entry->GetId()) : "-";
    };
    // The player reaches the entry's button: it is the button that is activated.
    EXPECT_EQ(focused(), "1 " + std::to_string(H("Speech2")));
    Gui::UserEventImpl right(Gui::kEvent_NavigateRight, Gui::CoreImpl::GetFocusItem(nGuiUser).Get(), nGuiUser);
    Gui::CoreImpl::GetFocusItem(nGuiUser)->HandleEvent(&right);
    Pumps(2);
    EXPECT_EQ(focused(), "1 " + std::to_string(H("Play3")));
}

TEST_F(ScreenSpeechbankTest, PlayingListensToOneBankAtATimeAndChoosingNeverPlays)
{
    FeSeedRandom(7);
    ScreenSpeechbankHandler* chooser = OpenChooser();
    ASSERT_NE(chooser, nullptr);
    struct Step
    {
        const char* pszItem;
        const char* pszPlayed;  // the bank of the line heard, null: none
        Names loaded;
    };
    const Step steps[] = {
        {"Play1", "Alto", {"Alto"}},
        {"Play1", "Alto", {"Alto"}},  // the same bank again stays loaded
        {"Play7", "Quiet", {"Quiet"}},  // another bank takes its place
        {"Speech4", nullptr, {"Quiet"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pszItem);
        const Names before = Speaking();
        const std::string expected = s.pszPlayed ? NextLine(s.pszPlayed) : "-";
        ASSERT_TRUE(Activate(*chooser, s.pszItem));
        EXPECT_EQ(Loaded(), s.loaded);
        if (s.pszPlayed) {
            // The line before it goes with its handle.
            EXPECT_EQ(Speaking(), Names{expected});
            const XAudioEventInstance* pLine = sound->Newest(expected);
            ASSERT_NE(pLine, nullptr);
            EXPECT_FLOAT_EQ(pLine->GetPosition().z, 10.0f) << "before the camera (none: the origin)";
            EXPECT_EQ(Bank(), "Deep") << "listening chooses nothing";
        } else {
            EXPECT_EQ(Speaking(), before) << "choosing plays nothing";
        }
    }
    EXPECT_EQ(Bank(), "Brassy");
    EXPECT_EQ(Entries(*chooser)[2], "Speech2 Deep") << "the old choice's mark goes";
    EXPECT_EQ(Entries(*chooser)[4], "Speech4 Brassy *");
    EXPECT_FALSE(ProgressTracking::IsComplete(gamer, 45));
    Leave();
    EXPECT_TRUE(ProgressTracking::IsComplete(gamer, 45));
    EXPECT_EQ(Loaded(), Names{}) << "the sample bank goes with the screen";
}

TEST_F(ScreenSpeechbankTest, ABankThatIsNoLongerKnownPlaysNothing)
{
    ScreenSpeechbankHandler* chooser = OpenChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->PlaySample(Dictionary::InternText("Gone"));
    chooser->PlaySample(-1);
    EXPECT_EQ(Loaded(), Names{});
    EXPECT_STREQ(chooser->GetLoadedBank().CStr(), "");
    EXPECT_TRUE(Speaking().empty());
}

}  // namespace SpeechbankScreenTest
}  // namespace FeTest

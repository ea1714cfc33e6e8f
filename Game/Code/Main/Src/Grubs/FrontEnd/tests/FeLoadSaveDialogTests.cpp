// The load and save dialog over a temporary "root" drive: the listing and its paging, the
// subscribed landscapes' titles, what a confirm gives its owner, and the names that may not be
// saved under.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeLoadSaveDialog.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/tests/AnalyticsDoubles.h"

#include "XBase/QelClassManager.h"

#include <filesystem>
#include <fstream>

namespace FeTest {
namespace {

constexpr const char* kButtons[] = {"Button0", "Button1", "Button2", "Button3", "Button4", "ArrowUp", "ArrowDown", "ButtonConfirm"};

// A ".ugc" header: the version, then for the titled version the length and the title.
std::string SubscribedFile(uint32_t uVersion, uint32_t uLength, const std::string& title)
{
    std::string bytes;
    for (uint32_t uValue : {uVersion, uLength})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((uValue >> (8 * i)) & 0xFF);
    return bytes + title;
}

class FeLoadSaveDialogTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        // "root" shares the scripts drive's folder: a search path inside another would not reach it.
        scripts.MountAlso("root");
        AddLayout();
        StartWithDialogs({});
        dialog = std::make_unique<FeLoadSaveDialog>();
    }
    void TearDown() override
    {
        dialog.reset();
        popup = Gui::Ref<Gui::GridItemImpl>();
        FePopupTest::TearDown();
    }

    // "ScreenLoadSave" as the shipped file lays it out.
    void AddLayout()
    {
        Gui::DataFileWriter::Record& record = AddPopupRecord(writer, FeLoadSaveDialog::kLayout, 2 + static_cast<uint32_t>(std::size(kButtons)));
        WriteTextItem(record, "Title");
        for (const char* pszButton : kButtons) WriteTextButton(record, pszButton);
        WriteTextField(record, "TextInput", 64);
        EndPopupRecord(record);
    }
    void WriteFile(const std::string& path, const std::string& bytes) const { scripts.Write(path, bytes); }
    void Open(int32_t nMode, bool bSubscribed = false)
    {
        dialog->Open(FeGetGuiRootGrid(), 1u << 1, 1, nMode, bSubscribed);
        popup = dialog->GetPopup();
        ASSERT_TRUE(popup);
    }
    Gui::BaseItemImpl* Child(const char* pszName) const { return popup->FindById(H(pszName)); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < FeLoadSaveDialog::kRows; ++i) {
            const std::string name = "Button" + std::to_string(i);
            rows.push_back(Child(name.c_str())->AreAllFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active)
                               ? ShownText(popup, (name + ".TextDescriptive").c_str())
                               : "-");
        }
        return rows;
    }
    bool Enabled(const char* pszName) const { return Child(pszName)->AreAnyFlags(Gui::kBaseFlag_Active); }
    bool Shown(const char* pszName) const { return Child(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    // A button's press as it reaches the pop-up.
    void Click(const char* pszName)
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Child(pszName), 1);
        Child(pszName)->HandleEvent(&event);
    }
    Gui::TextEditItemImpl* Field() const { return static_cast<Gui::TextEditItemImpl*>(Child("TextInput")); }
    void Type(const char* pszText)
    {
        Field()->SetText(pszText);
        Gui::UserEventImpl event(Gui::kTextEditEvent_Changed, Field(), 1);
        Field()->HandleEvent(&event);
    }

    std::unique_ptr<FeLoadSaveDialog> dialog;
    Gui::Ref<Gui::GridItemImpl> popup;
};

// Seven landscapes page five at a time; rows past the list are hidden and take no click; a
// shorter list at the next opening starts within it.
TEST_F(FeLoadSaveDialogTest, RowsPageThroughTheListAndRowsWithoutAnEntryAreHidden)
{
    for (const char* pszName : {"f", "B", "a", "d", "C", "g", "e"}) WriteFile(std::string("UserLandscapes/") + pszName + ".gul", "x");
    WriteFile("UserLandscapes/notes.txt", "x");
    WriteFile("UserLandscapes/Upper.GUL", "x");
    WriteFile("UserLandscapes/folder.gul/inside.gul", "x");
    Open(FeLoadSaveDialog::kMode_Load);
    EXPECT_EQ(dialog->GetEntries().size(), 8u) << "regular files with the suffix in any case";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "B", "C", "d", "e"})) << "ordinal order without case";
    EXPECT_TRUE(Enabled("ArrowDown"));
    EXPECT_FALSE(Enabled("ArrowUp"));
    EXPECT_FALSE(Enabled("ButtonConfirm")) << "no name yet";
    EXPECT_FALSE(Enabled("TextInput")) << "a load takes its name from the rows";
    Click("ArrowDown");
    Click("ArrowDown");
    Click("ArrowDown");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"d", "e", "f", "g", "Upper"}));
    EXPECT_FALSE(Enabled("ArrowDown"));
    EXPECT_TRUE(Enabled("ArrowUp"));
    EXPECT_EQ(dialog->GetFirstShown(), 3);

    dialog->Close();
    for (const char* pszFile : {"d.gul", "e.gul", "f.gul", "g.gul", "Upper.GUL"}) scripts.Remove(std::string("UserLandscapes/") + pszFile);
    Open(FeLoadSaveDialog::kMode_Load);
    EXPECT_EQ(dialog->GetFirstShown(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "B", "C", "-", "-"}));
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
    Click("Button4");
    EXPECT_EQ(Field()->GetText(), "") << "a row without an entry gives no name";
    Click("Button1");
    EXPECT_EQ(Field()->GetText(), "B");
    EXPECT_TRUE(Enabled("ButtonConfirm"));
    EXPECT_EQ(popup->GetUserIndex(1), popup->IndexOf(Child("ButtonConfirm")));
    Click("ButtonConfirm");
    EXPECT_STREQ(dialog->GetFileName().CStr(), "B");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(popup->AreAnyFlags(Gui::kBaseFlag_KillPending));
}

// A subscribed landscape shows by the title of its header; a header that is not the titled
// version, or whose length the file cannot hold, leaves the file out.
TEST_F(FeLoadSaveDialogTest, SubscribedLandscapesShowByTitleAndConfirmGivesTheirFileName)
{
    const struct
    {
        const char* pszName;
        std::string bytes;
        std::string title;
    } cases[] = {
        {"titled", SubscribedFile(128, 3, "abc"), "abc"},
        {"another version", SubscribedFile(7, 3, "abc"), ""},
        {"a length past the file", SubscribedFile(128, 4, "abc"), ""},
        {"a length of 0", SubscribedFile(128, 0, ""), ""},
        {"a huge length", SubscribedFile(128, 0xFFFFFFF8u, "abc"), ""},
        {"a length over 1024", SubscribedFile(128, 1025, std::string(1025, 'x')), ""},
        {"1024 bytes", SubscribedFile(128, 1024, std::string(1024, 'y')), std::string(1024, 'y')},
        {"cut in the header", SubscribedFile(128, 3, "").substr(0, 6), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(FeLoadSaveDialog::ReadTitle(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()).CStr(), c.title);
    }

    WriteFile("UserLandscapes/Mine.gul", "x");
    for (size_t i = 0; i < std::size(cases); ++i) WriteFile("SubscribedLandscapes/s" + std::to_string(i) + ".ugc", cases[i].bytes);
    Open(FeLoadSaveDialog::kMode_Load, false);
    EXPECT_EQ(dialog->GetEntries().size(), 1u) << "subscribed ones only when asked";
    dialog->Close();
    Open(FeLoadSaveDialog::kMode_Load, true);
    ASSERT_EQ(dialog->GetEntries().size(), 3u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine", "abc", std::string(1024, 'y'), "-", "-"})) << "own ones first";
    Click("Button1");
    Click("ButtonConfirm");
    EXPECT_STREQ(dialog->GetFileName().CStr(), "s0");
    EXPECT_FALSE(dialog->IsExistingName());
}

// A save: a listed name is the existing one and counts the list as it is, a new one counts one
// more; a name that would leave its folder cannot be confirmed; back gives no name; a load sends
// no metric.
TEST_F(FeLoadSaveDialogTest, ASaveConfirmsOnlySafeNamesAndCountsTheLandscapesMade)
{
    GameApp app;
    QelClassManager::RegisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::RegisterStaticClasses();
    WriteFile("UserLandscapes/Hill.gul", "x");
    WriteFile("UserLandscapes/Vale.gul", "x");

    const struct
    {
        const char* pszName;
        bool bSafe;
    } names[] = {
        {"Hill", true},    {"Fj\xC3\xB6rd 2_x-y", true}, {"a/b", false},  {"a\\b", false},   {"c:d", false},
        {"..", false},     {".hidden", false},            {"", false},     {"\xC3", false},     {"\xFF\xFE", false},
    };
    Open(FeLoadSaveDialog::kMode_Save);
    EXPECT_TRUE(Enabled("TextInput"));
    for (const auto& n : names) {
        SCOPED_TRACE(n.pszName);
        Type(n.pszName);
        EXPECT_EQ(Enabled("ButtonConfirm"), n.bSafe);
        EXPECT_EQ(FeLoadSaveDialog::IsSafeName(n.pszName), n.bSafe);
    }
    EXPECT_TRUE(FeLoadSaveDialog::IsSafeName(std::string(64, 'a').c_str()));
    EXPECT_FALSE(FeLoadSaveDialog::IsSafeName(std::string(65, 'a').c_str()));
    Type("a/b");
    Click("ButtonConfirm");
    EXPECT_TRUE(dialog->IsOpen()) << "an unsafe name is never confirmed";

    CallLog().clear();
    Type("Hill");
    Click("ButtonConfirm");
    EXPECT_TRUE(dialog->IsExistingName());
    EXPECT_STREQ(dialog->GetFileName().CStr(), "Hill");
    Open(FeLoadSaveDialog::kMode_Save);
    Type("Ridge");
    Click("ButtonConfirm");
    EXPECT_FALSE(dialog->IsExistingName());
    EXPECT_EQ(Logged("metric"), (std::vector<std::string>{"metric 0 LandscapesCreated  2 3", "metric 0 LandscapesCreated  3 3"}));

    CallLog().clear();
    Open(FeLoadSaveDialog::kMode_Load);
    Click("Button0");
    Click("ButtonConfirm");
    Open(FeLoadSaveDialog::kMode_Save);
    Type("Ridge");
    Gui::UserEventImpl back(kGuiEvent_BackActivated, popup.Get(), 1);
    popup->HandleEvent(&back);
    EXPECT_TRUE(dialog->GetFileName().IsEmpty());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(Logged("metric").empty());

    Qelmo::Get()->UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
}

}  // namespace
}  // namespace FeTest

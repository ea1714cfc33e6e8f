// The creature texts, the character of a key in the user's layout and the active user's bindings
// exported for the control prompts.

#include "Grubs/FrontEnd/NamedRecord.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"

#include "port/input/tests/LayoutVariables.h"

#include <gtest/gtest.h>

namespace {

// Class names are matched exactly: "heavy" gets no mesh, just like the unknown "Medic". The class
// text is kept as given even then.
TEST(NamedRecordTest, TheClassGivesTheSlotMeshAndTheSecondNameStandsInForTheName)
{
    const struct
    {
        const char* pszClass;
        const char* pszMesh;
    } cases[] = {{"Heavy", "FEPlayerSlot01"}, {"Soldier", "FEPlayerSlot02"}, {"Scientist", "FEPlayerSlot03"},
                 {"Scout", "FEPlayerSlot04"}, {"Medic", ""},                  {"heavy", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszClass);
        const NamedRecord made("Ann", c.pszClass);
        EXPECT_STREQ(made.GetSlotMesh().CStr(), c.pszMesh);
        EXPECT_STREQ(made.GetClass().CStr(), c.pszClass);
        // The record starts as a Heavy, so a SetClass that failed to renew the mesh would leave
        // FEPlayerSlot01 behind for the classes that have none.
        NamedRecord changed("Ann", "Heavy");
        changed.SetClass(c.pszClass);
        EXPECT_STREQ(changed.GetSlotMesh().CStr(), c.pszMesh);
    }
    const NamedRecord record("Ann", "Heavy");
    EXPECT_STREQ(record.GetName().CStr(), "Ann");
    EXPECT_STREQ(record.GetDisplayName().CStr(), "Ann") << "no second name: the name";
    const NamedRecord empty;
    EXPECT_TRUE(empty.GetName().IsEmpty() && empty.GetClass().IsEmpty() && empty.GetSlotMesh().IsEmpty());
}

TEST(NamedRecordTest, AKeyGivesTheFirstUnitOfWhatItTypesInTheLayout)
{
    // A layout that cannot be compiled types nothing: -1 must not need one.
    {
        const port::input::test::LayoutVariables broken("no-such-layout");
        EXPECT_TRUE(KeyScanCodeToText(-1).IsEmpty());
    }
    const port::input::test::LayoutVariables us("us");
    const struct
    {
        int32_t nScanCode;
        const char* pszText;
    } cases[] = {{-1, ""}, {0x1E, "a"}, {0x02, "1"}, {0x39, " "}, {0x2A, ""} /* left shift */, {0x100, ""}};
    for (const auto& c : cases) EXPECT_STREQ(KeyScanCodeToText(c.nScanCode).CStr(), c.pszText) << c.nScanCode;
    // The German layout takes over while the US one is still in scope. The lookup must follow it,
    // so a keymap kept from the earlier calls would still give "y" here.
    const port::input::test::LayoutVariables de("de");
    EXPECT_STREQ(KeyScanCodeToText(0x15).CStr(), "z") << "the key labelled Y on a US keyboard";
}

using ExportActiveBinderTest = GrubsTest::UsersTest;

TEST_F(ExportActiveBinderTest, ThePrincipalsBinderIsWrittenInTheFormImportTakesBack)
{
    // The length of 24 is that of the text without its terminator. The datum starts with one
    // child, Version, which the counts below include.
    const QelPtr<QelScript::Datum> pPrompts = QelScript::Datum::Parse("Prompts { Version = 1; }", 24, "test");
    ExportActiveBinder(pPrompts);
    EXPECT_EQ(pPrompts->GetCount(), 1u) << "no principal user: nothing";

    const uint32_t uPeep = UserMan::CreatePcPeep();
    ASSERT_NE(uPeep, kInvalidPeep);
    UserMan::SetPrincipal(uPeep);
    // The new user's binder is emptied first, so the export holds just the two bindings made here.
    UserMan::ClearBinder(uPeep);
    UserMan::BindChannel(uPeep, "Fire", "Keyboard", "F3");
    UserMan::BindChannel(uPeep, "Jump", "Keyboard", "Space");
    ExportActiveBinder(pPrompts);
    ASSERT_EQ(pPrompts->GetCount(), 2u);
    // The binder is added behind Version, so it is found at index 1.
    const QelScript::Datum* pBinder = pPrompts->GetAt(1);
    EXPECT_STREQ(pBinder->GetName().CStr(), "Binder");
    EXPECT_NE(pBinder->FindPath("Fire"), nullptr);

    const QelPtr<InputBinder> pCopy = new InputBinder();
    EXPECT_EQ(InputSystem::ImportBinders(pCopy, pBinder), S_OK);
    // Import and a second export must give the digest of the first, which shows that the trip lost
    // none of the bindings.
    EXPECT_STREQ(InputSystem::ExportBinders(pCopy)->GetDigest().CStr(), pBinder->GetDigest().CStr());
}

}  // namespace

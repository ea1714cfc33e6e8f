// The match specification's script hooks: the binary pair of files, loading back (checked), the
// text reset, and names that are not plain file names.

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace GrubsTest;
using QelScript::Value;

// The fixture leaves a consistent specification of 2 teams, 2 grubs and 2 rounds locked in round
// 0. Loading, stepping back and the text reset then each have a visible state and index to change.
class MatchSpecScriptHookTest : public MatchSpecTest
{
protected:
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        // Files() iterates over this folder, and a missing folder would make the iteration throw.
        // The placeholder makes sure it exists, and Files() leaves it out of its result.
        drive.Write("specs/.keep", "");
        MatchSpec::SetScriptFolder("scripts:/specs/");
        QelScript::ClearFailures();
        BuildConsistentSpec(2, 2, 2);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        MatchSpec::SetHeaderWord(0x1234);
    }

    void TearDown() override
    {
        // The script folder is static and outlives the fixture, so it is set back here for the
        // tests that run next.
        MatchSpec::SetScriptFolder("root:/MatchSpecs/");
        MatchSpecTest::TearDown();
    }

    // Runs a thunk as a script would: one text argument is pushed, BeginCall(1) frames it, and the
    // result is taken before EndCall() closes the frame.
    static HRESULT Call(QelScript::NativeThunk pfnThunk, const char* pszFileName)
    {
        QelScript::Stack stack;
        stack.Push(Value::FromText(pszFileName));
        stack.BeginCall(1);
        const HRESULT hr = pfnThunk(stack);
        stack.EndCall();
        return hr;
    }

    // Binary mode keeps every byte as stored, which the comparison with WriteForm() needs. A file
    // that cannot be opened reads as an empty string.
    std::string File(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path Path(const std::string& name) const
    {
        XString path;
        GetDefaultFileSystemStorage()->ResolvePath(("scripts:/specs/" + name).c_str(), &path, nullptr);
        return path.CStr();
    }
    // Directory order is unspecified, so the names are sorted and a test can compare the whole
    // list.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(".keep").parent_path()))
            if (entry.path().filename() != ".keep") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScriptsDriveScope drive;
};

// A snapshot for before-and-after comparison: the written form, the state and the round index,
// compared member by member.
struct HookState
{
    std::string form;
    uint32_t nState;
    int32_t nRound;
    bool operator==(const HookState&) const = default;
    static HookState Take() { return {WriteForm(), g_State, MatchSpec::GetCurrentRoundIndex()}; }
};

TEST_F(MatchSpecScriptHookTest, SavingWritesBothByteOrdersAndLoadingRestoresEverything)
{
    const HookState saved = HookState::Take();
    ASSERT_EQ(Call(&MatchSpec::ScriptSaveBinaryThunk, "level"), S_OK);
    EXPECT_EQ(Files(), (std::vector<std::string>{"level.bef", "level.lef"}));
    // WriteForm(false) gives the bytes of the ".lef" file and WriteForm(true) those of the ".bef"
    // file, so both must be taken while the specification is still as saved.
    EXPECT_EQ(File("level.lef"), WriteForm(false));
    EXPECT_EQ(File("level.bef"), WriteForm(true));
    // The two-byte mark differs only in its order, FF 00 against 00 FF. The explicit length 2 is
    // needed because the zero byte would otherwise end the string.
    EXPECT_EQ(File("level.lef").substr(0, 2), std::string("\xFF\x00", 2));
    EXPECT_EQ(File("level.bef").substr(0, 2), std::string("\x00\xFF", 2));

    // Fields, header word, round (0 to -1) and state all move away from the saved values, so a
    // load that missed one of them would show.
    MatchSpec::SetRoundsToWin(9);
    MatchSpec::SetHeaderWord(7);
    MatchSpec::StepBackRound();
    MatchSpec::Kill();
    ASSERT_EQ(Call(&MatchSpec::ScriptLoadBinaryThunk, "level"), S_OK);
    EXPECT_EQ(HookState::Take(), saved);
    EXPECT_EQ(MatchSpec::GetHeaderWord(), 0x1234u);

    // The load always reads ".lef"; a byte-reversed file under that name reads as well.
    std::filesystem::copy_file(Path("level.bef"), Path("swapped.lef"));
    MatchSpec::Kill();
    ASSERT_EQ(Call(&MatchSpec::ScriptLoadBinaryThunk, "swapped"), S_OK);
    EXPECT_EQ(HookState::Take(), saved);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MatchSpecScriptHookTest, AMissingOrBrokenFileChangesNothing)
{
    const HookState before = HookState::Take();
    EXPECT_TRUE(XFAILED(Call(&MatchSpec::ScriptLoadBinaryThunk, "nothing")));
    EXPECT_EQ(HookState::Take(), before);

    // A file whose specification breaks the builders' rules is not kept.
    MatchSpec::SetColourIndex(1, 9);
    // Saving accepts the bad colour; only loading checks it. Colour 1 is then put back so that the
    // memory equals the snapshot before the load is tried.
    ASSERT_EQ(Call(&MatchSpec::ScriptSaveBinaryThunk, "broken"), S_OK);
    MatchSpec::SetColourIndex(1, 1);
    EXPECT_EQ(Call(&MatchSpec::ScriptLoadBinaryThunk, "broken"), E_FAIL);
    EXPECT_EQ(HookState::Take(), before);
    TakeReports();
}

TEST_F(MatchSpecScriptHookTest, NamesThatAreNotPlainFileNamesTouchNoFile)
{
    // The names cover empty, parent folder, subfolder, extension, drive prefix, backslash and a
    // length of 65, one past the limit.
    for (const char* pszName : {"", "../level", "a/b", "level.lef", "root:/x", "C:\\x",
                                "a2345678901234567890123456789012345678901234567890123456789012345"}) {
        QelScript::ClearFailures();
        EXPECT_EQ(Call(&MatchSpec::ScriptSaveBinaryThunk, pszName), E_FAIL) << pszName;
        EXPECT_EQ(Call(&MatchSpec::ScriptLoadBinaryThunk, pszName), E_FAIL) << pszName;
        EXPECT_EQ(Call(&MatchSpec::ScriptLoadTextThunk, pszName), E_FAIL) << pszName;
        // One failure for each of the three calls; the count is cleared for each name, so it does
        // not add up over the loop.
        EXPECT_EQ(QelScript::GetFailureCount(), 3u) << pszName;
    }
    EXPECT_TRUE(Files().empty());
    // 64 characters are still a name.
    EXPECT_EQ(Call(&MatchSpec::ScriptSaveBinaryThunk, "a23456789012345678901234567890123456789012345678901234567890123-"), S_OK);
}

TEST_F(MatchSpecScriptHookTest, TheTextLoadResetsAndLocksWithoutTakingAField)
{
    // The file sets RoundsToWin to 7, yet the comparison below expects the old value. It has no
    // extension because the text load uses the name as given.
    drive.Write("specs/settings", "Match { RoundsToWin = \"7\"; }\n");
    MatchSpec::Kill();
    // The skipped 10 bytes are 2 for the mark, 4 for the header word and 4 for the state.
    const std::string fields = WriteForm().substr(10);  // behind the mark, header word and state
    m_asserts.Clear();

    EXPECT_EQ(Call(&MatchSpec::ScriptLoadTextThunk, "settings"), S_OK);
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Match_Lock));
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), -1);
    const std::string after = WriteForm().substr(10);
    // Every field as it was; only the current round (the last word) is -1 now.
    EXPECT_EQ(after.substr(0, after.size() - 4), fields.substr(0, fields.size() - 4));
    EXPECT_TRUE(TakeReports().empty());

    // A file that does not parse leaves the state.
    drive.Write("specs/garbled", "Match { {{ ");
    EXPECT_EQ(Call(&MatchSpec::ScriptLoadTextThunk, "garbled"), E_FAIL);
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Match_Lock));
    TakeReports();

    // The text save is refused, and the listing shows that it left no "settings2" behind.
    EXPECT_EQ(Call(&MatchSpec::ScriptSaveTextThunk, "settings2"), E_FAIL);
    EXPECT_EQ(Files(), (std::vector<std::string>{"garbled", "settings"}));
}

}  // namespace

/*
 * Checks how an InputBinder turns source values into channel values through trees of Get, Map and
 * Xor mappers. Trees come either from script text passed to ImportBinders or from mappers built
 * with new; Press then sets source values, which the binder computes through when a channel is
 * read. Further tests send the trees through export and back, give the importer faulty or too
 * deeply nested definitions, and ask the trees for sources, action names and pending events. The
 * sources and channels live in the static InputSystem, so the fixture registers them before a tree
 * that names them can be built.
 */
#include "InputTestSupport.h"

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputMapper.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssertCapture.h"

#include <string>
#include <vector>

namespace {

using namespace InputTest;
using QelScript::Datum;

// Gives each test an empty binder over five channels and four sources. The tests rely on the
// channel order and on both pads sharing one device.
class InputBinderTest : public InputSystemTest
{
protected:
    void SetUp() override
    {
        InputSystemTest::SetUp();
        // The order fixes the channel indices: Fire 0, Jump 1, Walk 2, Scroll 3, Aim 4. Tests that
        // use plain indices, and the expected order of an export, depend on it.
        RegisterChannels({"Fire", "Jump", "Walk", "Scroll", "Aim"});
        for (const char* pszName : {"Keyboard", "Mouse"}) AddSource(pszName, pszName);
        // Two sources over one GamePad device have the same actions under different source names,
        // which lets a binding move from one pad to the other.
        for (const char* pszName : {"GamePad0", "GamePad2"}) AddSource(pszName, "GamePad");
        binder = new InputBinder();
    }

    // Imports the text into the test's binder.
    HRESULT Import(const std::string& text) { return InputSystem::ImportBinders(binder, ParseTree(text)); }

    float Value(const char* pszChannel) const
    {
        // No tree in these tests yields -99, so a lookup that writes nothing shows up in the
        // caller's comparison as well as in the failed result here.
        float fValue = -99.0f;
        EXPECT_EQ(binder->GetValueByName(pszChannel, fValue), S_OK) << pszChannel;
        return fValue;
    }

    // Copies the digest into a std::string, so that comparing two trees compares their text and
    // not pointers.
    static std::string Text(const Datum* pDatum) { return pDatum->GetDigest().CStr(); }

    QelPtr<InputBinder> binder;
};

// "Walk" as the default controls build it from two keys, and "Scroll" on the wheel.
constexpr const char* kWalkAndScroll = R"(Binder {
    Walk = Xor {
        MapperA = Map { Imin = 0; Imax = 1; Omin = 0; Omax = -1; Mapper = Get { Source = Keyboard; Action = Left; } }
        MapperB = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = Right; } }
    }
    Aim = Map { Imin = -1; Imax = 0; Omin = 1; Omax = 0; Mapper = Get { Source = GamePad0; Action = LeftY; } }
    Scroll = Map { Imin = 0.3; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Mouse; Action = MouseWheel; } }
})";

TEST_F(InputBinderTest, TreesComputeChannelValuesFromTheSources)
{
    ASSERT_EQ(Import(kWalkAndScroll), S_OK);
    // Aim maps -1..0 onto 1..0, so -0.5 gives 0.5, while 0.25 lies past Imax and is held at 0.
    // Scroll maps 0.3..1 onto 0..1: 0.65 gives (0.65 - 0.3) / 0.7 = 0.5, 0.2 stays at 0 and 1.2
    // stays at 1. In Walk the left key gives -1, the right key 1 and both together 0.
    const struct
    {
        const char* channel;
        const char* source;
        std::vector<std::pair<const char*, float>> presses;
        float expected;
    } cases[] = {
        {"Walk", "Keyboard", {}, 0.0f},
        {"Walk", "Keyboard", {{"Left", 1.0f}}, -1.0f},
        {"Walk", "Keyboard", {{"Right", 1.0f}}, 1.0f},
        {"Walk", "Keyboard", {{"Left", 1.0f}, {"Right", 1.0f}}, 0.0f},
        {"Aim", "GamePad0", {{"LeftY", -1.0f}}, 1.0f},
        {"Aim", "GamePad0", {{"LeftY", -0.5f}}, 0.5f},
        {"Aim", "GamePad0", {{"LeftY", 0.25f}}, 0.0f},
        {"Aim", "GamePad0", {{"LeftY", 1.0f}}, 0.0f},
        {"Scroll", "Mouse", {{"MouseWheel", 0.2f}}, 0.0f},
        {"Scroll", "Mouse", {{"MouseWheel", 0.65f}}, 0.5f},
        {"Scroll", "Mouse", {{"MouseWheel", 1.0f}}, 1.0f},
        {"Scroll", "Mouse", {{"MouseWheel", 1.2f}}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.presses.size()));
        // Sources keep their values from row to row, so both Walk keys are released first. The Aim
        // and Scroll rows need no reset, because each sets the one action its channel reads.
        for (const char* pszAction : {"Left", "Right"}) Press("Keyboard", pszAction, 0.0f);
        for (const auto& [pszAction, fValue] : c.presses) Press(c.source, pszAction, fValue);
        EXPECT_FLOAT_EQ(Value(c.channel), c.expected);
    }
}

TEST_F(InputBinderTest, ChannelsPastTheBinderFailAndUnboundOnesReadZero)
{
    // Binding index 1 makes the binder two channels long. Index 0 then exists without a mapper,
    // and index 2 is past the end although the channel "Walk" is registered.
    binder->SetMapper(1, new InputMapGet(InputSystem::FindSource("Keyboard"), "Space"));
    // The 7 shows that GetValue writes the 0 itself. It does so for an unbound channel, which
    // succeeds, and also for one past the end, which fails.
    float fValue = 7.0f;
    EXPECT_EQ(binder->GetValue(0, fValue), S_OK);
    EXPECT_EQ(fValue, 0.0f);
    fValue = 7.0f;
    EXPECT_EQ(binder->GetValue(2, fValue), E_FAIL);
    EXPECT_EQ(fValue, 0.0f);
    EXPECT_EQ(binder->GetValueByName("NoChannel", fValue), E_FAIL);
    EXPECT_EQ(binder->GetMapperByName("Fire"), nullptr);
    EXPECT_NE(binder->GetMapperByName("jump"), nullptr);

    // Binding to an unregistered name is reported by an assertion besides the E_FAIL, so the
    // capture has to be in place before the call.
    QelAssertCapture capture;
    EXPECT_EQ(binder->SetMapperByName("NoChannel", nullptr), E_FAIL);
    EXPECT_TRUE(capture.Saw("uIndex != ~0u&&\"Input channel not created\""));

    // Clearing drops the mappers but keeps the length: the count stays 2 and index 1 now answers
    // null.
    binder->ClearMappers();
    EXPECT_EQ(binder->GetMapperCount(), 2u);
    EXPECT_EQ(binder->GetMapper(1), nullptr);
}

TEST_F(InputBinderTest, ExportWritesTheBinderFormThatImportReadsBack)
{
    ASSERT_EQ(Import(kWalkAndScroll), S_OK);
    // Adds an Xor with one leaf on each of two devices, so that the export also has to write the
    // nested MapperA and MapperB form.
    binder->SetMapperByName("Jump", new InputMapXor(new InputMapGet(InputSystem::FindSource("Keyboard"), "Lshift"),
                                                   new InputMapGet(InputSystem::FindSource("GamePad2"), "X")));
    const QelPtr<Datum> pExport = InputSystem::ExportBinders(binder);
    ASSERT_EQ(pExport->GetCount(), 4u);  // "Fire" is unbound
    // Export goes by channel index, not by the order of the imported text, where Aim stands before
    // Scroll.
    const char* const kOrder[] = {"Jump", "Walk", "Scroll", "Aim"};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(pExport->GetAt(i)->GetName().CStr(), kOrder[i]);

    const Datum* pAim = pExport->FindPath("Aim");
    EXPECT_STREQ(pAim->GetValue().CStr(), "Map");
    // A Map writes its four bounds first, in this order and with six decimals, and its inner
    // mapper as the fifth child.
    const char* const kBounds[][2] = {{"Imin", "-1.000000"}, {"Imax", "0.000000"}, {"Omin", "1.000000"}, {"Omax", "0.000000"}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(pAim->GetAt(i)->GetName().CStr(), kBounds[i][0]);
        EXPECT_STREQ(pAim->GetAt(i)->GetValue().CStr(), kBounds[i][1]);
    }
    const Datum* pGet = pAim->GetAt(4);
    EXPECT_STREQ(pGet->GetName().CStr(), "Mapper");
    EXPECT_STREQ(pGet->GetValue().CStr(), "Get");
    ASSERT_EQ(pGet->GetCount(), 2u);
    EXPECT_STREQ(pGet->GetAt(0)->GetName().CStr(), "Source");
    EXPECT_STREQ(pGet->GetAt(0)->GetValue().CStr(), "GamePad0");
    EXPECT_STREQ(pGet->GetAt(1)->GetName().CStr(), "Action");
    EXPECT_STREQ(pGet->GetAt(1)->GetValue().CStr(), "LeftY");
    // The dotted path goes down one name at a time: channel Jump, its right side, then the source
    // of that leaf.
    EXPECT_STREQ(pExport->FindPath("Jump.MapperB.Source")->GetValue().CStr(), "GamePad2");

    const QelPtr<InputBinder> pCopy = new InputBinder();
    EXPECT_EQ(InputSystem::ImportBinders(pCopy, pExport), S_OK);
    // Equal text after a second export shows that the import restored every channel, without
    // comparing the mappers one by one.
    EXPECT_EQ(Text(InputSystem::ExportBinders(pCopy)), Text(pExport));

    // Saves append the form to a tree of their own.
    const QelPtr<Datum> pSave = ParseTree("Save { Version = 1; }");
    // Version is child 0 of Save, so the appended form becomes child 1, and the call returns that
    // very node.
    const Datum* pAppended = InputSystem::ExportBinders(binder, pSave);
    EXPECT_EQ(pSave->GetAt(1), pAppended);
    EXPECT_EQ(Text(pAppended), Text(pExport));
}

TEST_F(InputBinderTest, BoundsTheSixDecimalsWouldLoseAreWrittenToReadBack)
{
    // With six decimals 1e-7 and 2e-7 would both be written as 0.000000. The import would then see
    // equal input bounds, which it refuses, and the saved binding would be lost. A bound such as
    // 0.1 survives six decimals and keeps the short form.
    binder->SetMapperByName("Aim", new InputMapMap(new InputMapGet(InputSystem::FindSource("GamePad0"), "LeftX"),
                                                   1e-7f, 2e-7f, 0.1f, -0.3f));
    const QelPtr<Datum> pExport = InputSystem::ExportBinders(binder);
    EXPECT_STREQ(pExport->FindPath("Aim.Omin")->GetValue().CStr(), "0.100000");
    const QelPtr<InputBinder> pCopy = new InputBinder();
    ASSERT_EQ(InputSystem::ImportBinders(pCopy, pExport), S_OK);
    // The cast does no type check. It holds because the binding exported above has a Map at its
    // root; a changed tree needs a changed cast.
    const auto* pMap = static_cast<const InputMapMap*>(pCopy->GetMapperByName("Aim"));
    ASSERT_NE(pMap, nullptr);
    // EXPECT_EQ on floats asks for the exact value back, where EXPECT_FLOAT_EQ would let a small
    // rounding difference pass.
    EXPECT_EQ(pMap->GetInputMin(), 1e-7f);
    EXPECT_EQ(pMap->GetInputMax(), 2e-7f);
    EXPECT_EQ(pMap->GetOutputMax(), -0.3f);
}

// Every faulty definition leaves the channel as it was; an empty source unbinds it.
TEST_F(InputBinderTest, AFailedDefinitionBindsNothing)
{
    // Quotes both names, so that an empty source or action can still be written as a value.
    const auto get = [](const char* pszSource, const char* pszAction) {
        return std::string("Get { Source = \"") + pszSource + "\"; Action = \"" + pszAction + "\"; }";
    };
    const auto map = [](const char* pszBounds, const std::string& inner) {
        return std::string("Map { ") + pszBounds + " Mapper = " + inner + " }";
    };
    // Channel names ignore case but mapper kinds do not: "fire" is accepted and "get" is refused.
    // An empty source unbinds only when it is the whole definition; as one side of an Xor it is an
    // error. Map needs all four bounds as numbers with Imin below Imax, and 1e39 fails because it
    // exceeds the largest float, about 3.4e38. An action must belong to the named source, so
    // "Space" on the mouse fails.
    const struct
    {
        std::string definition;
        HRESULT result;
        bool bound;  // whether "Fire" is bound afterwards
    } cases[] = {
        {"Fire = " + get("Keyboard", "Return"), S_OK, true},
        {"Fire = " + get("", ""), S_OK, false},
        {"fire = Get { Source = \"\"; }", S_OK, false},
        {"Fire = get { Source = Keyboard; Action = Return; }", E_FAIL, true},
        {"Fire = Mix { Source = Keyboard; Action = Return; }", E_FAIL, true},
        {"Fire = " + get("Joystick", "Return"), E_FAIL, true},
        {"Fire = " + get("Keyboard", "NoSuchKey"), E_FAIL, true},
        {"Fire = Get { Source = Keyboard; }", E_FAIL, true},
        {"Fire = Get { Action = Return; }", E_FAIL, true},
        {"Fire = Xor { MapperA = " + get("Keyboard", "Return") + " }", E_FAIL, true},
        {"Fire = Xor { MapperA = " + get("Keyboard", "Return") + " MapperB = " + get("", "") + " }", E_FAIL, true},
        {"Fire = Xor { MapperA = " + get("Keyboard", "Return") + " MapperB = " + get("Mouse", "Space") + " }", E_FAIL, true},
        {"Fire = " + map("Imin = 0; Imax = 1; Omin = 0; Omax = 1;", get("Keyboard", "Return")), S_OK, true},
        {"Fire = " + map("Imin = 1; Imax = 1; Omin = 0; Omax = 1;", get("Keyboard", "Return")), E_FAIL, true},
        {"Fire = " + map("Imin = 2; Imax = 1; Omin = 0; Omax = 1;", get("Keyboard", "Return")), E_FAIL, true},
        {"Fire = " + map("Imin = 0; Imax = 1e39; Omin = 0; Omax = 1;", get("Keyboard", "Return")), E_FAIL, true},
        {"Fire = " + map("Imin = 0; Omin = 0; Omax = 1;", get("Keyboard", "Return")), E_FAIL, true},
        {"Fire = " + map("Imin = 0; Imax = 1; Omin = 0; Omax = one;", get("Keyboard", "Return")), E_FAIL, true},
        {"Fire = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; }", E_FAIL, true},
        {"NoChannel = " + get("Keyboard", "Return"), E_FAIL, true},
    };
    // Held here for the whole loop, so the mapper outlives the rows that replace or unbind it and
    // its address stays fit for comparison.
    const QelPtr<InputMapper> pOld = new InputMapGet(InputSystem::FindSource("Keyboard"), "Space");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        // Binds the old mapper again before each row, so a row that unbinds or replaces it does
        // not affect the next.
        binder->SetMapperByName("Fire", pOld);
        QelAssertCapture capture;
        EXPECT_EQ(Import(c.definition), c.result);
        InputMapper* pNow = binder->GetMapperByName("Fire");
        EXPECT_EQ(pNow != nullptr, c.bound);
        // The same pointer is expected, not just some mapper: a failed import must not have
        // touched the binding at all.
        if (c.result == E_FAIL) {
            EXPECT_EQ(pNow, pOld);
        }
        // Bad text is answered by the result alone, without an assertion. The message reads
        // Entries()[0] only when the check fails, and then there is at least one entry.
        EXPECT_EQ(capture.Count(), 0u) << capture.Entries()[0].condition;
    }
}

TEST_F(InputBinderTest, ABinderWithAnUnregisteredChannelBindsTheOthers)
{
    // "Duck" is not registered, which makes the whole import return E_FAIL. It stands between two
    // good bindings to show that the import carries on after the failure instead of stopping
    // there.
    EXPECT_EQ(Import(R"(Binder {
        Fire = Get { Source = Keyboard; Action = Space; }
        Duck = Get { Source = Keyboard; Action = Down; }
        Jump = Get { Source = Keyboard; Action = Lshift; }
    })"),
              E_FAIL);
    EXPECT_NE(binder->GetMapperByName("Fire"), nullptr);
    EXPECT_NE(binder->GetMapperByName("Jump"), nullptr);
}

// A tree from a save nested beyond any real binding is refused before it can exhaust the stack.
TEST_F(InputBinderTest, NestingDeeperThanThirtyTwoLevelsIsRefused)
{
    // Counts the leaf as a level: nested(1) is the bare Get, and each further level wraps it in
    // one Map. nested(3) is therefore two Maps around a Get.
    const auto nested = [](uint32_t uLevels) {
        std::string text = "Get { Source = Keyboard; Action = Space; }";
        for (uint32_t i = 1; i < uLevels; ++i)
            text = "Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = " + text + " }";
        return "Fire = " + text;
    };
    EXPECT_EQ(Import(nested(InputBinder::kMaxMapperDepth)), S_OK);
    // Without this the binding from the accepted import would remain, since a failed one leaves
    // the channel as it was, and the null check below would fail.
    binder->ClearMappers();
    EXPECT_EQ(Import(nested(InputBinder::kMaxMapperDepth + 1)), E_FAIL);
    EXPECT_EQ(binder->GetMapperByName("Fire"), nullptr);
}

TEST_F(InputBinderTest, ReplaceSourceMovesOnlyTheLeavesOfThatDevice)
{
    ASSERT_EQ(Import(R"(Binder {
        Fire = Xor { MapperA = Get { Source = Keyboard; Action = Space; } MapperB = Get { Source = GamePad0; Action = A; } }
        Jump = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad0; Action = X; } }
        Walk = Get { Source = Mouse; Action = MouseLeft; }
    })"),
              S_OK);
    InputSource* pPad2 = InputSystem::FindSource("GamePad2");
    // Copied before the replacement, so it can show the new pad only if both binders point to the
    // same mappers.
    const QelPtr<InputBinder> pShared = new InputBinder(*binder);
    // Only the new source is passed. The leaves to change are those whose source has the same
    // device, so both GamePad0 leaves move while the keyboard and mouse leaves stay.
    binder->ReplaceSource(pPad2);

    InputSourceList sources;
    binder->CollectSources(sources);
    std::vector<std::string> names;
    for (const QelPtr<InputSource>& pSource : sources) names.emplace_back(pSource->GetNameText());
    // Four leaves give three names: the pad is used by both Fire and Jump but listed once, at its
    // first place in channel order.
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "GamePad2", "Mouse"}));

    Press("GamePad2", "X");
    EXPECT_EQ(Value("Jump"), 1.0f);
    Press("Keyboard", "Space");
    EXPECT_EQ(Value("Fire"), 1.0f);

    // A copy shares the trees, so it follows the replacement.
    float fValue = 0.0f;
    pShared->GetValue(InputSystem::FindChannel("Jump"), fValue);
    EXPECT_EQ(fValue, 1.0f);
}

TEST_F(InputBinderTest, ActionNamesAreListedPerSource)
{
    ASSERT_EQ(Import(R"(Binder {
        Fire = Xor { MapperA = Get { Source = Keyboard; Action = space; } MapperB = Xor {
            MapperA = Get { Source = GamePad0; Action = A; } MapperB = Get { Source = Keyboard; Action = Return; } } }
    })"),
              S_OK);
    InputActionNameList names;
    // Walks the nested Xor from left to right and skips the pad's leaf. The names come back in the
    // device's spelling, so "space" in the text is listed as "Space".
    EXPECT_EQ(binder->AppendActionNamesByName("Fire", InputSystem::FindSource("Keyboard"), names), S_OK);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].CStr(), "Space");
    EXPECT_STREQ(names[1].CStr(), "Return");

    // One list serves all four failures, so its being empty at the end shows that none of them
    // appended a name. They cover a source the tree does not use, an unbound channel, an unknown
    // name and an index past the end.
    InputActionNameList none;
    EXPECT_EQ(binder->AppendActionNamesByName("Fire", InputSystem::FindSource("Mouse"), none), E_FAIL);
    EXPECT_EQ(binder->AppendActionNamesByName("Jump", InputSystem::FindSource("Keyboard"), none), E_FAIL);
    EXPECT_EQ(binder->AppendActionNamesByName("NoChannel", InputSystem::FindSource("Keyboard"), none), E_FAIL);
    EXPECT_EQ(binder->AppendActionNames(40, InputSystem::FindSource("Keyboard"), none), E_FAIL);
    EXPECT_TRUE(none.empty());
}

TEST_F(InputBinderTest, TakeAnyEventAnswersTheFirstPendingSourceAndClearsThoseBefore)
{
    ASSERT_EQ(Import(R"(Binder {
        Fire = Get { Source = Keyboard; Action = Space; }
        Jump = Get { Source = GamePad2; Action = X; }
    })"),
              S_OK);
    InputSource* pKeyboard = InputSystem::FindSource("Keyboard");
    InputSource* pPad = InputSystem::FindSource("GamePad2");
    bool bConnected = false, bReassigned = true;
    int32_t nArgument = 42;
    EXPECT_FALSE(binder->TakeAnyEvent(bConnected, bReassigned, nArgument));
    EXPECT_EQ(nArgument, 42);  // untouched

    // A reassignment also reports the source as connected, and its argument is passed on. The
    // keyboard on channel 0 has nothing pending, so the search goes on to the pad on channel 1.
    pPad->SetStatus(InputSource::kStatusReassigned, 4);
    EXPECT_TRUE(binder->TakeAnyEvent(bConnected, bReassigned, nArgument));
    EXPECT_TRUE(bConnected);
    EXPECT_TRUE(bReassigned);
    EXPECT_EQ(nArgument, 4);
    EXPECT_FALSE(pKeyboard->IsEventPending());
    EXPECT_FALSE(pPad->IsEventPending());

    // Both pending: the first in channel order answers and the second waits for the next frame.
    pKeyboard->SetStatus(InputSource::kStatusConnected, -1);
    pPad->SetStatus(InputSource::kStatusDisconnected, -1);
    EXPECT_TRUE(binder->TakeAnyEvent(bConnected, bReassigned, nArgument));
    EXPECT_TRUE(bConnected);
    EXPECT_TRUE(pPad->IsEventPending());
    // The first call used up the keyboard's event, so this one reaches the pad and reports its
    // disconnection.
    EXPECT_TRUE(binder->TakeAnyEvent(bConnected, bReassigned, nArgument));
    EXPECT_FALSE(bConnected);
}

TEST_F(InputBinderTest, AXorTakesBothSidesEvents)
{
    InputSource* pKeyboard = InputSystem::FindSource("Keyboard");
    InputSource* pPad = InputSystem::FindSource("GamePad0");
    const QelPtr<InputMapper> pXor = new InputMapXor(new InputMapGet(pKeyboard, "Space"), new InputMapGet(pPad, "A"));
    pKeyboard->SetStatus(InputSource::kStatusConnected, -1);
    pPad->SetStatus(InputSource::kStatusReassigned, 3);
    bool bConnected = true, bReassigned = false;
    int32_t nArgument = 0;
    // One call must take from both sides. If it stopped after the keyboard, the pad's event would
    // stay pending and its reassignment with argument 3 would be missing from the answer.
    EXPECT_TRUE(pXor->TakeEvent(bConnected, bReassigned, nArgument));
    EXPECT_TRUE(bConnected);
    EXPECT_TRUE(bReassigned);
    EXPECT_EQ(nArgument, 3);
    EXPECT_FALSE(pKeyboard->IsEventPending());
    EXPECT_FALSE(pPad->IsEventPending());

    // Now only the right side has an event, and its answer replaces the true and the 3 left from
    // the call before.
    pPad->SetStatus(InputSource::kStatusDisconnected, -1);
    EXPECT_TRUE(pXor->TakeEvent(bConnected, bReassigned, nArgument));
    EXPECT_FALSE(bConnected);
    EXPECT_EQ(nArgument, -1);
}

TEST_F(InputBinderTest, LeavesAndMapsBuiltInCodeReportWhatTheyCannotRead)
{
    InputSource* pKeyboard = InputSystem::FindSource("Keyboard");
    Press("Keyboard", "Space");
    // The constructors raise the assertions, so the capture must exist before the mappers are
    // built.
    QelAssertCapture capture;
    const QelPtr<InputMapper> pUnknown = new InputMapGet(pKeyboard, "NoSuchKey");
    EXPECT_TRUE(capture.Saw("XSUCCEEDED(hResult)"));
    const QelPtr<InputMapper> pNone = new InputMapGet(pKeyboard, InputMapGet::kNoAction);
    EXPECT_TRUE(capture.Saw("uIndex != ~0u"));
    // The bounds must differ, as the comparison is strict. The importer refuses the same bounds
    // with E_FAIL and no assertion.
    const QelPtr<InputMapper> pFlat = new InputMapMap(new InputMapGet(pKeyboard, "Space"), 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(capture.Saw("m_fInputMin < m_fInputMax"));
    // Drops the three reports from construction, so the count below covers the two reads alone.
    capture.Clear();
    EXPECT_EQ(pUnknown->GetValue(), 0.0f);
    EXPECT_EQ(pNone->GetValue(), 0.0f);
    EXPECT_EQ(capture.Count(), 0u) << "a leaf without an action reads 0 without a report every frame";
}

}  // namespace

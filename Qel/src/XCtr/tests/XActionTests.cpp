/*
 * Checks how actions pick a method for a container: bindings fill an array indexed by container
 * class index, and Apply runs the entry found under the index stamped in the container. Bindings
 * come from static row lists attached to an action class, or from AddMethod on the table of one
 * action object. SetUpActionTest has to run before an action is created, and its second argument
 * turns on the check that compares two ways of building a table. Later tests move class indices,
 * stop the library and destroy class records, then look at what the tables and registries hold.
 * Reports are read through QelAssertCapture, which has to exist before the call that raises them.
 */
#include "ActionTestClasses.h"
#include "ContainerTestClasses.h"

#include "XCtr/CpuFeatures.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace XActionTest;

// What a slot holds when no binding reaches its container class.
constexpr QelActionMethod_t kDefault = &QelActionDefaultMethod;
// Compared as text with the captured condition, so its spacing has to follow the asserted
// expression exactly.
constexpr const char* kTableMismatch =
    "QelMemcmp( pfns, pfns2, m_DispatchTable.size() * sizeof(QelActionMethod_t*)) == 0";

// Holds one new object of class T for a test.
template <class T>
class HeldAction
{
public:
    // The cast goes through IXAction before going down to T, so the compiler can adjust the
    // pointer if that interface sits at an offset inside T. The AddRef takes the one reference the
    // destructor gives back.
    HeldAction() : m_p(static_cast<T*>(static_cast<IXAction*>(T::c_class.CreateInstance()))) { m_p->AddRef(); }
    ~HeldAction() { m_p->Release(); }
    // A copy would release the same single reference a second time.
    HeldAction(const HeldAction&) = delete;
    HeldAction& operator=(const HeldAction&) = delete;
    T* operator->() const { return m_p; }

private:
    // Owns one reference from construction to destruction.
    T* m_p;
};

using Methods = std::array<QelActionMethod_t, 4>;

// The methods of A, B, C and D in an array indexed by container class index.
Methods MethodsOfABCD(const QelActionMethod_t* pfns)
{
    // Indices are read at each call because index bindings can move a class. The array passed in
    // has to reach the highest of the four indices, as nothing here checks its length.
    return {pfns[CtrA::c_class.GetIndex()], pfns[CtrB::c_class.GetIndex()], pfns[CtrC::c_class.GetIndex()],
            pfns[CtrD::c_class.GetIndex()]};
}

// True when some report names this condition in this source file.
bool SawIn(const QelAssertCapture& capture, const std::string& condition, const std::string& file)
{
    // Condition and file have to match in the same entry. Both are whole-string comparisons, and
    // the file is given without directory or extension, as in "XActionBinder". This tells apart
    // equal conditions raised in different sources.
    for (const QelAssertCapture::Entry& e : capture.Entries())
        if (e.condition == condition && e.file == file) return true;
    return false;
}

// Each test calls SetUpActionTest itself, since the lists and the verification setting differ. The
// teardown sits in the fixture so that it also runs after an ASSERT has left the test body early.
class XActionTest : public ::testing::Test
{
protected:
    void TearDown() override { TearDownActionTest(); }
};

// ---- Bindings ------------------------------------------------------------------------------------

TEST_F(XActionTest, BindingsCoverSubclassesUntilANearerOrStrongerBinding)
{
    // The arguments of one AddMethod call; a case plays its calls in order, and several cases
    // differ in nothing but that order.
    struct Add
    {
        XContainerClass* pClass;
        QelActionMethod_t pfn;
        uint16_t uKind;
    };
    XContainerClass* A = &CtrA::c_class;
    XContainerClass* B = &CtrB::c_class;
    // Method<N> logs "mN " and returns N, so a slot can be recognised by address here and by
    // result in the tests that apply an action.
    const auto m1 = &Method<1>, m2 = &Method<2>, m3 = &Method<3>, m4 = &Method<4>;
    // B and D derive from A, and C derives from B. Take "weak parent stops at a strong subclass":
    // B's kind 2 first puts m3 in B and C, then A's kind 0 fills A and D but does not go below B,
    // giving m1, m3, m3, m1. Had B been bound with kind 1, A's method would have passed through to
    // C.
    const struct
    {
        const char* name;
        std::vector<Add> adds;
        Methods expected;  // A, B, C, D
    } cases[] = {
        {"kind 0 reaches every subclass", {{A, m1, 0}}, {m1, m1, m1, m1}},
        {"subclass kind 0 after its parent's", {{A, m1, 0}, {B, m2, 0}}, {m1, m2, m2, m1}},
        {"subclass kind 0 before its parent's", {{B, m2, 0}, {A, m1, 0}}, {m1, m2, m2, m1}},
        {"kind 1 binds its class only", {{A, m1, 0}, {B, m2, 1}}, {m1, m2, m1, m1}},
        {"kind 1 lets a parent's binding pass", {{B, m2, 1}, {A, m1, 0}}, {m1, m2, m1, m1}},
        {"weak does not replace own strong", {{A, m3, 2}, {A, m1, 0}}, {m3, m3, m3, m3}},
        {"strong does not replace own weak", {{A, m1, 0}, {A, m3, 2}}, {m1, m1, m1, m1}},
        {"strong replaces inherited weak", {{A, m1, 0}, {B, m3, 2}}, {m1, m3, m3, m1}},
        {"weak parent stops at a strong subclass", {{B, m3, 2}, {A, m1, 0}}, {m1, m3, m3, m1}},
        {"strong replaces own strong", {{A, m3, 2}, {A, m4, 2}}, {m4, m4, m4, m4}},
        {"kind 3 binds its class only", {{B, m4, 3}, {A, m1, 0}}, {m1, m4, m1, m1}},
    };
    // With no lists, the class array holds the default in these slots, so the outcome of a case
    // comes from its own calls alone.
    SetUpActionTest({}, true);
    for (const auto& c : cases) {
        // Bindings pile up on an object's table, so each case needs a new action.
        HeldAction<TestAction> action;
        IXActionDispatchTable* pTable = action->GetDispatchTable();
        for (const Add& add : c.adds) EXPECT_EQ(pTable->AddMethod(add.pClass, add.pfn, add.uKind), S_OK);
        EXPECT_EQ(MethodsOfABCD(pTable->GetMethodTable()), c.expected) << c.name;
        // XContainer lies above A, and a binding spreads down to subclasses, not up.
        EXPECT_EQ(pTable->GetMethodTable()[XContainer::c_class.GetIndex()], kDefault) << c.name;
    }
}

TEST_F(XActionTest, DerivedActionClassesStartFromTheirBaseAndBothBuildersAgree)
{
    // Gives 1, 2, 3, 1 for A to D. The strong row on A covers all four at first, yet the weak row
    // on B still wins for B and C because it is nearer, and C's own row then replaces 2 with 3.
    const XActionMethodBinding baseRows[] = {
        {&CLSID_CtrA, &Method<1>, kActionBindIndex_Strong, 0},
        {&CLSID_CtrB, &Method<2>, kActionBindIndex_Inherit, 0},
        {&CLSID_CtrC, &Method<3>, kActionBindIndex_Own, 0},
        {&CLSID_CtrE, &Method<9>, kActionBindIndex_Inherit, 0},  // E has no index: skipped
        {nullptr, nullptr, 0, 0},
    };
    // Starting from 1, 2, 3, 1, the result is 1, 6, 6, 7. The strong row on B also takes C,
    // although the base had bound C by a row of its own.
    const XActionMethodBinding subRows[] = {
        {&CLSID_CtrA, &Method<5>, kActionBindIndex_Inherit, 0},  // weak: the base's strong A stays
        {&CLSID_CtrB, &Method<6>, kActionBindIndex_Strong, 0},   // replaces the base's weak B and C
        {&CLSID_CtrD, &Method<7>, kActionBindIndex_Own, 0},      // replaces what D had from the base
        {nullptr, nullptr, 0, 0},
    };
    XActionMethodList baseList(&CLSID_TestAction, "TestAction_Methods", baseRows);
    XActionMethodList subList(&CLSID_TestSubAction, "TestSubAction_Methods", subRows);
    // Opened ahead of the set-up so that a mismatch reported while tables are built there is
    // caught as well.
    QelAssertCapture capture;
    SetUpActionTest({&baseList, &subList}, true);
    EXPECT_FALSE(capture.Saw(kTableMismatch));

    // The root action class stays at the default: lists of derived action classes do not leak
    // upwards.
    const struct
    {
        XActionClass* pClass;
        Methods expected;
    } cases[] = {
        {&XAction::c_class, {kDefault, kDefault, kDefault, kDefault}},
        {&TestAction::c_class, {&Method<1>, &Method<2>, &Method<3>, &Method<1>}},
        {&TestSubAction::c_class, {&Method<1>, &Method<6>, &Method<6>, &Method<7>}},
    };
    for (const auto& c : cases) {
        XActionDispatchTable* pTable = c.pClass->GetClassTable();
        EXPECT_EQ(MethodsOfABCD(pTable->GetMethodTable()), c.expected) << c.pClass->GetName();
        // Has to stop the test on failure, because std::equal below reads as many table entries as
        // the class has methods and would run past a shorter table.
        ASSERT_EQ(pTable->GetMethodCount(), c.pClass->GetMethods().size());
        EXPECT_TRUE(std::equal(c.pClass->GetMethods().begin(), c.pClass->GetMethods().end(), pTable->GetMethodTable()))
            << c.pClass->GetName();
    }
    // Covers the whole test, including reports raised while the tables were fetched and read.
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(XActionTest, RootTableHoldsTheDefaultEverywhere)
{
    SetUpActionTest({}, false);
    XActionDispatchTable* pRoot = XAction::c_class.GetClassTable();
    const uint32_t n = pRoot->GetMethodCount();
    // Indices start at 0, so a highest index of 5 needs 6 slots.
    ASSERT_EQ(n, XContainerClass::GetMaxIndex() + 1);
    // Goes over every slot by number rather than by class, so an index no class holds is checked
    // too. The binding table runs parallel to the method table.
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(pRoot->GetMethodTable()[i], kDefault) << i;
        EXPECT_EQ(pRoot->GetBindingTable()[i], 0x80) << i;
    }
}

TEST_F(XActionTest, InstanceTableSharesItsClassArrayUntilItHasBindings)
{
    SetUpActionTest({}, false);
    HeldAction<TestAction> action;
    // IsBuilt and GetBase are called on the concrete table, hence the cast down from the
    // interface.
    XActionDispatchTable* pTable = static_cast<XActionDispatchTable*>(action->GetDispatchTable());
    XActionDispatchTable* pClassTable = TestAction::c_class.GetClassTable();
    // Compares addresses, not contents: an object without bindings has no array of its own.
    EXPECT_EQ(pTable->GetMethodTable(), pClassTable->GetMethodTable()) << "the very same array";
    EXPECT_EQ(pTable->GetBase(), pClassTable);

    const uint32_t nB = CtrB::c_class.GetIndex();
    // The order matters. AddMethod comes first and RemoveMethod last, so the table ends without
    // bindings and the sharing check after the loop holds. SetBase passes the base the table
    // already has, and even that drops the built state.
    const struct
    {
        const char* name;
        std::function<HRESULT()> change;
        HRESULT hr;
    } changes[] = {
        {"AddMethod", [&] { return pTable->AddMethod(&CtrB::c_class, &Method<2>, 0); }, S_OK},
        {"SetBase", [&] { return pTable->SetBase(pClassTable); }, S_OK},
        {"InvalidateAll",
         [&] {
             XActionDispatchTable::InvalidateAll();
             return S_OK;
         },
         S_OK},
        {"RemoveMethod", [&] { return pTable->RemoveMethod(&CtrB::c_class, &Method<2>); }, S_OK},
    };
    for (const auto& c : changes) {
        // Called for its effect: it builds the table again. Without it the table would still be
        // unbuilt from the change before, and the check after the change would prove nothing.
        pTable->GetMethodTable();
        ASSERT_TRUE(pTable->IsBuilt());
        EXPECT_EQ(c.change(), c.hr) << c.name;
        EXPECT_FALSE(pTable->IsBuilt()) << c.name;
    }
    EXPECT_EQ(pTable->GetMethodTable(), pClassTable->GetMethodTable()) << "shared again without bindings";
    EXPECT_EQ(pTable->GetMethodTable()[nB], kDefault);

    EXPECT_EQ(pTable->AddMethod(&CtrB::c_class, &Method<2>, 0), S_OK);
    // One binding is enough to give the object a separate array.
    EXPECT_NE(pTable->GetMethodTable(), pClassTable->GetMethodTable());
    EXPECT_EQ(pTable->GetMethodTable()[nB], &Method<2>);
    // Removal needs the exact pair of class and method. B is bound, but to another method; C does
    // show Method<2> in its slot, but by inheritance from B, and that is no binding to remove.
    EXPECT_EQ(pTable->RemoveMethod(&CtrB::c_class, &Method<3>), E_FAIL) << "never added";
    EXPECT_EQ(pTable->RemoveMethod(&CtrC::c_class, &Method<2>), E_FAIL) << "never added";
    EXPECT_EQ(pTable->GetMethodTable()[nB], &Method<2>);
}

// ---- Binding lists -------------------------------------------------------------------------------

TEST_F(XActionTest, BindingRowsNeedTheirProcessorFeaturesAndANullMethodEndsTheList)
{
    // The feature word has to be filled before it is read; what this test expects depends on the
    // processor it runs on.
    DetectCpuFeatures();
    const bool bSse = (GetCpuFeatures() & kCpuFeatureSSE) != 0;
    EXPECT_EQ((XActionClass::GetFeatureMask() & kActionFeature_Sse) != 0, bSse);
    // The row for B asks for a feature bit that is not granted on any machine, so B must show
    // whatever A's row gives it. The last row has a null class id but a method, unlike a proper
    // end row, where both are null; it ends the list and is reported.
    const XActionMethodBinding rows[] = {
        {&CLSID_CtrA, &Method<1>, kActionBindIndex_Inherit, kActionFeature_Sse},
        {&CLSID_CtrB, &Method<2>, kActionBindIndex_Inherit, 0x04},  // no processor feature stands for it
        {nullptr, &Method<3>, 0, 0},
    };
    XActionMethodList list(&CLSID_TestAction, "TestAction_Methods", rows);
    QelAssertCapture capture;
    SetUpActionTest({&list}, false);
    // Either outcome is a pass: with SSE the row on A reaches all four classes, without it they
    // keep the default.
    const QelActionMethod_t m1 = bSse ? &Method<1> : kDefault;
    EXPECT_EQ(MethodsOfABCD(TestAction::c_class.GetClassTable()->GetMethodTable()), (Methods{m1, m1, m1, m1}));
    EXPECT_TRUE(SawIn(capture,
                      "pActDesc->pfnMethod == 0 && \"Method binding list contains a null CLSID and will be "
                      "truncated!\"",
                      "XActionBinder"));
}

TEST_F(XActionTest, VerificationReportsAClassTableThatDiffers)
{
    // The check that compares the two builds needs verification turned on.
    SetUpActionTest({}, true);
    // Forces the class table to be built now, while no list is bound, so that it holds defaults.
    TestAction::c_class.GetClassTable()->GetMethodTable();
    // A list that arrives without the tables being invalidated leaves the built class table stale.
    const XActionMethodBinding rows[] = {{&CLSID_CtrA, &Method<1>, 0, 0}, {nullptr, nullptr, 0, 0}};
    XActionMethodList list(&CLSID_TestAction, "TestAction_Methods", rows);
    // Queued and then handed over by Finish, without going through SetUpActionTest again.
    ComponentRegistry::AddPending(&list);
    ComponentRegistry::Finish();
    QelAssertCapture capture;
    // The class builds its methods afresh, now with Method<1> for A and its subclasses, and
    // compares them with the older table of defaults.
    TestAction::c_class.BuildDispatchTable();
    EXPECT_TRUE(SawIn(capture, kTableMismatch, "XActionClass"));
}

// ---- Applying ------------------------------------------------------------------------------------

TEST_F(XActionTest, ApplyRunsBeginTheClassMethodAndEnd)
{
    SetUpActionTest({}, true);
    HeldAction<TestAction> action;
    XCtrTest::Held<CtrC> c;
    IXActionDispatchTable* pTable = action->GetDispatchTable();

    // The default method returns S_OK and writes nothing to the log, so just begin and end show.
    EXPECT_EQ(action->Apply(c.get()), S_OK);
    EXPECT_EQ(action->m_log, "begin end ") << "the default method";
    // Apply leaves the array it used in the action, where GetMethods finds it.
    EXPECT_EQ(action->GetMethods(), pTable->GetMethodTable());
    EXPECT_EQ(action->GetActionClass(), &TestAction::c_class);

    // Bound at B but applied to a C, so the method arrives by inheritance. Its return value, 5,
    // becomes the result of Apply, and the end step still runs.
    pTable->AddMethod(&CtrB::c_class, &Method<5>, 0);
    action->m_log.clear();
    EXPECT_EQ(action->Apply(c.get()), 5);
    EXPECT_EQ(action->m_log, "begin m5 end ");

    // The code from a failed begin is handed back unchanged.
    action->m_hrBegin = E_NOTIMPL;
    action->m_log.clear();
    EXPECT_EQ(action->Apply(c.get()), E_NOTIMPL);
    EXPECT_EQ(action->m_log, "begin ") << "a failed begin skips the method and the end";

    action->m_hrBegin = S_OK;
    // Kind 1 on C itself takes precedence over the Method<5> that C inherits from B.
    pTable->AddMethod(&CtrC::c_class, &QelActionStopMethod, 1);
    EXPECT_EQ(action->Apply(c.get()), kActionResult_StopTraversal);
    // The top bit is set, so FAILED() is true for this code even though it asks for a stop rather
    // than reporting an error.
    EXPECT_EQ(static_cast<uint32_t>(kActionResult_StopTraversal), 0x90000005u);

    // A header whose index the table does not reach is reported, never read past.
    ASSERT_LT(static_cast<XActionDispatchTable*>(pTable)->GetMethodCount(), 1000u);
    // Apply looks at the index stamped in the container, so changing the stamp is enough to lead
    // it outside the table.
    c.get()->SetClassIndex(1000);
    QelAssertCapture capture;
    action->m_log.clear();
    EXPECT_EQ(action->Apply(c.get()), E_FAIL);
    // Begin and end run as usual; the method between them is the one step left out.
    EXPECT_EQ(action->m_log, "begin end ");
    EXPECT_TRUE(SawIn(capture, "nCtrId < m_MethodTable.size()", "XAction"));
    // Puts the true index back before the holder gives the container up.
    c.get()->SetClassIndex(static_cast<uint16_t>(CtrC::c_class.GetIndex()));
}

// An action over an interface of its own applies, dispatches and keeps its options as the root
// action does; its methods receive its XActionBase part.
TEST_F(XActionTest, AnActionOverItsOwnInterfaceSharesTheActionOperations)
{
    SetUpActionTest({}, false);
    HeldAction<OwnInterfaceAction> action;
    XCtrTest::Held<CtrC> c;
    EXPECT_EQ(action->GetClass(), &OwnInterfaceAction::c_class);
    EXPECT_EQ(OwnInterfaceAction::c_class.GetBaseClass(), &XAction::c_class);
    // Each successful query hands out a reference that has to be released; the null test keeps a
    // failed query from crashing the loop.
    for (const GUID* pIid : {&IID_IXAction, &IID_IXOwnInterfaceAction, &IID_IXTypedObject}) {
        IXUnknown* pInterface = nullptr;
        EXPECT_EQ(action->QueryInterface(*pIid, reinterpret_cast<void**>(&pInterface)), S_OK);
        if (pInterface) pInterface->Release();
    }

    // Visit is bound at B and reached by a C, so one Apply must count one visit.
    EXPECT_EQ(action->GetDispatchTable()->AddMethod(&CtrB::c_class, &OwnInterfaceAction::Visit, 0), S_OK);
    // Calls go through the action's own interface from here, to show that Apply and the options
    // work without asking for IXAction.
    IXOwnInterfaceAction* pInterface = action.operator->();
    EXPECT_EQ(pInterface->Apply(c.get()), S_OK);
    EXPECT_EQ(pInterface->GetVisits(), 1u);
    EXPECT_EQ(action->GetActionClass(), &OwnInterfaceAction::c_class);
    auto* pTable = static_cast<XActionDispatchTable*>(action->GetDispatchTable());
    // The count was stored by Apply together with the array.
    EXPECT_EQ(action->GetMethodCount(), pTable->GetMethodCount());

    // Option 0 is on in a new action, so turning on option 31 gives 1 + 0x80000000 = 0x80000001.
    EXPECT_TRUE(pInterface->GetOption(0));
    pInterface->SetOption(31, true);
    EXPECT_EQ(action->GetOptions(), 0x80000001u);
}

// Methods reach further containers through the array Apply cached: Dispatch by the container's
// class, CallBaseClassMethod by the base of the class the method names.
TEST_F(XActionTest, DispatchAndBaseClassMethodsUseTheCachedArray)
{
    // Each class gets a method of its own by kind 1 below, so 3, 2 and 1 name C, B and A without
    // doubt.
    SetUpActionTest({}, false);
    HeldAction<TestAction> action;
    XCtrTest::Held<CtrC> c;
    IXActionDispatchTable* pTable = action->GetDispatchTable();
    pTable->AddMethod(&CtrA::c_class, &Method<1>, 1);
    pTable->AddMethod(&CtrB::c_class, &Method<2>, 1);
    pTable->AddMethod(&CtrC::c_class, &Method<3>, 1);
    // Has to come first: it stores the array that the direct calls below look into.
    ASSERT_EQ(action->Apply(c.get()), 3);

    // Methods are handed an XActionBase, so the calls below are made just as a method would make
    // them.
    XActionBase* pBase = action.operator->();
    action->m_log.clear();
    // Runs the method alone, with no begin or end around it, as the log shows.
    EXPECT_EQ(Dispatch(pBase, c.get()), 3);
    // The class named decides, not the class of the container. With the same C container, naming C
    // runs B's method and naming B runs A's.
    EXPECT_EQ(CallBaseClassMethod(&CtrC::c_class, pBase, c.get()), 2);
    EXPECT_EQ(CallBaseClassMethod(&CtrB::c_class, pBase, c.get()), 1);
    EXPECT_EQ(action->m_log, "m3 m2 m1 ");

    QelAssertCapture capture;
    // Without a class there is no base to look up; the call is reported and fails, and no method
    // runs.
    EXPECT_EQ(CallBaseClassMethod(nullptr, pBase, c.get()), E_FAIL);
    EXPECT_TRUE(SawIn(capture, "pClass != 0", "XAction"));
    EXPECT_EQ(NotImplementedMethod(pBase, c.get()), E_FAIL);
    EXPECT_TRUE(SawIn(capture, "false && \"This action has not been implemented!\"", "XAction"));

    // A container of a class set up after the array was taken lies beyond it.
    c.get()->SetClassIndex(static_cast<uint16_t>(action->GetMethodCount()));
    // The stamped index equals the number of methods, the first value outside the array, so this
    // tests the very edge of the range.
    EXPECT_EQ(Dispatch(pBase, c.get()), E_FAIL);
    EXPECT_TRUE(SawIn(capture, "nCtrId < m_MethodTable.size()", "XAction"));
    c.get()->SetClassIndex(static_cast<uint16_t>(CtrC::c_class.GetIndex()));
    EXPECT_EQ(action->m_log, "m3 m2 m1 ") << "nothing else ran";
}

TEST_F(XActionTest, OptionBitsCountModulo32)
{
    SetUpActionTest({}, false);
    HeldAction<XAction> action;
    // A new action has option 0 on.
    EXPECT_EQ(action->GetOptions(), 1u);
    // 33 modulo 32 is 1, so the value goes from 1 to 1 + 2 = 3. Reading option 65 lands on the
    // same bit.
    EXPECT_EQ(action->SetOption(33, true), S_OK);
    EXPECT_EQ(action->GetOptions(), 3u);
    EXPECT_TRUE(action->GetOption(1));
    EXPECT_TRUE(action->GetOption(65));
    // 32 wraps to 0 and clears the first bit, which leaves 2.
    action->SetOption(32, false);
    EXPECT_EQ(action->GetOptions(), 2u);
    EXPECT_FALSE(action->GetOption(0));
}

TEST_F(XActionTest, ReindexingContainerClassesInvalidatesLiveTables)
{
    // With verification on, the change would build every table again at once.
    SetUpActionTest({}, false);
    HeldAction<TestAction> action;
    XCtrTest::Held<CtrC> c;
    XActionDispatchTable* pTable = static_cast<XActionDispatchTable*>(action->GetDispatchTable());
    pTable->AddMethod(&CtrC::c_class, &Method<3>, 1);
    ASSERT_EQ(action->Apply(c.get()), 3);
    ASSERT_TRUE(pTable->IsBuilt());

    // Lies past the end of the table built so far, so the rebuilt one has to grow.
    const uint32_t nFar = XContainerClass::GetMaxIndex() + 7;
    // Static because index bindings stay registered after the test has returned. The index is
    // filled in below, as it depends on the classes set up so far.
    static XCtrIndexBinding rows[] = {{&CLSID_CtrC, 0}, {nullptr, 0}};
    static const XCtrIndexBindings bindings = {"ActionTest_Bindings", rows};
    rows[0].uIndex = nFar;
    QelAssertCapture capture;
    XContainerClass::AddIndexBindings(&bindings);
    // Live containers are stamped again with the new index, so the next Apply looks in the new
    // slot.
    ASSERT_EQ(c.get()->GetClassIndex(), nFar);
    // Has to be read before Apply, which builds the table again by itself.
    EXPECT_FALSE(pTable->IsBuilt());
    EXPECT_EQ(action->Apply(c.get()), 3) << "the rebuilt table knows the new index";
    EXPECT_EQ(capture.Count(), 0u);
}

// Body of the child process started by the test below. It runs outside the fixture, so it does its
// own teardown, at the end while the list and the action are still in scope.
void ApplyWhenTheIndicesChange()
{
    const XActionMethodBinding rows[] = {{&CLSID_CtrD, &Method<3>, kActionBindIndex_Own, 0}, {nullptr, nullptr, 0, 0}};
    XActionMethodList list(&CLSID_TestAction, "TestAction_Methods", rows);
    SetUpActionTest({&list}, true);
    HeldAction<TestAction> action;
    XCtrTest::Held<CtrD> d;
    // Borrows both pointers. The result starts as E_FAIL, so a probe that was never called fails
    // the check.
    struct Probe
    {
        IXAction* pAction;
        XContainer* pContainer;
        HRESULT hr;
    } probe{action.operator->(), d.get(), E_FAIL};
    // The probe's address is both the argument of the callback and the key used to disconnect it.
    XContainerClass::ConnectIndicesChanged(&probe, [](void* p) {
        auto* pProbe = static_cast<Probe*>(p);
        pProbe->hr = pProbe->pAction->Apply(pProbe->pContainer);
    });
    // An action class set up after the probe connected connects the action library again.
    XActionClass::AssignIndex(&TestSubAction::c_class);

    static XCtrIndexBinding bindingRows[] = {{&CLSID_CtrD, 0}, {nullptr, 0}};
    static const XCtrIndexBindings bindings = {"ActionTest_LateBindings", bindingRows};
    // Beyond the table as built, so an Apply that still used the old table would give E_FAIL
    // instead of 3.
    bindingRows[0].uIndex = XContainerClass::GetMaxIndex() + 5;
    QelAssertCapture capture;
    XContainerClass::AddIndexBindings(&bindings);
    EXPECT_EQ(probe.hr, 3) << "the probe applied the action to the moved class";
    EXPECT_EQ(capture.Count(), 0u);
    // The probe lives on this stack frame, so it has to be disconnected before the function
    // returns.
    XContainerClass::Disconnect(&probe);
    TearDownActionTest();
}

// Other receivers of the container class signals may apply actions while they are told: the
// tables follow the change before them. Index bindings stay registered, so in a child process.
TEST(XActionSignals, ReceiversOfAnIndexChangeFindTheActionTablesFollowingIt)
{
    // Failed expectations in a child process do not reach the parent, so the child turns them into
    // exit code 1.
    EXPECT_EXIT(
        {
            ApplyWhenTheIndicesChange();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The class tables outlive an engine stop with their records, but the next start assigns the
// container indices anew: the stop leaves every table to build again, and it does, to the same
// methods, once the classes are set up again.
TEST_F(XActionTest, TheActionLibrarysStopLeavesEveryTableToBuildAgain)
{
    SetUpActionTest({}, false);
    HeldAction<TestSubAction> action;
    XCtrTest::Held<CtrC> c;
    XActionDispatchTable* pTable = static_cast<XActionDispatchTable*>(action->GetDispatchTable());
    pTable->AddMethod(&CtrC::c_class, &Method<3>, 1);
    ASSERT_EQ(action->Apply(c.get()), 3);
    // The class tables from the root down to TestSubAction; each must be seen built first, or
    // finding it unbuilt after the stop would say nothing.
    XActionDispatchTable* pClassTables[] = {XAction::c_class.GetClassTable(), TestAction::c_class.GetClassTable(),
                                            TestSubAction::c_class.GetClassTable()};
    for (XActionDispatchTable* pClassTable : pClassTables) ASSERT_TRUE(pClassTable->IsBuilt());

    QelAssertCapture capture;
    ASSERT_EQ(XActionClass::Shutdown(), S_OK);
    EXPECT_FALSE(pTable->IsBuilt());
    for (XActionDispatchTable* pClassTable : pClassTables) EXPECT_FALSE(pClassTable->IsBuilt());

    // Verification is on this time, so the rebuilt tables are compared as well.
    SetUpActionTest({}, true);
    // The 3 comes from the binding added before the stop: bindings of a live action survive, and
    // just the built array is dropped.
    EXPECT_EQ(action->Apply(c.get()), 3);
    EXPECT_EQ(capture.Count(), 0u);
}

// ---- Teardown ------------------------------------------------------------------------------------

TEST(XCtrTeardown, ARecordThatGoesLeavesTheRegistryTheClassListAndTheIndexTable)
{
    XCtrTest::SetUpTestClasses();
    static const XBase::TypeDescription info = XBase::MakeClassDescription("Passing", 8, &XCtrTest::CLSID_TestBase);
    // Allocated by hand because its deletion is the event under test.
    auto* pRecord = new XContainerClass(info, &XContainer::c_class, nullptr, nullptr);
    QelClassManager::RegisterClass(pRecord);
    const uint32_t nIndex = XContainerClass::AssignIndex(pRecord);
    ASSERT_EQ(XContainerClass::GetByIndex(nIndex), pRecord);
    // A new record goes to the head of the class list.
    ASSERT_EQ(XContainerClass::GetFirstContainerClass(), pRecord);

    delete pRecord;
    EXPECT_FALSE(QelClassManager::IsClass(pRecord));
    // The slot is emptied and other classes keep their indices.
    EXPECT_EQ(XContainerClass::GetByIndex(nIndex), nullptr);
    // Walks the full list, so the record would be met wherever it was still linked.
    for (XContainerClass* p = XContainerClass::GetFirstContainerClass(); p; p = p->GetNextContainerClass())
        EXPECT_NE(p, pRecord);

    // Makes sure there are descriptors to lose; otherwise the zero below would be no evidence.
    ASSERT_GT(XCtrTest::TestDerived::c_class.GetDescriptorCount(), 0u);
    XContainerClass::ShutdownAll();
    EXPECT_EQ(XCtrTest::TestDerived::c_class.GetDescriptorCount(), 0u);
    EXPECT_EQ(XCtrTest::TestDerived::c_class.GetFieldCount(), 0u);
}

// A record that tells, when it goes, whether the record built before it is still registered.
class NoisyRecord : public XContainerClass
{
public:
    NoisyRecord(const char* pszName, const XBase::TypeDescription& info, QelClass* pBase, NoisyRecord* pEarlier)
        : XContainerClass(info, pBase, nullptr, nullptr), m_pszName(pszName), m_pEarlier(pEarlier)
    {
    }
    ~NoisyRecord() override
    {
        // This body runs before the base class destructor. The earlier record has to be found both
        // in the registry and under its index. With static records destroyed in reverse order, it
        // is still a live object when it is read here.
        const bool bEarlierThere = m_pEarlier && QelClassManager::IsClass(m_pEarlier) &&
                                   XContainerClass::GetByIndex(m_pEarlier->GetIndex()) == m_pEarlier;
        // Written to stderr because that is the stream a death test matches.
        std::fprintf(stderr, "%s goes%s\n", m_pszName, bEarlierThere ? " before the earlier record" : "");
    }

private:
    const char* m_pszName;
    // Null for the first record built, which then prints the short form.
    NoisyRecord* m_pEarlier;
};

TEST(XCtrTeardown, StaticRecordsGoAtExitInReverseConstructionOrder)
{
    // The descriptions are built before the records and so outlive them. The expected text has
    // both lines in sequence, so the reverse order of destruction would not match.
    EXPECT_EXIT(
        {
            XCtrTest::SetUpTestClasses();
            SetUpActionTest({}, true);
            static const XBase::TypeDescription firstInfo = XBase::MakeClassDescription("First", 8, nullptr);
            static const XBase::TypeDescription secondInfo = XBase::MakeClassDescription("Second", 8, nullptr);
            static NoisyRecord first("first", firstInfo, &XContainer::c_class, nullptr);
            static NoisyRecord second("second", secondInfo, &first, &first);
            for (NoisyRecord* p : {&first, &second}) {
                // Both steps are needed for the destructor's test: registering makes IsClass true,
                // and the index makes GetByIndex find the record.
                QelClassManager::RegisterClass(p);
                XContainerClass::AssignIndex(p);
            }
            // Left alive on purpose: tables, a live action and its container go with the process.
            static HeldAction<TestSubAction> action;
            static XCtrTest::Held<CtrC> c;
            action->GetDispatchTable()->AddMethod(&second, &Method<2>, 0);
            action->Apply(c.get());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "second goes before the earlier record\nfirst goes\n");
}

}  // namespace

/*
 * Drives a state manager whose draw action only records, and checks which attributes and stages
 * reach the action, in what order and when nothing is sent. The fixture sends every default once
 * before a test starts, so a test sees just the difference its own calls make. Beneath the manager
 * lies a process-wide singleton with the map from class index to attribute index and one default
 * object per attribute class. That state outlives each test, so tests that touch it put it back,
 * cope with finding it already changed, or run in a child process.
 */
#include "SceneTestSupport.h"

#include "XS/IXResourceManager.h"
#include "XS/XAttribute.h"
#include "XS/XGroup.h"
#include "XS/XLineAttributes.h"
#include "XS/XSClassSetup.h"
#include "XS/XStateManager.h"
#include "XS/XStateManagerSingleton.h"
#include "XS/XTextureStage.h"

#include "app/IXResourceManagers.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XAction.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <unistd.h>

// ---- Attribute classes of the tests ---------------------------------------------------------------

inline constexpr GUID kTestAttributeIds[] = {
    QelMakeGuid("{3F1C7E52-6A0B-4E7D-9C21-5B8A0D4E6F10}"), QelMakeGuid("{3F1C7E52-6A0B-4E7D-9C21-5B8A0D4E6F11}"),
    QelMakeGuid("{3F1C7E52-6A0B-4E7D-9C21-5B8A0D4E6F12}"), QelMakeGuid("{3F1C7E52-6A0B-4E7D-9C21-5B8A0D4E6F13}"),
    QelMakeGuid("{3F1C7E52-6A0B-4E7D-9C21-5B8A0D4E6F14}"),
};

// The class id of attribute class n; the many classes past the list's end have none.
constexpr const GUID* TestAttributeId(size_t n)
{
    // The five ids cover n = 0 to 4; the cap test starts at 10, so all its classes get null here
    // and are registered without an id.
    return n < std::size(kTestAttributeIds) ? &kTestAttributeIds[n] : nullptr;
}

// A render attribute with one stored value, a run-time handle and, when asked, a reference field.
template <int N>
class TestAttribute : public XAttribute
{
public:
    static const XBase::TypeDescription c_info;
    static XContainerClass c_class;
    QelClass* GetClass() override { return &c_class; }

    explicit TestAttribute(XContainerClass& cls = c_class) : XAttribute(cls), m_Value(0), m_Handle(0), m_Link(nullptr) {}

    // Creates the descriptors first and completes the class after them. Only TestAttribute<2> gets
    // a descriptor for Link; in the other classes the record stays in c_fields without one, so
    // their equality is never stopped by a reference field.
    static HRESULT Setup(QelClass*)
    {
        XSFUint32Descriptor::Create(c_fields[0], &c_class);
        XSFUint32Descriptor::Create(c_fields[1], &c_class);
        if (N == kWithReference) XSFCtrDescriptor::Create(c_fields[2], &c_class);
        XContainerClass::CompleteSetup(&c_class);
        return S_OK;
    }

    // Marks the attribute changed, which makes a manager send it again even when its record
    // already holds this very object.
    void SetValue(uint32_t uValue)
    {
        m_Value = uValue;
        SetChanged();
    }
    // Leaves the changed bit alone, unlike SetValue: a new handle is no reason to send the
    // attribute again.
    void SetHandle(uint32_t uHandle) { m_Handle = uHandle; }
    // An index no manager has a slot for, as an attribute made before its class was known has.
    void ForceAttributeIndex(uint16_t uIndex) { m_uAttributeIndex = uIndex; }

    // A class number, not a flag: TestAttribute<2> is the class with the reference field.
    static constexpr int kWithReference = 2;

    uint32_t m_Value;
    uint32_t m_Handle;
    // A plain pointer that this class neither fills nor releases; it stays null in these tests.
    XContainer* m_Link;

protected:
    // Protected, so a test cannot put an attribute on the stack or delete it directly; the QelPtr
    // holders end its life.
    ~TestAttribute() override = default;

private:
    static const XFieldRecord c_fields[];
};

// Value is a stored field and takes part in IsEqual. Handle is transient, so two attributes that
// differ only there are still equal.
template <int N>
const XFieldRecord TestAttribute<N>::c_fields[] = {
    XS::MakeRecord("Value", XCTR_FIELD_OFFSET(TestAttribute, m_Value), 0, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Handle", XCTR_FIELD_OFFSET(TestAttribute, m_Handle), 1, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Link", XCTR_FIELD_OFFSET(TestAttribute, m_Link), 2, XS::kSingle, &XCtr::ContainerTypeInfo::c_type),
};

template <int N>
const XBase::TypeDescription TestAttribute<N>::c_info =
    XBase::MakeClassDescription("TestAttribute", sizeof(TestAttribute<N>), TestAttributeId(N));

template <int N>
XContainerClass TestAttribute<N>::c_class(TestAttribute<N>::c_info, &XAttribute::c_class,
                                          &QelFactory<TestAttribute<N>>, &TestAttribute<N>::Setup,
                                          XAttribute::kCategory);

namespace {

using namespace XSTest;

using BlendAttr = TestAttribute<0>;
using FogAttr = TestAttribute<1>;
using LinkedAttr = TestAttribute<TestAttribute<0>::kWithReference>;
using LateAttr = TestAttribute<3>;
using RenumberedAttr = TestAttribute<4>;

// Creates the object through its class, as the program would, which also sets the class up on
// first use. The casts walk down from the interface one base at a time and check nothing at run
// time, so T has to be the class that was asked. The result is built before pObject lets go, so
// the object has a holder throughout.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pObject(T::c_class.CreateInstance());
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
}

XStateManagerSingleton* Singleton()
{
    return XStateManagerSingleton::GetInstance();
}

// A draw action whose one method records what it is sent and answers what the test set for it.
class RecordingAction : public XAction
{
public:
    RecordingAction() : XAction(XAction::c_class)
    {
        // Bound to the container base class and inherited, so one method receives attributes,
        // groups and texture stages alike.
        GetDispatchTable()->AddMethod(&XContainer::c_class, &Record, kActionBind_Inherit);
    }

    static HRESULT Record(XActionBase* pAction, XContainer* pObject)
    {
        auto* pThis = static_cast<RecordingAction*>(pAction);
        // Recorded before the answer is looked up, so a send that is made to fail still shows in
        // the list.
        pThis->sent.push_back(pObject);
        const auto it = pThis->results.find(pObject);
        return it == pThis->results.end() ? S_OK : it->second;
    }

    // Plain pointers in the order of sending, duplicates included. They are compared by address,
    // so the test has to keep the objects alive itself.
    std::vector<XContainer*> sent;
    // Answers by object address; an object without an entry is answered S_OK.
    std::map<XContainer*, HRESULT> results;
};

// A manager bound to a recording action, with everything sent once, so that each test starts from
// a known record.
class SceneStateManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The action class follows the container classes that arrive, as at start-up.
        XAction::c_class.EnsureInitialised();
        // All four classes are set up before the first apply, so their defaults go out there and
        // do not turn up later inside a test.
        for (XContainerClass* pClass : {&XLineWidth::c_class, &XLineStipple::c_class, &BlendAttr::c_class,
                                        &FogAttr::c_class})
            pClass->EnsureInitialised();
        // The recorder is passed for both actions, so whatever either of them receives lands in
        // one list in order.
        manager->Init(action, action);
        // An empty list makes the manager send the default of every index, since a new record
        // knows none of them. Afterwards the record holds the class defaults, and the sends are
        // dropped.
        manager->ApplyAttributes(nullptr, 0);
        action->sent.clear();
    }

    HRESULT Apply(std::initializer_list<XAttribute*> list)
    {
        const std::vector<XAttribute*> attributes(list);
        return manager->ApplyAttributes(attributes.data(), static_cast<uint32_t>(attributes.size()));
    }

    // Hands out the list and leaves an empty one, so each call covers only what was sent since the
    // last.
    std::vector<XContainer*> TakeSent() { return std::exchange(action->sent, {}); }

    // Answers the class default kept by the singleton, not an override that was set on the
    // manager.
    static XAttribute* DefaultOf(XAttribute* pAttribute) { return Singleton()->GetDefault(pAttribute->GetAttributeIndex()); }

    // A new fixture is built for each test, so these objects start fresh, while classes, indices
    // and class defaults carry over from test to test.
    QelPtr<RecordingAction> action = new RecordingAction;
    QelPtr<XStateManager> manager = new XStateManager;
    QelPtr<XLineWidth> width = New<XLineWidth>();
    QelPtr<XLineStipple> stipple = New<XLineStipple>();
    QelPtr<BlendAttr> blend = Make<BlendAttr>();
    QelPtr<FogAttr> fog = Make<FogAttr>();
};

using Sent = std::vector<XContainer*>;

// ---- Attribute indices -------------------------------------------------------------------------

TEST_F(SceneStateManager, AttributeClassesTakeDenseIndicesAsTheyAreSetUp)
{
    EXPECT_EQ(New<XAttribute>()->GetAttributeIndex(), 0u) << "the base class has no index";
    std::set<uint16_t> indices;
    for (XAttribute* pAttribute : std::initializer_list<XAttribute*>{width, stipple, blend, fog}) {
        EXPECT_NE(pAttribute->GetAttributeIndex(), 0u) << pAttribute->GetClass()->GetName();
        indices.insert(pAttribute->GetAttributeIndex());
    }
    // Two classes with the same index would fall together in the set and leave fewer than four.
    EXPECT_EQ(indices.size(), 4u);
    EXPECT_EQ(Make<BlendAttr>()->GetAttributeIndex(), blend->GetAttributeIndex()) << "one index per class";

    // A class set up now takes the next index.
    const bool bFresh = !LateAttr::c_class.IsInitialised();
    // The count includes the reserved index 0, so it is also the next free index: with indices 1
    // to 4 given it is 5, and the next class gets 5. It has to be read before Make sets the class
    // up.
    const uint32_t nNext = XStateManagerSingleton::c_nAttributeCount;
    QelPtr<LateAttr> late = Make<LateAttr>();
    // When the tests are repeated in one process the class already has its index, and the count no
    // longer predicts it.
    if (bFresh) {
        EXPECT_EQ(late->GetAttributeIndex(), nNext);
    }

    // The map is addressed by class index, with 0 for classes that are not attributes. Dropping
    // the zeros and sorting leaves the given indices: a map of 0, 3, 0, 1, 2 yields 1, 2, 3 and
    // goes with a count of 4.
    std::vector<uint8_t> given;
    for (uint8_t uIndex : XStateManagerSingleton::c_AttributeIdMap)
        if (uIndex) given.push_back(uIndex);
    std::sort(given.begin(), given.end());
    ASSERT_EQ(given.size() + 1, XStateManagerSingleton::c_nAttributeCount);
    for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(given[i], i + 1) << "indices run 1, 2, 3 ...";
}

TEST_F(SceneStateManager, EachClassDefaultIsFlaggedAndShared)
{
    QelPtr<IXUnknown> pCache(Qelmo::Get()->GetInstance(CLSID_XResourceManager));
    IXResourceManager* pResources = nullptr;
    ASSERT_EQ(pCache->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pResources)), S_OK);
    for (XAttribute* pAttribute : std::initializer_list<XAttribute*>{width, stipple, blend, fog}) {
        XAttribute* pDefault = DefaultOf(pAttribute);
        ASSERT_NE(pDefault, nullptr);
        EXPECT_EQ(pDefault->GetClass(), pAttribute->GetClass());
        EXPECT_TRUE(pDefault->IsDefault());
        EXPECT_FALSE(pAttribute->IsDefault());
        // The fixture's attributes still hold their initial values, so the cache finds the class
        // default equal and answers it in place of the argument.
        EXPECT_EQ(pResources->ShareContainer(pAttribute), pDefault) << "an attribute equal to the default shares it";
    }
    // Gives back the reference that QueryInterface handed out.
    pResources->Release();
}

TEST_F(SceneStateManager, RenumberedClassesKeepTheirAttributeIndex)
{
    RenumberedAttr::c_class.EnsureInitialised();
    const uint16_t uAttrId = Make<RenumberedAttr>()->GetAttributeIndex();
    ASSERT_NE(uAttrId, 0u);

    // Index bindings last for the process: the class is bound once, beyond every index given.
    static XCtrIndexBinding s_rows[] = {{nullptr, 0}, {nullptr, 0}};
    // Rows and table are static because the registry is handed their address, and because a
    // repeated run has to find the class already bound.
    static const XCtrIndexBindings s_bindings = {"renumbered attribute", s_rows};
    // A null class id means that this process has not bound the class yet. The row is filled in
    // before the table is handed over.
    if (!s_rows[0].pClassId) {
        s_rows[0] = {RenumberedAttr::c_class.GetGuid(), FreeBindingIndices(1)};
        XContainerClass::AddIndexBindings(&s_bindings);
    }
    const uint32_t nCtrId = RenumberedAttr::c_class.GetClassIndex();
    EXPECT_EQ(nCtrId, s_rows[0].uIndex);
    // The class has moved to another class index, so the map entry has to move with it: looking up
    // the new index gives the attribute index from before.
    EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(nCtrId), uAttrId);
    EXPECT_EQ(Make<RenumberedAttr>()->GetAttributeIndex(), uAttrId);
    EXPECT_EQ(XContainerClass::GetByIndex(nCtrId), &RenumberedAttr::c_class);
}

TEST_F(SceneStateManager, AClassLeavingTheRegistryGivesUpItsIndexEntry)
{
    const uint32_t nCtrId = FogAttr::c_class.GetClassIndex();
    const uint8_t uAttrId = XStateManagerSingleton::GetAttributeIndex(nCtrId);
    // A group has no attribute index, so its removal must leave the entry of the fog class alone.
    Singleton()->OnClassRemoved(&XGroup::c_class);
    EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(nCtrId), uAttrId) << "only attribute classes";
    Singleton()->OnClassRemoved(&FogAttr::c_class);
    EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(nCtrId), 0u);
    // Rebuilding also puts the process-wide map back in order for the tests that follow; without
    // it the fog class would stay without an index.
    Singleton()->RebuildAttributeIdMap();
    EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(nCtrId), uAttrId) << "the defaults rebuild the map";
}

// Each report is followed by a safe answer: nothing is read or written outside the tables.
TEST_F(SceneStateManager, IndicesOutsideTheTablesAreReportedAndPassedOver)
{
    QelAssertCapture capture;
    // The answer 0 means no attribute index, the same as for a class that is not an attribute.
    EXPECT_EQ(XStateManagerSingleton::GetAttributeIndex(0xFFFF), 0u);
    EXPECT_EQ(Singleton()->GetDefault(200), nullptr);
    const XBase::TypeDescription strayInfo = XBase::MakeClassDescription("Stray", sizeof(BlendAttr), nullptr);
    // A class with no factory and no setup function, never set up; only the class index forced on
    // it below matters.
    XContainerClass stray(strayInfo, &XAttribute::c_class, nullptr, nullptr, XAttribute::kCategory);
    stray.SetClassIndex(1000);
    Singleton()->OnClassRemoved(&stray);

    QelPtr<BlendAttr> strayAttr = Make<BlendAttr>();
    // No index above 31 is ever given, so 40 lies past every slot a manager has.
    strayAttr->ForceAttributeIndex(40);
    XAttribute* overrides[] = {strayAttr};
    manager->SetDefaultAttributes(overrides, 1);
    // The stray attribute is skipped without failing the list, and blend behind it is still sent.
    EXPECT_EQ(Apply({strayAttr, blend}), S_OK);
    EXPECT_EQ(TakeSent(), Sent{blend});

    // The first three calls give one report each. The two calls with index 40 add just one between
    // them.
    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.Entries()[0].condition, "nCtrId < c_AttributeIdMap.size()");
    EXPECT_EQ(capture.Entries()[1].condition, "nAttrId < m_Default.size()");
    EXPECT_EQ(capture.Entries()[2].condition, "n < c_AttributeIdMap.size()");
    EXPECT_EQ(capture.Entries()[3].condition, "nAttrId < m_DefaultState.size()");
}

// ---- Applying attribute lists ---------------------------------------------------------------------

TEST_F(SceneStateManager, UnchangedStateIsNotSentAgain)
{
    EXPECT_EQ(Apply({width, blend}), S_OK);
    EXPECT_EQ(TakeSent(), (Sent{width, blend}));
    EXPECT_FALSE(width->IsChanged()) << "sending clears the changed bit";
    // An attribute is skipped when the record holds the same object and its changed bit is clear;
    // both are true now.
    EXPECT_EQ(Apply({width, blend}), S_OK);
    EXPECT_EQ(TakeSent(), Sent{}) << "the same list twice sends nothing the second time";

    // One changed field sends exactly that attribute again.
    blend->SetValue(7);
    EXPECT_TRUE(blend->IsChanged());
    Apply({width, blend});
    EXPECT_EQ(TakeSent(), Sent{blend});
    EXPECT_FALSE(blend->IsChanged());

    // Equal values are still another object: comparison is by identity.
    QelPtr<BlendAttr> twin = Make<BlendAttr>();
    twin->SetValue(7);
    // With the changed bit cleared, only the difference in identity can be the cause of the send
    // below.
    twin->ClearChanged();
    Apply({width, twin});
    EXPECT_EQ(TakeSent(), Sent{twin});
}

TEST_F(SceneStateManager, IndicesTheListLeavesOutReturnToTheirDefaults)
{
    Apply({width, stipple});
    TakeSent();
    // The record holds width, which this list leaves out. Its values equal those of the default,
    // yet the default is sent, because the record compares objects and not values.
    Apply({stipple});
    EXPECT_EQ(TakeSent(), Sent{DefaultOf(width)}) << "the API held another width";
    Apply({stipple});
    EXPECT_EQ(TakeSent(), Sent{}) << "the API holds the default already";

    XAttribute* pDefault = DefaultOf(width);
    // The default belongs to the whole process. The send clears its changed bit again, so nothing
    // is left over for other tests.
    pDefault->SetChanged();
    Apply({stipple});
    EXPECT_EQ(TakeSent(), Sent{pDefault}) << "a changed default is sent again";
    EXPECT_FALSE(pDefault->IsChanged());

    // An inactive attribute counts as absent: its index gets the default.
    Apply({blend});
    TakeSent();
    // Sets the one bit and keeps the other flags. The record still holds blend from the apply
    // before, so its default has to be sent.
    blend->SetFlags(static_cast<uint8_t>(blend->GetFlags() | XAttribute::kFlagInactive));
    Apply({blend});
    EXPECT_EQ(TakeSent(), Sent{DefaultOf(blend)});
    blend->SetFlags(static_cast<uint8_t>(blend->GetFlags() & ~XAttribute::kFlagInactive));
}

TEST_F(SceneStateManager, TwoAttributesOfOneIndexAreBothSentAndTheLaterRecorded)
{
    QelPtr<BlendAttr> second = Make<BlendAttr>();
    Apply({blend, second});
    EXPECT_EQ(TakeSent(), (Sent{blend, second}));
    Apply({second});
    EXPECT_EQ(TakeSent(), Sent{});
    // The record is brought up to date entry by entry, not once at the end. It holds second on
    // entry, so blend is sent and recorded; now second differs from the record and is sent too.
    Apply({blend, second});
    EXPECT_EQ(TakeSent(), (Sent{blend, second})) << "the record held the later one";
}

TEST_F(SceneStateManager, InvalidatedIndicesAreSentAgain)
{
    Apply({width, blend});
    TakeSent();
    manager->InvalidateAttribute(XLineWidth::c_class);
    // Neither object has changed, so width goes out only because its index was invalidated; blend
    // is still known and is skipped.
    Apply({width, blend});
    EXPECT_EQ(TakeSent(), Sent{width});

    // Now every index is unknown. The listed attributes go first, in list order, and the defaults
    // of the remaining indices follow. Index 0 is never sent, so a count of 5 would give 4 sends.
    manager->InvalidateAll();
    Apply({width, blend});
    Sent sent = TakeSent();
    EXPECT_EQ(sent.size(), XStateManagerSingleton::c_nAttributeCount - 1) << "every index is sent";
    EXPECT_EQ(sent[0], width);
    EXPECT_EQ(sent[1], blend);
}

TEST_F(SceneStateManager, OverridesReplaceTheClassDefaults)
{
    QelPtr<XLineWidth> thick = New<XLineWidth>();
    thick->SetLineWidth(4.0f);
    XAttribute* overrides[] = {thick};
    manager->SetDefaultAttributes(overrides, 1);
    // The table is addressed by attribute index and includes the unused slot 0, so its length
    // equals the attribute count.
    uint32_t nCount = 0;
    XAttribute* const* ppDefaults = manager->GetDefaultStates(&nCount);
    EXPECT_EQ(nCount, XStateManagerSingleton::c_nAttributeCount);
    EXPECT_EQ(ppDefaults[width->GetAttributeIndex()], static_cast<XAttribute*>(thick));

    // Puts width into the record and drops that send, so the empty list below shows the restore
    // alone.
    Apply({width});
    TakeSent();
    Apply({});
    EXPECT_EQ(TakeSent(), Sent{thick}) << "the left-out index is restored to the override";

    // The record holds thick at this point, so going back to the class default is a change and is
    // sent.
    manager->SetDefaultAttributes(nullptr, 0);
    Apply({});
    EXPECT_EQ(TakeSent(), Sent{DefaultOf(width)}) << "an empty list restores the class defaults";
}

TEST_F(SceneStateManager, RestoringDefaultsStopsAtTheFirstFailure)
{
    Apply({width, stipple, blend});
    TakeSent();
    // Defaults go in index order, which is the order the classes were set up in: the later of
    // the two fails.
    XAttribute* pWidth = width;
    XAttribute* pStipple = stipple;
    // Which of the two classes was set up first depends on what ran before, so the order is looked
    // up here and not assumed.
    XAttribute* pEarlier = pWidth->GetAttributeIndex() < pStipple->GetAttributeIndex() ? pWidth : pStipple;
    XAttribute* pLater = pEarlier == pWidth ? pStipple : pWidth;
    // The answer is tied to the default object, since that is what restoring sends, not the
    // attribute it replaces.
    action->results[DefaultOf(pLater)] = E_ABORT;
    EXPECT_EQ(manager->RestoreDefaults(), E_ABORT);
    Sent sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    // The failing default is the last one sent: no later index is tried after it.
    EXPECT_EQ(sent.back(), DefaultOf(pLater));

    // The failed index kept its record; a failed send of a list is recorded all the same.
    action->results.clear();
    // The earlier index was recorded as restored and is skipped this time. The later one still has
    // its old record, so its default is sent again.
    EXPECT_EQ(manager->RestoreDefaults(), S_OK);
    sent = TakeSent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), DefaultOf(pLater)), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), DefaultOf(pEarlier)), sent.end());

    // A list behaves differently from a restore: the failure is not answered, and blend is
    // recorded as sent, so the same list again sends nothing.
    action->results[blend] = E_FAIL;
    EXPECT_EQ(Apply({blend}), S_OK);
    TakeSent();
    Apply({blend});
    EXPECT_EQ(TakeSent(), Sent{});
}

TEST_F(SceneStateManager, StagesAreSentWhenTheyDifferFromTheRecord)
{
    QelPtr<XGroup> stage = New<XGroup>(), other = New<XGroup>();
    // A new manager has one stage, so 0 is the only valid number and stage 1 is passed over with
    // S_OK.
    EXPECT_EQ(manager->GetStageCount(), 1u);
    EXPECT_EQ(manager->ApplyStage(1, stage), S_OK);
    EXPECT_EQ(TakeSent(), Sent{}) << "a stage at or above the count sends nothing";

    manager->SetStageCount(2);
    // The second of these calls finds the same object in the record of stage 1 and sends nothing,
    // so three calls make two sends.
    EXPECT_EQ(manager->ApplyStage(1, stage), S_OK);
    EXPECT_EQ(manager->ApplyStage(1, stage), S_OK);
    EXPECT_EQ(manager->ApplyStage(0, other), S_OK);
    EXPECT_EQ(TakeSent(), (Sent{stage, other}));

    action->results[stage] = E_ABORT;
    // Stage 0 had other in its record. That other is sent again after the failed send shows that
    // the record no longer holds it.
    manager->InvalidateFirstStage();
    EXPECT_EQ(manager->ApplyStage(0, stage), E_ABORT) << "a stage's send result is answered";
    EXPECT_EQ(manager->ApplyStage(0, other), S_OK);
    EXPECT_EQ(TakeSent(), (Sent{stage, other}));

}

// The default stage is a texture stage with the class defaults, made when the class is set up;
// every stage restores it, sending it once until something else is sent on that unit.
TEST_F(SceneStateManager, EveryStageRestoresTheDefaultTextureStage)
{
    XTextureStage::c_class.EnsureInitialised();
    XContainer* pDefault = Singleton()->GetDefaultTextureStage();
    ASSERT_NE(pDefault, nullptr);
    ASSERT_EQ(pDefault->GetClass(), &XTextureStage::c_class);
    EXPECT_EQ(static_cast<XTextureStage*>(pDefault)->GetAddressModeS(), kAddressModeRepeat);

    manager->SetStageCount(3);
    // Each stage has its own record: the first call sends the default there, and the second finds
    // it recorded.
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(manager->ApplyDefaultStage(n), S_OK);
        EXPECT_EQ(manager->ApplyDefaultStage(n), S_OK);
    }
    EXPECT_EQ(TakeSent(), (Sent{pDefault, pDefault, pDefault})) << "once per stage";

    // This stage has the same values as the default but is another object, so it is sent, and so
    // is the default after it.
    QelPtr<XTextureStage> stage = New<XTextureStage>();
    EXPECT_EQ(manager->ApplyStage(1, stage), S_OK);
    EXPECT_EQ(manager->ApplyDefaultStage(1), S_OK);
    EXPECT_EQ(TakeSent(), (Sent{stage, pDefault}));
}

// Managers made before a class arrives follow it: the new index is undetermined and gets the default.
TEST_F(SceneStateManager, LiveManagersFollowAttributeClassesThatArrive)
{
    XAttribute* pNewDefault = DefaultOf(width);
    const uint32_t nAttrId = width->GetAttributeIndex();
    // Announces the index and default of a known class once more, which plays the arrival without
    // using up a new index.
    XStateManager::OnAttributeAdded(nAttrId, pNewDefault);
    uint32_t nCount = 0;
    EXPECT_EQ(manager->GetDefaultStates(&nCount)[nAttrId], pNewDefault);
    // The record already held this default after SetUp, so it is sent again only because the
    // announcement made the index undetermined.
    Apply({});
    EXPECT_EQ(TakeSent(), Sent{pNewDefault});
}

TEST(SceneStateManagerShared, TheSharedManagerIsOneInstance)
{
    XStateManager* pShared = XStateManager::GetInstance();
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(XStateManager::GetInstance(), pShared);
    EXPECT_EQ(pShared->GetClass(), &XStateManager::c_class);
    EXPECT_STREQ(XStateManager::c_class.GetName(), "XStateManager");
}

// At most 31 classes take an index (one 32-bit mask per list); later ones are reported and keep 0.
template <size_t... N>
bool SetUpCapClasses(std::index_sequence<N...>)
{
    QelAssertCapture capture;
    // Filled from left to right by the comma fold below, with 0 for a class that was refused.
    std::vector<uint16_t> indices;
    (indices.push_back(Make<TestAttribute<10 + N>>()->GetAttributeIndex()), ...);
    const uint32_t nGiven = static_cast<uint32_t>(std::count_if(indices.begin(), indices.end(), [](uint16_t u) { return u != 0; }));
    const bool bCapped = XStateManagerSingleton::c_nAttributeCount == XStateManagerSingleton::kMaxAttributeCount;
    const bool bAllBelow = std::all_of(indices.begin(), indices.end(), [](uint16_t u) { return u < 32; });
    return bCapped && bAllBelow && capture.Count() == indices.size() - nGiven && nGiven < indices.size();
}

// Runs in a child process because a class keeps its index for good, and using them all up here
// would leave none for other tests. Of 32 classes at least one has to be refused, even if no index
// was taken before. The exit code carries the result.
TEST(SceneStateManagerCap, NoClassIsGivenAnIndexAbove31)
{
    // The child leaves at once: the engine it shares with the parent is the parent's to stop.
    EXPECT_EXIT(::_exit(SetUpCapClasses(std::make_index_sequence<32>()) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// ---- Attribute equality ---------------------------------------------------------------------------

TEST(SceneAttributeEquality, AttributesAreEqualByExactClassAndStoredFields)
{
    QelPtr<XLineWidth> a = New<XLineWidth>(), b = New<XLineWidth>();
    EXPECT_TRUE(a->IsEqual(b));
    b->SetLineWidth(2.0f);
    EXPECT_FALSE(a->IsEqual(b));
    EXPECT_FALSE(a->IsEqual(New<XLineStipple>())) << "another class never equals";
    EXPECT_FALSE(a->IsEqual(nullptr));

    QelPtr<BlendAttr> x = Make<BlendAttr>(), y = Make<BlendAttr>();
    x->SetHandle(1);
    y->SetHandle(2);
    EXPECT_TRUE(x->IsEqual(y)) << "a run-time field never makes two attributes unequal";
    EXPECT_FALSE(x->IsEqual(Make<FogAttr>())) << "the same layout in another class";

    // Both links are null, and still the two are unequal: the field's kind decides, not its
    // content.
    QelPtr<LinkedAttr> p = Make<LinkedAttr>(), q = Make<LinkedAttr>();
    // Created after the comparisons above, so it counts only the report of this one.
    QelAssertCapture capture;
    EXPECT_FALSE(p->IsEqual(q)) << "a reference field cannot be compared by value";
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "false");
    EXPECT_EQ(capture.Entries()[0].file, "XAttribute");
}

}  // namespace

#include "XBase/IQelClassObserver.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "ClassDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using QelTest::ClassDouble;
using QelTest::Names;

constexpr GUID kIdA = QelMakeGuid("{5D0C1B2A-0000-4000-8000-00000000000A}");
constexpr GUID kIdB = QelMakeGuid("{5D0C1B2A-0000-4000-8000-00000000000B}");
constexpr GUID kIdC = QelMakeGuid("{5D0C1B2A-0000-4000-8000-00000000000C}");

// Order in which the initialisers ran, with their outcome. SetUp empties it, since it is shared by
// the whole suite.
std::vector<std::string> g_log;
// Calls to FailFirst that are still to fail. A test sets it after Start and before the first
// initialisation.
int g_failuresLeft = 0;
// Stands for an application flag that initialisers can read. It is true except while
// ApplicationInitialise runs.
bool g_containerFlag = true;

HRESULT Succeed(QelClass* pClass)
{
    g_log.push_back(pClass->GetName());
    return S_OK;
}

// Fails while failures are left, then succeeds.
HRESULT FailFirst(QelClass* pClass)
{
    // The text is chosen before the next line lowers the counter, so the log and the returned
    // result agree.
    g_log.push_back(std::string(pClass->GetName()) + (g_failuresLeft > 0 ? " failed" : ""));
    // The old value decides and the counter drops in any case. Starting from 2, the calls give
    // E_FAIL, E_FAIL and S_OK, and leave the counter at -1.
    return g_failuresLeft-- > 0 ? E_FAIL : S_OK;
}

HRESULT AlwaysFail(QelClass* pClass)
{
    g_log.push_back(std::string(pClass->GetName()) + " failed");
    return E_FAIL;
}

// Records what an initialiser sees of the flag at the moment it runs, which cannot be told
// afterwards because the flag is set again by then.
HRESULT NoteContainerFlag(QelClass*)
{
    g_log.push_back(g_containerFlag ? "flag set" : "flag clear");
    return S_OK;
}

// The application start-up initialises every class with the container flag cleared for the call.
void ApplicationInitialise()
{
    g_containerFlag = false;
    QelClassManager::InitialiseAll();
    g_containerFlag = true;
}

// An observer that, like the render state manager, leaves the registry in its destructor.
class Observer : public QelObject<IQelClassObserver, QEL::OnHeapNoDestroy>
{
public:
    // The tests mostly keep observers on the stack, and those die before TearDown. Without this
    // call the registry would go on notifying, and later releasing, an object that no longer
    // exists.
    ~Observer() override { QelClassManager::RemoveObserver(this); }

    QEL_BEGIN_INTERFACE_MAP(Observer)
        QEL_INTERFACE_ENTRY(IQelClassObserver)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    void OnClassInitialised(QelClass* pClass) override { seen.push_back(pClass->GetName()); }
    void OnClassRemoved(QelClass* pClass) override { removed.push_back(pClass->GetName()); }
    // Reads the count without changing it, so a test can see the registry take a reference and
    // give it back.
    uint16_t Count() const { return m_nRefCnt.load(); }

    std::vector<std::string> seen;
    std::vector<std::string> removed;
};

// Receiver function for ConnectClassSignal. The receiver arrives untyped, so the pointer given
// when connecting must be that of a vector of strings; anything else makes the cast invalid.
void OnSignal(void* pReceiver, QelClass* pClass)
{
    static_cast<std::vector<std::string>*>(pReceiver)->push_back(pClass->GetName());
}

// Gives a test an empty registry and checks afterwards that nothing keeps the Qelmo object alive.
class ClassRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        g_failuresLeft = 0;
        // Classes from earlier tests in the same process may still be registered, so the registry
        // is emptied first and the two assertions below confirm the clean start.
        QelClassManager::Shutdown();
        ASSERT_EQ(QelClassManager::GetFirstPending(), nullptr);
        ASSERT_FALSE(Qelmo::Exists());
    }

    void TearDown() override
    {
        // The locals of the test are already destroyed here. What is left is the registry's own
        // state, above all its reference to the Qelmo object, which the expectation below needs
        // released.
        QelClassManager::Shutdown();
        QelClassManager::ClearObservers();
        EXPECT_FALSE(Qelmo::Exists()) << "the registry's reference was the last";
    }

    // Brings the records to the registered list. The last one passed ends up at the head, so {a,
    // b} is listed as b, a. The result of the hand-over is not checked here.
    static void Start(std::initializer_list<ClassDouble*> classes)
    {
        for (ClassDouble* c : classes) QelClassManager::RegisterClass(&c->record);
        QelClassManager::RegisterStaticClasses();
    }
};

// The Qelmo object is made on demand by the hand-over, so an empty pending list has to leave it
// unmade and still count as success.
TEST_F(ClassRegistry, StartingWithNothingPendingLeavesTheObjectManagerUnmade)
{
    EXPECT_EQ(QelClassManager::RegisterStaticClasses(), S_OK);
    EXPECT_FALSE(Qelmo::Exists());
    EXPECT_EQ(QelClassManager::GetFirstRegistered(), nullptr);
}

TEST_F(ClassRegistry, StartHandsTheClassesOverLatestFirst)
{
    // The last argument is the category, which GetCategoryClasses(2) below uses to find the three
    // records again.
    ClassDouble a("A", &kIdA, nullptr, nullptr, 2), b("B", &kIdB, nullptr, nullptr, 2), c("C", &kIdC, nullptr, nullptr, 2);
    // Has neither identifier nor category 2, so it travels through the registry's lists but must
    // not show up in the Qelmo object.
    ClassDouble unnamed("NoId");
    for (ClassDouble* p : {&a, &unnamed, &b, &c}) QelClassManager::RegisterClass(&p->record);
    // Registers a record that is already pending. Linking it again would move it or close the list
    // into a loop, so the expected list is the same as after four registrations.
    QelClassManager::RegisterClass(&a.record);
    EXPECT_EQ(Names(QelClassManager::GetFirstPending()), (std::vector<std::string>{"C", "B", "NoId", "A"}))
        << "a second registration links nothing";

    EXPECT_EQ(QelClassManager::RegisterStaticClasses(), S_OK);
    EXPECT_EQ(QelClassManager::GetFirstPending(), nullptr);
    EXPECT_EQ(Names(QelClassManager::GetFirstRegistered()), (std::vector<std::string>{"C", "B", "NoId", "A"}));
    ASSERT_TRUE(Qelmo::Exists());
    Qelmo* pQelmo = Qelmo::Get();
    // Shows the order of the hand-over: the pending list is walked from its head, so C comes first
    // and A last, with the record without identifier left out.
    const XtsVector<QelClass*>& handed = *pQelmo->GetCategoryClasses(2);
    ASSERT_EQ(handed.GetTailSize(), 3u);
    EXPECT_EQ(handed.At(0), &c.record);
    EXPECT_EQ(handed.At(1), &b.record);
    EXPECT_EQ(handed.At(2), &a.record);
    EXPECT_TRUE(a.record.IsRegistered());
    EXPECT_TRUE(unnamed.record.IsRegistered());
    EXPECT_EQ(pQelmo->FindClass(kIdB), &b.record);
    EXPECT_EQ(pQelmo->GetClassCount(), 3u) << "a class without identifier stays out of the object manager";
    EXPECT_EQ(QelClassManager::FindClass("NoId"), &unnamed.record);
    EXPECT_TRUE(QelClassManager::IsClass(&unnamed.record));

    // Must exist before the call below, so that the assertion raised for the null record is
    // collected and can be examined.
    QelAssertCapture capture;
    QelClassManager::RegisterClass(nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition,
              "((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false)");
    EXPECT_EQ(capture.Entries()[0].file, "QelClassManager");
}

TEST_F(ClassRegistry, BasesAreInitialisedAndAnnouncedBeforeTheirDerivedClasses)
{
    // A chain of three, Root <- Mid <- Leaf. None has an identifier, as only the registry's own
    // lists matter here.
    ClassDouble root("Root", nullptr, nullptr, &Succeed);
    ClassDouble mid("Mid", nullptr, &root, &Succeed);
    ClassDouble leaf("Leaf", nullptr, &mid, &Succeed);
    Start({&root, &mid, &leaf});
    Observer observer;
    QelClassManager::AddObserver(&observer);
    EXPECT_EQ(observer.Count(), 1);
    std::vector<std::string> signalled;
    // The signal is a second way to hear of initialised classes, next to the observer interface;
    // both have to report the same order.
    QelClassManager::ConnectClassSignal(&signalled, &OnSignal);

    // Only the leaf is asked for. The call works up to the root first and then down, so a class
    // can rely on its base being ready when its own initialiser runs.
    EXPECT_EQ(leaf.record.EnsureInitialised(), S_OK);
    const std::vector<std::string> expected{"Root", "Mid", "Leaf"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(observer.seen, expected);
    EXPECT_EQ(signalled, expected);
    // A class is put at the head of the list once it is initialised, so the list reads in the
    // reverse of the log.
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), (std::vector<std::string>{"Leaf", "Mid", "Root"}));
    EXPECT_EQ(QelClassManager::GetFirstRegistered(), nullptr);

    EXPECT_EQ(leaf.record.EnsureInitialised(), S_OK);
    EXPECT_EQ(g_log.size(), 3u) << "a class is initialised once";
}

TEST_F(ClassRegistry, AFailedInitialisationIsTriedAgainLater)
{
    ClassDouble flaky("Flaky", nullptr, nullptr, &FailFirst);
    Start({&flaky});
    Observer observer;
    QelClassManager::AddObserver(&observer);
    // Two failures: one for the direct call below and one for the attempt that CreateInstance
    // makes.
    g_failuresLeft = 2;

    EXPECT_EQ(flaky.record.EnsureInitialised(), E_FAIL);
    EXPECT_FALSE(flaky.record.IsInitialised());
    // A class whose initialiser failed is moved to the initialised list all the same. Being in
    // that list says only that it was tried; IsInitialised tells whether it worked.
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), std::vector<std::string>{"Flaky"});

    // CreateInstance makes the second attempt, which fails as well, yet an object comes back. The
    // smart pointer holds the only reference.
    QelPtr<IXUnknown> made(flaky.record.CreateInstance());
    EXPECT_NE(static_cast<IXUnknown*>(made), nullptr) << "a failed initialisation does not stop the creation";
    // Drops that reference, which destroys the object; the live count of 0 below confirms it.
    made = nullptr;
    EXPECT_EQ(QelTest::Gadget::Live(), 0);

    EXPECT_EQ(flaky.record.EnsureInitialised(), S_OK);
    EXPECT_TRUE(flaky.record.IsInitialised());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Flaky failed", "Flaky failed", "Flaky"}));
    // Three attempts but one notice: observers hear of a class only when its initialiser has
    // succeeded.
    EXPECT_EQ(observer.seen, std::vector<std::string>{"Flaky"});
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), std::vector<std::string>{"Flaky"})
        << "the record is linked once";
}

TEST_F(ClassRegistry, InitialiseAllEndsWhenABaseFails)
{
    ClassDouble broken("Broken", nullptr, nullptr, &AlwaysFail);
    ClassDouble child("Child", nullptr, &broken, &Succeed);
    ClassDouble healthy("Healthy", nullptr, nullptr, &NoteContainerFlag);
    // The registered list now reads Child, Broken, Healthy, so the first class that InitialiseAll
    // meets is the one that cannot be finished.
    Start({&healthy, &broken, &child});

    // Child needs Broken, which fails and moves to the initialised list, while Child stays where
    // it is. The walk must step past Child to reach Healthy, and must end although the registered
    // list never becomes empty.
    ApplicationInitialise();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Broken failed", "flag clear"}));
    EXPECT_TRUE(healthy.record.IsInitialised());
    EXPECT_FALSE(broken.record.IsInitialised());
    EXPECT_EQ(Names(QelClassManager::GetFirstRegistered()), std::vector<std::string>{"Child"});
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), (std::vector<std::string>{"Healthy", "Broken"}));

    g_log.clear();
    // The result is S_OK even though a base fails again. Healthy is done and is not run a second
    // time, so the log holds just the one new attempt.
    EXPECT_EQ(QelClassManager::InitialiseAll(), S_OK);
    EXPECT_EQ(g_log, std::vector<std::string>{"Broken failed"}) << "the next call tries the base again";
    EXPECT_EQ(Names(QelClassManager::GetFirstRegistered()), std::vector<std::string>{"Child"});
}

TEST_F(ClassRegistry, AClassInitialisedWhilePendingIsLinkedOnce)
{
    ClassDouble early("Early", &kIdA, nullptr, &Succeed);
    QelClassManager::RegisterClass(&early.record);
    // Initialises a record that is still pending. It stays in that list, since leaving it now
    // would keep it from being handed to the Qelmo object.
    EXPECT_EQ(early.record.EnsureInitialised(), S_OK);
    EXPECT_EQ(Names(QelClassManager::GetFirstPending()), std::vector<std::string>{"Early"});
    EXPECT_EQ(QelClassManager::GetFirstInitialised(), nullptr);

    QelClassManager::RegisterStaticClasses();
    EXPECT_EQ(Qelmo::Get()->FindClass(kIdA), &early.record) << "it still reaches the object manager";
    // The initialiser has already run, so this must not run it again; the record only has to end
    // up in the initialised list, and there once.
    QelClassManager::InitialiseAll();
    EXPECT_EQ(g_log, std::vector<std::string>{"Early"});
    EXPECT_EQ(QelClassManager::GetFirstRegistered(), nullptr);
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), std::vector<std::string>{"Early"});
}

// An object of a class made before any library registered the class (a test that makes one
// before the engine's classes are registered): the class still reaches the object manager when
// it is registered, and is not initialised twice.
TEST_F(ClassRegistry, AClassInitialisedBeforeItIsRegisteredStillReachesTheObjectManager)
{
    ClassDouble early("Early", &kIdA, nullptr, &Succeed);
    // The record is in no list yet, so initialising it puts it straight into the initialised list,
    // unlike the pending record in the test above.
    EXPECT_EQ(early.record.EnsureInitialised(), S_OK);
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), std::vector<std::string>{"Early"});

    Start({&early});
    EXPECT_EQ(Qelmo::Get()->FindClass(kIdA), &early.record);
    QelClassManager::InitialiseAll();
    EXPECT_EQ(g_log, std::vector<std::string>{"Early"});
    EXPECT_EQ(QelClassManager::GetFirstRegistered(), nullptr);
    EXPECT_EQ(Names(QelClassManager::GetFirstInitialised()), std::vector<std::string>{"Early"});
    QelClassManager::RegisterClass(&early.record);
    EXPECT_EQ(QelClassManager::GetFirstPending(), nullptr) << "a registered record stays where it is";
}

TEST_F(ClassRegistry, FindClassIsCaseSensitiveAndShutdownForgetsEveryClass)
{
    ClassDouble widget("Widget", &kIdA), gizmo("Gizmo", &kIdB);
    Start({&widget, &gizmo});
    // Moves Widget to the initialised list while Gizmo stays registered, so the lookups below
    // cover both lists.
    widget.record.EnsureInitialised();
    // A reference of the test's own keeps the Qelmo object alive past Shutdown, so that its
    // emptied tables can still be read.
    QelPtr<Qelmo> pQelmo(Qelmo::Get());
    EXPECT_EQ(QelClassManager::FindClass("Widget"), &widget.record);
    EXPECT_EQ(QelClassManager::FindClass("Gizmo"), &gizmo.record);
    EXPECT_EQ(QelClassManager::FindClass("widget"), nullptr);
    EXPECT_EQ(pQelmo->FindClassByName("Gizmo"), &gizmo.record);

    EXPECT_EQ(QelClassManager::Shutdown(), S_OK);
    EXPECT_EQ(QelClassManager::FindClass("Widget"), nullptr);
    EXPECT_EQ(QelClassManager::FindClass("Gizmo"), nullptr);
    EXPECT_EQ(pQelmo->GetClassCount(), 0u);
    EXPECT_EQ(pQelmo->GetTypeCount(), 0u);
    EXPECT_FALSE(QelClassManager::IsClass(&widget.record));
    // AddRef answers the count before the increment, so 1 means that the local pointer is the only
    // holder. The Release below undoes the extra reference.
    EXPECT_EQ(pQelmo->AddRef(), 1u) << "the registry gave its reference back";
    pQelmo->Release();
}

TEST_F(ClassRegistry, ARecordThatGoesLeavesItsListAndTheObjectManager)
{
    // As at exit, where every static record goes whatever list it is in.
    auto initialised = std::make_unique<ClassDouble>("Initialised", &kIdA);
    auto registered = std::make_unique<ClassDouble>("Registered", &kIdB);
    ClassDouble staying("Staying", &kIdC);
    Start({initialised.get(), registered.get(), &staying});
    initialised->record.EnsureInitialised();
    // Made and registered after Start, so it remains pending. Together with the two above, each of
    // the three lists holds a record that is about to go.
    auto pending = std::make_unique<ClassDouble>("Pending");
    QelClassManager::RegisterClass(&pending->record);
    Qelmo* pQelmo = Qelmo::Get();
    ASSERT_EQ(pQelmo->GetClassCount(), 3u);

    // Destroys the records without unregistering them. Their destruction has to unlink them, or
    // the lists and the Qelmo object would keep pointers to freed memory.
    for (auto* p : {&initialised, &registered, &pending}) p->reset();
    EXPECT_EQ(QelClassManager::GetFirstPending(), nullptr);
    EXPECT_EQ(QelClassManager::GetFirstInitialised(), nullptr);
    EXPECT_EQ(Names(QelClassManager::GetFirstRegistered()), std::vector<std::string>{"Staying"});
    EXPECT_EQ(pQelmo->FindClass(kIdA), nullptr);
    EXPECT_EQ(pQelmo->FindClass(kIdB), nullptr);
    EXPECT_EQ(pQelmo->FindClass(kIdC), &staying.record);
    EXPECT_EQ(pQelmo->GetClassCount(), 1u);
}

TEST_F(ClassRegistry, ObserversAreHeldAndMayLeaveInTheirDestructor)
{
    ClassDouble first("First", nullptr, nullptr, &Succeed), second("Second", nullptr, nullptr, &Succeed);
    Start({&first, &second});
    // Lives on the heap so that the test can choose the moment it goes, while the registry still
    // lists it.
    auto* pLeaving = new Observer();
    Observer staying;
    QelClassManager::AddObserver(pLeaving);
    QelClassManager::AddObserver(&staying);
    first.record.EnsureInitialised();
    EXPECT_EQ(pLeaving->seen, std::vector<std::string>{"First"});

    // The destructor takes the observer out of the registry, so the next initialisation reaches
    // only the one that stays.
    delete pLeaving;
    second.record.EnsureInitialised();
    EXPECT_EQ(staying.seen, (std::vector<std::string>{"First", "Second"}));

    QelClassManager::ClearObservers();
    // The count falls to 0 on an object that lives on the stack, so the last release must leave it
    // undestroyed. That is what the class's heap policy argument is for.
    EXPECT_EQ(staying.Count(), 0);
}

TEST_F(ClassRegistry, ObserversAreToldOfClassesThatLeaveWhileTheEngineRuns)
{
    ClassDouble registered("Registered", nullptr, nullptr, &Succeed);
    ClassDouble initialised("Initialised", nullptr, nullptr, &Succeed);
    Start({&registered, &initialised});
    ClassDouble pending("Pending", nullptr, nullptr, &Succeed);
    // Comes after Start, so this record stays pending and the three unregistrations below meet one
    // record in each list.
    QelClassManager::RegisterClass(&pending.record);
    Observer observer;
    QelClassManager::AddObserver(&observer);
    initialised.record.EnsureInitialised();

    QelClassManager::UnregisterClass(&initialised.record);
    QelClassManager::UnregisterClass(&registered.record);
    QelClassManager::UnregisterClass(&pending.record);
    EXPECT_EQ(observer.removed, (std::vector<std::string>{"Initialised", "Registered"}))
        << "a pending record never reached the registry";

    // An unregistered record may be registered again and goes through the same path as a new one.
    // Shutdown then finds it and reports its removal a second time.
    QelClassManager::RegisterClass(&registered.record);
    QelClassManager::RegisterStaticClasses();
    QelClassManager::Shutdown();
    EXPECT_EQ(observer.removed, (std::vector<std::string>{"Initialised", "Registered", "Registered"}))
        << "the stop unregisters every class";
}

}  // namespace

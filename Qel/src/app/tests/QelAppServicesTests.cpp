/*
 * Checks the free functions that give access to application objects: class id getters, factories,
 * manager lookups and the registration of render event handlers. It also covers the upper bound of
 * random floats and the handler that logs missing files. Results are compared by dynamic type or
 * by identity with the doubles the fixture provides. The current render manager, the default
 * storage and the debugger sink are shared by the whole process, so the tests that replace them
 * restore or clear them at the end.
 */
#include "app/QelAppServices.h"

#include "app/FileEventHandler.h"
#include "app/tests/AppTestSupport.h"

#include "XBase/RandomGenerator.h"
#include "XBase/XFileSystemStorage.h"

#include <typeinfo>

namespace QelTest {
namespace {

using AppServicesTest = AppTest;

TEST_F(AppServicesTest, ClassIdGettersAndFactoriesMatchTheirClasses)
{
    // Two of the ids are spelled out as text, which pins their exact value instead of comparing
    // with a shared constant.
    const struct
    {
        const GUID* (*pfnGet)();
        GUID expected;
    } getters[] = {
        {&GetAnalyticsManagerClassId, CLSID_XAnalyticsManager},
        {&GetCorvidAnalyticsManagerClassId, QelMakeGuid("{10A7325E-349A-4C98-BE7F-399E87775480}")},
        {&GetMovieManagerClassId, CLSID_XMovieManager},
        {&GetRenderManagerClassId, QelMakeGuid("{93D5E7BA-0629-43EC-A7AA-D62D39B0E49A}")},
    };
    for (const auto& row : getters) EXPECT_TRUE(QelIsEqualGUID(*row.pfnGet(), row.expected));

    const struct
    {
        IXUnknown* (*pfnCreate)();
        const std::type_info& type;
    } factories[] = {
        {&CreateMultiStorage, typeid(XMultiStorage)},
        {&CreateNullStream, typeid(XNullStream)},
        {&CreateRenderManager, typeid(FakeRenderManager)},
        {&CreateInputServiceObject, typeid(InputService)},
        {&CreateMovieManagerObject, typeid(FakeMovieManager)},
        {&CreateHttpManagerObject, typeid(FakeHttpManager)},
        {&CreateDataResourceManagerObject, typeid(FakeDataResourceManager)},
        {&CreateTimerServiceObject, typeid(TimerService)},
        {&CreateAudioManagerObject, typeid(FakeAudioManager)},
    };
    for (const auto& row : factories) {
        // The factories hand out raw pointers that nobody holds yet, so the result goes into a
        // counted holder at once.
        QelPtr<IXUnknown> pObject = row.pfnCreate();
        ASSERT_TRUE(pObject) << row.type.name();
        // typeid of a dereferenced polymorphic pointer gives the dynamic type; applied to the
        // holder it would only name the holder's class.
        EXPECT_EQ(typeid(*pObject.operator IXUnknown*()), row.type);
        // New objects come with count 0: the holder above took the only reference.
        EXPECT_EQ(pObject->AddRef(), 1u) << row.type.name();
        // Balances the AddRef above, whose result of 1 is the count before its own increment.
        // Without this the object would outlive its holder.
        pObject->Release();
    }
}

TEST_F(AppServicesTest, InstancesByClassAreSharedAndTheApplicationsManagersAreReachable)
{
    const QelPtr<IXUnknown> pOglManager = GetOglApiResourceManager();
    EXPECT_EQ(typeid(*pOglManager.operator IXUnknown*()), typeid(FakeOglApiResourceManager));
    IXUnknown* const pRoot = GetResourceManagerRoot();
    ASSERT_TRUE(pRoot);
    // The root must stay the same object when it is also the registered instance of its class. The
    // registration is revoked straight after, so it does not linger for later tests.
    qelmo->RegisterInstance(CLSID_XResourceManager, pRoot);
    EXPECT_EQ(GetResourceManagerRoot(), pRoot);
    qelmo->RevokeInstance(CLSID_XResourceManager, pRoot);

    // Before the application starts, these lookups answer null and do not create a manager.
    EXPECT_EQ(GetAppGraphicalResourceManager(), nullptr);
    EXPECT_EQ(GetTaskManagerInstance(), nullptr);
    StartApp();
    EXPECT_EQ(GetTaskManagerInstance(), TaskManager::GetInstance());
    EXPECT_NE(GetTaskManagerInstance(), nullptr);
    EXPECT_EQ(GetAppGraphicalResourceManager(), app->GetRendererResourceManager());
}

TEST_F(AppServicesTest, RenderEventHandlersReachTheCurrentManagerOnly)
{
    QelPtr<FakeRenderManager> pFirst = new FakeRenderManager;
    QelPtr<FakeRenderManager> pSecond = new FakeRenderManager;
    QelPtr<IXRenderEventHandler> pHandler;
    {
        // Any counted handler does; the render manager double keeps what it is given.
        class Handler : public QelObject<IXRenderEventHandler, QEL::OnHeap>
        {
        public:
            QEL_BEGIN_INTERFACE_MAP(Handler)
                QEL_INTERFACE_ENTRY(IXRenderEventHandler)
            QEL_END_INTERFACE_MAP()
            QelClass* GetClass() override { return nullptr; }
            HRESULT OnPreReset(const XDisplayMode*) override { return S_OK; }
            HRESULT OnPostReset(const XDisplayMode*) override { return S_OK; }
            HRESULT OnDevicesReleased() override { return S_OK; }
        };
        pHandler = new Handler;
    }

    // Setting returns the previous manager, which is kept for the last line; the null gives the
    // test a known start.
    IXRenderManager* const pBefore = QelSetRenderManager(nullptr);
    AddRenderEventHandler(pHandler);  // nothing current: nothing happens
    RemoveRenderEventHandler(pHandler);

    EXPECT_EQ(QelSetRenderManager(pFirst), nullptr);
    EXPECT_EQ(QelSetRenderManager(pSecond), pFirst.operator FakeRenderManager*());
    EXPECT_EQ(QelGetRenderManager(), pSecond.operator FakeRenderManager*());
    AddRenderEventHandler(pHandler);
    // Only the manager that is current at the time of the call gets the handler; the replaced one
    // stays empty.
    EXPECT_EQ(pSecond->handlers.size(), 1u);
    EXPECT_TRUE(pFirst->handlers.empty());
    RemoveRenderEventHandler(pHandler);
    EXPECT_TRUE(pSecond->handlers.empty());
    QelSetRenderManager(pBefore);
}

TEST(RandomGeneratorNextFloatTest, StaysBelowOneAtTheTopOfTheRange)
{
    // A generator whose next draw is known: draw once to learn it, then replay the state.
    RandomGenerator generator;
    generator.Seed(12345);
    // The copy carries the full state, so its first draw uses the same raw value as the source
    // generator's.
    RandomGenerator replay = generator;
    const uint32_t uRaw = generator.Next();
    EXPECT_EQ(replay.NextFloat(), static_cast<float>((uRaw & 0xFFFFFE) / 16777215.0));
    // The mask keeps the low 24 bits without the lowest one. The largest result is therefore
    // 16777214 / 16777215, which rounds to 0.99999994; with the lowest bit kept, the quotient
    // would be exactly 1.
    EXPECT_EQ(static_cast<float>((0xFFFFFFFFu & 0xFFFFFE) / 16777215.0), 0.99999994f);
    EXPECT_EQ(TaskManager::ToUnitFloat(0xFFFFFFFFu), 0.99999994f);
}

TEST_F(AppServicesTest, FileEventHandlerLogsMissingFilesAndLeavesTheStorageWhenItGoes)
{
    QelPtr<FileEventHandler> pHandler = new FileEventHandler;
    QelPtr<MemoryStream> pDebug = new MemoryStream;
    // In place before logging starts, and taken out only after logging stops, so the whole session
    // lands in the stream.
    SetLogDebuggerSink(pDebug);
    ASSERT_EQ(StartLogging(), S_OK);
    pHandler->OnMissingFile("data:/Missing.txt");
    StopLogging();
    SetLogDebuggerSink(nullptr);
    EXPECT_NE(pDebug->Bytes().find("Missing file: data:/Missing.txt\n"), std::string::npos) << pDebug->Bytes();

    // Whatever listener the default storage has when the handler goes is taken out.
    QelPtr<XMultiStorage> pStorage = new XMultiStorage;
    QelPtr<MissingFileLog> pOther = new MissingFileLog;
    // Replaces the storage's listener with one the handler does not own, to show that its
    // destruction clears the listener without asking whose it is.
    pStorage->SetMissingFileListener(pOther);
    SetDefaultStorage(pStorage);
    pHandler = nullptr;
    IXStream* pStream = nullptr;
    // A failed open is what a listener would be told about, so an empty name list shows that none
    // was left.
    pStorage->OpenStream("nowhere:/file.txt", kStorageMode_Read, &pStream);
    EXPECT_EQ(pStream, nullptr);
    EXPECT_TRUE(pOther->names.empty());
    SetDefaultStorage(nullptr);
}

}  // namespace
}  // namespace QelTest

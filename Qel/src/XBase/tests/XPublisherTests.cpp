/*
 * Tests a callback publisher, a root publisher and a browse manager through the class registry
 * behind IQelmo. The fixture registers their classes before each test, then drops the two
 * singletons and unregisters the classes, so that one test's objects do not reach the next.
 * Objects are created or fetched by class id and checked by identity and result codes.
 */
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBrowseManager.h"
#include "XBase/XCallbackPublisher.h"
#include "XBase/XRootPublisher.h"

#include <gtest/gtest.h>

namespace {

// The result is the path's length, so a test can tell that the callback ran and got the path:
// "/index" yields 6.
HRESULT AnswerWithPathLength(const char* pszPath, IXStream*)
{
    return static_cast<HRESULT>(std::char_traits<char>::length(pszPath));
}

class PublisherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        for (QelClass* pClass : kClasses) qelmo->RegisterClass(pClass);
    }

    void TearDown() override
    {
        // The singletons go while their classes are still registered, and the pointer is cleared
        // last because both steps call through it.
        DropSingletons();
        for (QelClass* pClass : kClasses) qelmo->UnregisterClass(pClass);
        qelmo = nullptr;
    }

    // The root publisher first: it holds the browse manager.
    void DropSingletons()
    {
        qelmo->RemoveInstance(CLSID_XRootPublisher);
        qelmo->RemoveInstance(CLSID_XBrowseManager);
    }

    static inline QelClass* const kClasses[] = {&XCallbackPublisher::c_class, &XRootPublisher::c_class,
                                                &XBrowseManager::c_class};
    QelPtr<IQelmo> qelmo;
};

TEST_F(PublisherTest, CallbackPublisherForwardsToItsFunction)
{
    void* pv = nullptr;
    ASSERT_EQ(qelmo->CreateInstance(CLSID_XCallbackPublisher, IID_IXCallbackPublisher, &pv), S_OK);
    QelPtr<IXCallbackPublisher> publisher;
    // By COM convention the reference returned in pv belongs to the caller; Attach takes it over
    // instead of adding another.
    publisher.Attach(static_cast<IXCallbackPublisher*>(pv));

    EXPECT_EQ(publisher->Publish("/index", nullptr), E_FAIL);
    EXPECT_EQ(publisher->SetCallback(&AnswerWithPathLength), S_OK);
    EXPECT_EQ(publisher->Publish("/index", nullptr), 6);
    EXPECT_EQ(publisher->GetPublisherInfo(), &XCallbackPublisher::c_info);
    EXPECT_EQ(publisher->SetCallback(nullptr), S_OK);
    EXPECT_EQ(publisher->Publish("/index", nullptr), E_FAIL);

    // An ordinary class: every creation is a new object.
    ASSERT_EQ(qelmo->CreateInstance(CLSID_XCallbackPublisher, IID_IXCallbackPublisher, &pv), S_OK);
    QelPtr<IXCallbackPublisher> other;
    other.Attach(static_cast<IXCallbackPublisher*>(pv));
    EXPECT_NE(static_cast<IXCallbackPublisher*>(other), static_cast<IXCallbackPublisher*>(publisher));
}

TEST_F(PublisherTest, RootPublisherIsSharedRefusesAndKeepsTheBrowseManager)
{
    IXUnknown* pFirst = qelmo->GetInstance(CLSID_XRootPublisher);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(qelmo->GetInstance(CLSID_XRootPublisher), pFirst);
    // Nothing in this test asked for the browse manager, so it has to come with the root
    // publisher.
    ASSERT_NE(QelSingleton<XBrowseManager>::GetInstance(), nullptr);

    void* pv = nullptr;
    ASSERT_EQ(pFirst->QueryInterface(IID_IXPublisher, &pv), S_OK);
    QelPtr<IXPublisher> root;
    root.Attach(static_cast<IXPublisher*>(pv));
    EXPECT_EQ(root->Publish("/", nullptr), E_FAIL);
    EXPECT_EQ(root->GetPublisherInfo(), nullptr);

    // Dropping every reference ends both; the next request makes new ones.
    root = nullptr;
    // pFirst holds no reference of its own, so it must not be used after this line.
    DropSingletons();
    EXPECT_EQ(QelSingleton<XRootPublisher>::GetInstance(), nullptr);
    EXPECT_EQ(QelSingleton<XBrowseManager>::GetInstance(), nullptr);
    EXPECT_NE(qelmo->GetInstance(CLSID_XRootPublisher), nullptr);
    EXPECT_NE(QelSingleton<XBrowseManager>::GetInstance(), nullptr);
}

TEST_F(PublisherTest, BrowseManagerAcceptsEverythingButOneOperation)
{
    // GetInstance returns an IXUnknown*, so the cast goes down to the concrete class first, which
    // lets the compiler work out the interface pointer.
    QelPtr<IXBrowseManager> manager(static_cast<IXBrowseManager*>(
        static_cast<XBrowseManager*>(qelmo->GetInstance(CLSID_XBrowseManager))));
    ASSERT_NE(static_cast<IXBrowseManager*>(manager), nullptr);
    EXPECT_EQ(manager->GetClass(), &XBrowseManager::c_class);
    EXPECT_EQ(manager->Reserved4(1, 2, 3), S_OK);
    EXPECT_EQ(manager->Reserved7(), S_OK);
    EXPECT_EQ(manager->Reserved11(1, 2), E_FAIL);
    EXPECT_EQ(manager->Reserved14(), S_OK);
}

}  // namespace

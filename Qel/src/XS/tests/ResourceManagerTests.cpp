/*
 * Exercises a resource cache that answers requests by name, first from the entries it keeps, then
 * from a request handler or an object file on the test drive. The fixture gives each test a fresh
 * cache with a logging handler attached: a test sets what the handler answers, asks the cache, and
 * reads the log to see whether the request got that far. Several tests take the handler away
 * again, so that a name that is not cached fails with E_FAIL. Reference counts and live-object
 * counts then show who still owns an object.
 */
#include "SceneFileTestSupport.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XLineAttributes.h"
#include "XS/XResourceManager.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The two codes differ from each other and from the E_FAIL and E_INVALIDARG expected elsewhere, so
// a test can tell a handler's refusal from an error of the cache's own, and an image request from
// a graph-set request.
constexpr HRESULT kImageRefused = static_cast<HRESULT>(0x80041001u);
constexpr HRESULT kGraphSetRefused = static_cast<HRESULT>(0x80041002u);

// A request handler that logs what it is asked and answers from what the test gave it.
class HandlerDouble : public QelObject<IXResourceRequestHandler, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(HandlerDouble)
        QEL_INTERFACE_ENTRY(IXResourceRequestHandler)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT LoadImage(const char* pszName, XContainer** ppImage) override
    {
        // The request is logged before the answer is chosen, so refused requests count too.
        calls.push_back(std::string("image ") + pszName);
        *ppImage = image;
        if (!image) return kImageRefused;
        // The caller receives a reference of its own, while the member keeps the one it holds.
        // Without this the caller's Release would take away the double's reference.
        image->AddRef();
        return S_OK;
    }
    HRESULT LoadGraphSet(const char* pszName, IXGraphSet** ppGraphSet) override
    {
        calls.push_back(std::string("graph set ") + pszName);
        *ppGraphSet = graphSet;
        // The output has been written by now, so a refusal leaves the caller with null and not
        // with an old pointer.
        if (!graphSet) return kGraphSetRefused;
        graphSet->AddRef();
        return S_OK;
    }
    HRESULT LoadContainer(const char*, XContainer** ppContainer) override
    {
        *ppContainer = nullptr;
        // This request is not logged: an empty call list says nothing about whether LoadContainer
        // was asked.
        return E_NOTIMPL;
    }

    std::vector<std::string> calls;
    // A test may change the answer between two requests. Setting it back to null makes a later
    // request fail, which is how a cached result is told from a fresh one.
    QelPtr<XContainer> image;  // what LoadImage answers; none: kImageRefused
    QelPtr<IXGraphSet> graphSet;
};

// A cache of the test's own, made directly: the shared one stays as it is.
class SceneResourceCache : public SceneFileTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the handler is then attached for every test, and tests
        // about uncached names replace it with null.
        SceneFileTest::SetUp();
        cache->SetRequestHandler(handler);
    }

    // A stand-in for an image: the cache keeps any container.
    static QelPtr<XContainer> NewImage() { return static_cast<XContainer*>(New<XGroup>()); }

    QelPtr<XResourceManager> cache = new XResourceManager;
    QelPtr<HandlerDouble> handler = new HandlerDouble;
};

TEST_F(SceneResourceCache, NamesIgnoreLetterCaseAndTheEarliestEntryWins)
{
    QelPtr<XContainer> first = NewImage(), second = NewImage();
    ASSERT_EQ(cache->AddImage("Foo", first), S_OK);
    ASSERT_EQ(cache->AddImage("Foo", second), S_OK);
    // One reference is the test's own and one is the cache's. The second AddImage under the same
    // name succeeds too, but lookups keep answering with the first object.
    EXPECT_EQ(RefCount(first), 2u);
    XContainer* pImage = nullptr;
    ASSERT_EQ(cache->GetImage("foo", &pImage), S_OK);
    EXPECT_EQ(pImage, static_cast<XContainer*>(first));
    EXPECT_EQ(RefCount(first), 3u) << "the caller gets a reference of its own";
    pImage->Release();

    QelPtr<XGraphSet> set = new XGraphSet;
    ASSERT_EQ(cache->AddGraphSet("Level.RTG", set), S_OK);
    IXGraphSet* pSet = nullptr;
    ASSERT_EQ(cache->GetGraphSet("level.rtg", &pSet), S_OK);
    EXPECT_EQ(pSet, static_cast<IXGraphSet*>(set));
    pSet->Release();

    IXUnknown* pObject = nullptr;
    ASSERT_EQ(cache->GetContainer("FOO", &pObject), S_OK) << "cached names come before any extension rule";
    // GetContainer hands back a bare IXUnknown, so the expected pointer is converted through the
    // IXSerializable base to compare the same interface.
    EXPECT_EQ(pObject, static_cast<IXSerializable*>(first));
    pObject->Release();
    // All three lookups were answered from the cache, so the handler heard nothing.
    EXPECT_TRUE(handler->calls.empty());
}

TEST_F(SceneResourceCache, AMissGoesToTheHandlerAndTheResultIsCachedUnderTheNameAskedFor)
{
    XContainer* pImage = nullptr;
    EXPECT_EQ(cache->GetImage("data:/Rock.tga", &pImage), kImageRefused);
    EXPECT_EQ(pImage, nullptr);
    // The same name is asked for again to show that the handler is consulted a second time; this
    // request is the second of the three counted below.
    EXPECT_EQ(cache->GetImage("data:/Rock.tga", &pImage), kImageRefused) << "a failure caches nothing";

    handler->image = NewImage();
    ASSERT_EQ(cache->GetImage("data:/Rock.tga", &pImage), S_OK);
    EXPECT_EQ(pImage, static_cast<XContainer*>(handler->image));
    pImage->Release();
    // From here the handler would refuse, so the S_OK of the next lookup has to come from the
    // cache, and under a name that differs in letter case.
    handler->image = nullptr;
    ASSERT_EQ(cache->GetImage("DATA:/rock.TGA", &pImage), S_OK);
    pImage->Release();
    // Two refusals and one success reached the handler; the fourth lookup did not.
    EXPECT_EQ(handler->calls.size(), 3u);

    cache->SetRequestHandler(nullptr);
    // Release returns the count that remains, so this AddRef and Release pair reads the count
    // without changing it. One means that the fixture's pointer is the last owner.
    handler->AddRef();
    EXPECT_EQ(handler->Release(), 1u) << "the cache let its handler go";
    IXGraphSet* pSet = nullptr;
    // Without a handler a miss is a plain E_FAIL, and the output is still set to null.
    EXPECT_EQ(cache->GetGraphSet("level.rtg", &pSet), E_FAIL);
    EXPECT_EQ(pSet, nullptr);
    EXPECT_EQ(cache->GetImage("other.tga", &pImage), E_FAIL);
    EXPECT_EQ(pImage, nullptr);
}

TEST_F(SceneResourceCache, TheExtensionPicksTheRequest)
{
    // The part after the last dot decides, whatever its letter case: "dir.v2/b.Tga" is an image in
    // spite of the dot in its folder, while "a.tga.bak" is refused in spite of the ".tga" inside
    // it. A null pszCall means that the handler must not be asked. An unknown extension gives
    // E_INVALIDARG, a name without one E_FAIL.
    const struct
    {
        const char* pszName;
        HRESULT hr;
        const char* pszCall;
    } cases[] = {
        {"a.tif", kImageRefused, "image a.tif"},
        {"a.TIFF", kImageRefused, "image a.TIFF"},
        {"dir.v2/b.Tga", kImageRefused, "image dir.v2/b.Tga"},
        {"a.rtg", kGraphSetRefused, "graph set a.rtg"},
        {"a.xyz", E_INVALIDARG, nullptr},
        {"a.tga.bak", E_INVALIDARG, nullptr},
        {"nodot", E_FAIL, nullptr},
    };
    for (const auto& c : cases) {
        // The log is emptied for each row, so the comparison below sees the calls of that row
        // alone.
        handler->calls.clear();
        IXUnknown* pObject = nullptr;
        EXPECT_EQ(cache->GetContainer(c.pszName, &pObject), c.hr) << c.pszName;
        EXPECT_EQ(pObject, nullptr) << c.pszName;
        EXPECT_EQ(handler->calls, c.pszCall ? std::vector<std::string>{c.pszCall} : std::vector<std::string>{})
            << c.pszName;
    }

    handler->image = NewImage();
    IXUnknown* pObject = nullptr;
    ASSERT_EQ(cache->GetContainer("a.tif", &pObject), S_OK);
    EXPECT_EQ(pObject, static_cast<IXSerializable*>(handler->image));
    pObject->Release();
}

TEST_F(SceneResourceCache, ObjectFilesAreCachedAsGraphSetsOrRefused)
{
    QelPtr<XGraphSet> set = new XGraphSet;
    WriteFile("level.qel", WriteArchive(static_cast<IXGraphSet*>(set)));
    QelPtr<XGroup> group = New<XGroup>();
    WriteFile("node.qel", WriteArchive(static_cast<XContainer*>(group)));
    // With no handler, whatever is found below was read from the object files by the cache itself.
    cache->SetRequestHandler(nullptr);

    IXUnknown* pObject = nullptr;
    ASSERT_EQ(cache->GetContainer("test:/level.qel", &pObject), S_OK);
    IXGraphSet* pSet = nullptr;
    // The lookup uses other letter case and has no handler to fall back on, so it succeeds through
    // the entry that GetContainer left behind.
    ASSERT_EQ(cache->GetGraphSet("TEST:/LEVEL.QEL", &pSet), S_OK) << "cached as a graph set";
    EXPECT_EQ(static_cast<IXUnknown*>(pSet), pObject);
    pSet->Release();
    pObject->Release();

    // The archive is readable, but its root is a group, which is neither a graph set nor an image.
    // The object is refused and the output cleared.
    EXPECT_EQ(cache->GetContainer("test:/node.qel", &pObject), E_FAIL);
    EXPECT_EQ(pObject, nullptr);
    EXPECT_EQ(cache->GetGraphSet("test:/node.qel", &pSet), E_FAIL) << "nothing was cached";

    // A file that cannot be opened passes the stream's own error on, and its name is reported as
    // missing.
    EXPECT_EQ(cache->GetContainer("test:/gone.qel", &pObject), kStreamError_OpenFailed);
    EXPECT_EQ(missing->names, std::vector<std::string>{"test:/gone.qel"});

    // The capture begins here, so its count covers the absolute path alone.
    QelAssertCapture capture;
    EXPECT_EQ(cache->GetContainer("/etc/level.qel", &pObject), E_INVALIDARG);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(SceneResourceCache, AnObjectFileHoldingAnImageIsCachedAsAnImage)
{
    QelPtr<XImage3D> volume = New<XImage3D>();
    // The width serves as a mark: finding 7 again shows that the image handed out is the one from
    // the file.
    volume->SetWidth(7);
    WriteFile("x.qel", WriteArchive(static_cast<XContainer*>(volume)));
    cache->SetRequestHandler(nullptr);

    IXUnknown* pObject = nullptr;
    ASSERT_EQ(cache->GetContainer("test:/x.qel", &pObject), S_OK) << "an image of a derived class is an image";
    XContainer* pImage = nullptr;
    ASSERT_EQ(cache->GetImage("test:/x.qel", &pImage), S_OK);
    EXPECT_EQ(static_cast<XImage*>(pImage)->GetWidth(), 7);
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(cache->GetGraphSet("test:/x.qel", &pSet), E_FAIL) << "not a graph set";
    pImage->Release();
    pObject->Release();
}

TEST_F(SceneResourceCache, NullArgumentsAreRefused)
{
    QelPtr<XContainer> image = NewImage();
    XContainer* pImage = nullptr;
    IXGraphSet* pSet = nullptr;
    // Each refused call raises one assertion. The capture records them in call order, which is
    // what the entry numbers below rely on.
    QelAssertCapture capture;
    EXPECT_EQ(cache->AddImage(nullptr, image), E_INVALIDARG);
    EXPECT_EQ(cache->AddImage("a", nullptr), E_INVALIDARG);
    EXPECT_EQ(cache->AddGraphSet("a", nullptr), E_INVALIDARG);
    EXPECT_EQ(cache->GetImage(nullptr, &pImage), E_INVALIDARG);
    EXPECT_EQ(cache->GetGraphSet("a", nullptr), E_INVALIDARG);
    EXPECT_EQ(cache->GetContainer("a.tga", nullptr), E_INVALIDARG);
    EXPECT_EQ(cache->ShareContainer(nullptr), nullptr);
    // The count is asserted before the entries are indexed, since a missing entry would put the
    // later indices out of range.
    ASSERT_EQ(capture.Count(), 7u);
    EXPECT_EQ(capture.Entries()[0].condition, "pszName != 0");
    EXPECT_EQ(capture.Entries()[1].condition, "pImage != 0");
    EXPECT_EQ(capture.Entries()[2].condition, "pGraphSet != 0");
    EXPECT_EQ(capture.Entries()[4].condition, "ppGraphSet != 0");
    EXPECT_EQ(capture.Entries()[5].condition, "ppCtr != 0");
    EXPECT_EQ(capture.Entries()[0].file, "XResourceManager");
    // The refused AddImage calls took no reference.
    EXPECT_EQ(RefCount(image), 1u);
    EXPECT_EQ(pSet, nullptr);
}

TEST_F(SceneResourceCache, UnusedEntriesGoUntilAPassDropsNothing)
{
    QelPtr<XContainer> held = NewImage();
    cache->AddImage("held", held);
    {
        // An image that only a graph set uses, and the graph set only the cache holds.
        QelPtr<XContainer> used = NewImage();
        // After this block the cache alone holds the graph set, while the image is held by both
        // the cache and the graph set.
        QelPtr<XGraphSet> set = new XGraphSet;
        set->AddItem(GUID_GeometryGraph, static_cast<IXSerializable*>(used), "geometry");
        cache->AddImage("used", used);
        cache->AddGraphSet("set", set);
    }
    // Both images are groups and both are alive here, so the expected counts fall by one for
    // "used" and later by one more for "held".
    const uint32_t nGroups = XGroup::c_class.GetLiveCount();
    cache->SetRequestHandler(nullptr);

    // The image cannot go while the graph set refers to it. Once the graph set is dropped, the
    // cache's reference is the image's last, and a further pass drops it.
    EXPECT_EQ(cache->ReleaseUnused(false), S_OK);
    XContainer* pImage = nullptr;
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(cache->GetImage("used", &pImage), E_FAIL) << "dropped in a later pass of the same call";
    EXPECT_EQ(cache->GetGraphSet("set", &pSet), E_FAIL);
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups - 1);
    ASSERT_EQ(cache->GetImage("held", &pImage), S_OK) << "a caller still holds it";
    pImage->Release();

    // This gives up the last reference outside the cache, so the next call may drop the entry.
    held = nullptr;
    EXPECT_EQ(cache->ReleaseUnused(false), S_OK);
    EXPECT_EQ(cache->GetImage("held", &pImage), E_FAIL);
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups - 2);
}

TEST_F(SceneResourceCache, ReleasingEverythingEmptiesTheNameListsButNotThePool)
{
    QelPtr<XContainer> image = NewImage();
    QelPtr<XGraphSet> set = new XGraphSet;
    cache->AddImage("image", image);
    cache->AddGraphSet("set", set);
    QelPtr<XLineWidth> wide = New<XLineWidth>();
    wide->SetLineWidth(7.0f);
    ASSERT_EQ(cache->ShareContainer(wide), static_cast<XAttribute*>(wide));
    cache->SetRequestHandler(nullptr);

    // With true, names go even though the test still holds both objects; those live on through the
    // test's own pointers.
    EXPECT_EQ(cache->ReleaseUnused(true), S_OK);
    XContainer* pImage = nullptr;
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(cache->GetImage("image", &pImage), E_FAIL);
    EXPECT_EQ(cache->GetGraphSet("set", &pSet), E_FAIL);
    EXPECT_EQ(RefCount(image), 1u);
    // One reference is the test's and one the pool's.
    EXPECT_EQ(RefCount(wide), 2u) << "a pooled attribute that a caller holds stays";

    cache->AddImage("image", image);
    ASSERT_EQ(cache->GetImage("image", &pImage), S_OK) << "names added afterwards are found";
    pImage->Release();
}

TEST_F(SceneResourceCache, EqualAttributesAreSharedFromThePool)
{
    QelPtr<XLineWidth> first = New<XLineWidth>(), second = New<XLineWidth>(), other = New<XLineWidth>();
    first->SetLineWidth(3.5f);
    second->SetLineWidth(3.5f);
    other->SetLineWidth(2.0f);
    // An attribute of another class, left at its defaults, which gets a pool entry of its own.
    QelPtr<XLineStipple> stipple = New<XLineStipple>();

    EXPECT_EQ(cache->ShareContainer(first), static_cast<XAttribute*>(first));
    EXPECT_EQ(RefCount(first), 2u) << "the pool holds the first";
    // The caller gets the earlier object in place of its own. The pointer comes without a
    // reference, so the test must not release it.
    EXPECT_EQ(cache->ShareContainer(second), static_cast<XAttribute*>(first));
    EXPECT_EQ(RefCount(first), 2u) << "no reference is added for the caller";
    EXPECT_EQ(RefCount(second), 1u) << "an equal attribute does not join the pool";
    EXPECT_EQ(cache->ShareContainer(other), static_cast<XAttribute*>(other));
    EXPECT_EQ(cache->ShareContainer(stipple), static_cast<XAttribute*>(stipple));

    // The pool keeps one entry per state: the first answers every later equal attribute.
    QelPtr<XLineWidth> third = New<XLineWidth>();
    third->SetLineWidth(3.5f);
    EXPECT_EQ(cache->ShareContainer(third), static_cast<XAttribute*>(first));
}

}  // namespace

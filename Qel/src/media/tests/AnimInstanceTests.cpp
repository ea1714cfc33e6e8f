/*
 * Poses small node graphs from clip libraries and reads the result back from the transforms. A
 * library is built and optimised, then given to an instance; attaching resolves each attribute
 * path to a target node, and Update blends the weighted clips at the current time and writes the
 * targets. The order matters: the bindings made by attaching belong to the library set at that
 * moment, so a library with a different number of attributes needs a new Attach. The last tests
 * run two instances of one library on two threads and create the runtime classes by their ids.
 */
#include "AnimRuntimeSupport.h"

#include "XS/XSearchAction.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace MediaTest;

// The engine's search, counting the searches the instance runs.
class CountingSearch : public IXSearchAction
{
public:
    // Every call but the reference counting and QueryInterface ends in the engine's own search,
    // made here by class id, so paths resolve as they do without the wrapper.
    CountingSearch()
    {
        IXSearchAction* p = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&p));
        real.Attach(p);
    }
    // No other interface is offered, so the wrapper is usable only through the pointer it was
    // passed as. The out pointer is cleared first, as COM expects of a failed query.
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The wrapper lives on the test's stack, so the counts are constant and no Release may ever
    // delete it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    QelClass* GetClass() override { return real->GetClass(); }
    HRESULT Apply(XContainer* p) override
    {
        // Counted before the call is passed on, so a search that finds nothing counts too.
        ++applies;
        return real->Apply(p);
    }
    HRESULT BeginApply(XContainer* p) override { return real->BeginApply(p); }
    HRESULT EndApply(XContainer* p) override { return real->EndApply(p); }
    HRESULT SetOption(uint32_t n, bool b) override { return real->SetOption(n, b); }
    bool GetOption(uint32_t n) override { return real->GetOption(n); }
    IXActionDispatchTable* GetDispatchTable() override { return real->GetDispatchTable(); }
    HRESULT SetSearchString(const char* psz) override { return real->SetSearchString(psz); }
    XContainer* GetFoundNode() override { return real->GetFoundNode(); }
    XContainer* const* GetFoundTrail(uint32_t* p) override { return real->GetFoundTrail(p); }
    HRESULT AppendFoundTrailNames(XString& out) override { return real->AppendFoundTrailNames(out); }

    QelPtr<IXSearchAction> real;
    int applies = 0;
};

// Two keys of one value make the result independent of time, so tests using this curve need not
// set a time.
XAnimCurve ConstantCurve(float fValue, uint16_t uAttribute = 0)
{
    return LinearCurve({{0.0f, fValue}, {1.0f, fValue}}, uAttribute);
}

// One attribute, Translate.x of A's transform, animated by two clips of constant values.
struct TwoClips
{
    // Declared first and so destroyed last: the instance goes before the library and the graph it
    // is bound to.
    TransformGraph g;
    QelPtr<XAnimClipLibrary> library;
    QelPtr<XAnimInstance> instance = NewAnimInstance();

    TwoClips(uint16_t uBlend, float v1, float v2)
    {
        library = BuildClipLibrary("", {{"A", g.uTranslate, 0, uint16_t(kAnimAttrGroupCore | uBlend)}},
                                   {{"One", 1.0f, {ConstantCurve(v1)}}, {"Two", 1.0f, {ConstantCurve(v2)}}});
        library->Optimise();
        instance->SetClipLibrary(library);
        // An ASSERT returns from the function it stands in, which a constructor does not allow, so
        // a failed Attach is only recorded here.
        EXPECT_EQ(instance->Attach(g.root), S_OK);
    }
};

TEST(AnimInstance, ClipsBlendPerAttributeFlags)
{
    // The weights add up to 2, not 1, so that sum and mean differ: 0.5 x 4 + 1.5 x 8 = 14, and 14
    // / 2 = 7. The maximum takes the bare values and starts at 0, so -2 and -5 give 0. The
    // expected numbers are exact in floating point, which allows the comparison with ==.
    const struct
    {
        const char* pszCase;
        uint16_t uBlend;
        float w1, w2, v1, v2, fExpected;
    } cases[] = {
        {"weighted sum", 0, 0.5f, 1.5f, 4.0f, 8.0f, 14.0f},
        {"normalised: weighted mean", kAnimAttrNormalise, 0.5f, 1.5f, 4.0f, 8.0f, 7.0f},
        {"maximum whatever the weights", kAnimAttrMaximum, 0.1f, 0.9f, 2.0f, 5.0f, 5.0f},
        {"maximum, larger first", kAnimAttrMaximum, 0.9f, 0.1f, 5.0f, 2.0f, 5.0f},
        {"maximum starts from 0", kAnimAttrMaximum, 1.0f, 1.0f, -2.0f, -5.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        TwoClips t(c.uBlend, c.v1, c.v2);
        t.instance->SetClipWeight(0, c.w1);
        t.instance->SetClipWeight(1, c.w2);
        ASSERT_EQ(t.instance->Update(), S_OK);
        EXPECT_EQ(t.g.ta->GetTranslate().x, c.fExpected);
    }
}

TEST(AnimInstance, NoWeightWritesNothing)
{
    TwoClips t(0, 4.0f, 8.0f);
    t.g.ta->SetTranslate({9.0f, 9.0f, 9.0f});
    // Setting the translation marks the node as changed; without clearing that, the IsChanged
    // check below would see the test's own write.
    t.g.ta->ClearChanged();
    ASSERT_EQ(t.instance->Update(), S_OK);
    EXPECT_EQ(t.g.ta->GetTranslate().x, 9.0f);
    EXPECT_FALSE(t.g.ta->IsChanged());
    // A weight that falls back to 0 leaves the field where it was last written.
    t.instance->SetClipWeight(0, 1.0f);
    t.instance->Update();
    t.instance->SetClipWeight(0, 0.0f);
    // The Update before wrote 4. The 9 put here shows that the next one writes neither that old
    // value nor a 0.
    t.g.ta->SetTranslate({9.0f, 9.0f, 9.0f});
    t.instance->Update();
    EXPECT_EQ(t.g.ta->GetTranslate().x, 9.0f);
}

TEST(AnimInstance, PathsAreSearchedOnceAndComponentsOfOneFieldWrittenTogether)
{
    TransformGraph g;
    QelPtr<XAnimClipLibrary> library =
        BuildClipLibrary("", {{"A|B", g.uTranslate, 0, kAnimAttrGroupCore}, {"A|B", g.uTranslate, 2, kAnimAttrGroupCore},
                              {"A", g.uTranslate, 1, kAnimAttrGroupCore}},
                         {{"Pose", 1.0f, {ConstantCurve(3.0f), ConstantCurve(5.0f), ConstantCurve(6.0f)}}});
    // Sorting moves A's attribute from third place to index 0. The curves have to stay with their
    // attributes: the third value, 6, must still end up in A's y.
    library->Optimise();
    QelPtr<XAnimInstance> instance = NewAnimInstance();
    CountingSearch search;
    instance->SetClipLibrary(library);
    instance->SetSearchAction(&search);
    // Set beforehand so that the flag check below can show Attach clearing the shared flag as it
    // sets the animated one.
    g.tb->SetFlags(XContainer::kFlagShared);
    ASSERT_EQ(instance->Attach(g.root), S_OK);

    // Sorted, "A" comes first (one search); "A|B" is "A" from the root, then the path from A, and
    // the third attribute reuses the second's node.
    EXPECT_EQ(search.applies, 3);
    EXPECT_EQ(instance->GetAttributeTarget(0), static_cast<XContainer*>(g.ta));
    EXPECT_EQ(instance->GetAttributeTarget(1), static_cast<XContainer*>(g.tb));
    EXPECT_EQ(instance->GetAttributeTarget(2), static_cast<XContainer*>(g.tb));
    EXPECT_EQ(instance->GetRoot(), static_cast<XNode*>(g.root));
    EXPECT_EQ(g.tb->GetFlags() & (XContainer::kFlagAnimated | XContainer::kFlagShared), XContainer::kFlagAnimated);

    // No attribute names B's y, so its 7 has to survive although x and z of the same field are
    // written: the result is (3, 7, 5).
    g.tb->SetTranslate({1.0f, 7.0f, 1.0f});
    instance->SetClipWeight(0, 1.0f);
    ASSERT_EQ(instance->Update(), S_OK);
    const XVector3f& t = g.tb->GetTranslate();
    EXPECT_EQ((std::vector<float>{t.x, t.y, t.z}), (std::vector<float>{3.0f, 7.0f, 5.0f}));
    EXPECT_EQ(g.ta->GetTranslate().y, 6.0f);
}

TEST(AnimInstance, AttachRefusesTargetsItCannotAnimate)
{
    TransformGraph g;
    const uint8_t uChildren = FieldIndex(XGroup::c_class, "Children");
    // Each row breaks one condition of binding. Component 3 is the first one past x, y and z.
    const struct
    {
        const char* pszCase;
        AttributeSpec attribute;
    } cases[] = {
        {"array field", {"A", uChildren, 0, 0}},
        {"not a shape", {"A", 0, 0, kAnimAttrColorSet}},
        {"not a light", {"A", 0, 0, kAnimAttrLight}},
        {"component beyond the field", {"A", g.uTranslate, 3, kAnimAttrGroupCore}},
        {"field beyond the class", {"A", 250, 0, kAnimAttrGroupCore}},
        {"no such node", {"Nope", g.uTranslate, 0, kAnimAttrGroupCore}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        QelPtr<XAnimClipLibrary> library = BuildClipLibrary("", {c.attribute}, {{"Clip", 1.0f, {ConstantCurve(1.0f)}}});
        library->Optimise();
        QelPtr<XAnimInstance> instance = NewAnimInstance();
        instance->SetClipLibrary(library);
        // A refused Attach leaves no root, but the library stays set and its clip can still be
        // weighted. Update then succeeds without a target, unlike the case of bindings that do not
        // fit the library, where it fails.
        EXPECT_EQ(instance->Attach(g.root), E_FAIL);
        EXPECT_EQ(instance->GetRoot(), nullptr);
        instance->SetClipWeight(0, 1.0f);
        EXPECT_EQ(instance->Update(), S_OK);  // the binding left empty is skipped
    }
}

TEST(AnimInstance, TimesPastTheLastKeyFollowPostInfinity)
{
    TransformGraph g;
    XAnimCurve rising = LinearCurve({{0.0f, 0.0f}, {1.0f, 2.0f}});
    // The curve climbs 2 per second and ends at value 2, so at local time 3 the linear rule gives
    // 2 + 2 x 2 = 6; holding the last key would give 2.
    rising.ePostInfinity = kInfinityLinear;
    QelPtr<XAnimClipLibrary> library =
        BuildClipLibrary("", {{"A", g.uTranslate, 0, kAnimAttrGroupCore}}, {{"Rise", 1.0f, {rising}}});
    library->Optimise();
    QelPtr<XAnimInstance> instance = NewAnimInstance();
    instance->SetClipLibrary(library);
    ASSERT_EQ(instance->AttachToNode(g.a), S_OK);
    instance->SetClipWeight(0, 1.0f);
    instance->SetClipTiming(0, 1.0f, 0.5f);  // local time 0.5 x 4 + 1 = 3
    instance->SetTime(4.0f);
    instance->Update();
    EXPECT_EQ(g.ta->GetTranslate().x, 6.0f);
}

TEST(AnimInstance, PoseClipEndLeavesTheLastKeysAndTheWeight)
{
    TransformGraph g;
    QelPtr<XAnimClipLibrary> library = BuildClipLibrary(
        "", {{"A", g.uTranslate, 0, kAnimAttrGroupCore}}, {{"Go", 1.0f, {LinearCurve({{0.0f, 0.0f}, {1.0f, 10.0f}})}}});
    library->Optimise();
    QelPtr<XAnimInstance> instance = NewAnimInstance();
    instance->SetClipLibrary(library);
    ASSERT_EQ(instance->Attach(g.root), S_OK);
    // The weight tells the two ways of posing apart: a weighted sum would give 0.25 x 10 = 2.5,
    // while the end pose writes the full 10. No time is set either, so the 10 cannot come from the
    // clip's current time.
    instance->SetClipWeight(0, 0.25f);
    ASSERT_EQ(instance->PoseClipEnd(0), S_OK);
    EXPECT_EQ(g.ta->GetTranslate().x, 10.0f);
    EXPECT_EQ(instance->GetClipState(0)->weight, 0.25f);
}

TEST(AnimInstance, BadIndicesAndStaleBindingsChangeNothing)
{
    // Two clips and one attribute, so clip index 2 and attribute index 1 are the first ones out of
    // range.
    TwoClips t(0, 4.0f, 8.0f);
    EXPECT_EQ(t.instance->GetClipState(2), nullptr);
    EXPECT_EQ(t.instance->SetClipWeight(2, 1.0f), E_INVALIDARG);
    EXPECT_EQ(t.instance->SetClipTiming(2, 1.0f, 1.0f), E_INVALIDARG);
    EXPECT_EQ(t.instance->PoseClipEnd(2), E_INVALIDARG);
    EXPECT_EQ(t.instance->GetAttributeTarget(1), nullptr);
    EXPECT_EQ(t.instance->SetClipLibrary(nullptr), E_INVALIDARG);

    // A library of more attributes without a new Attach: the old bindings do not fit it.
    QelPtr<XAnimClipLibrary> wider = BuildClipLibrary(
        "", {{"A", t.g.uTranslate, 0, 1}, {"A", t.g.uTranslate, 1, 1}}, {{"W", 1.0f, {ConstantCurve(1.0f), ConstantCurve(2.0f)}}});
    wider->Optimise();
    t.instance->SetClipLibrary(wider);
    // With a weight the clip would be written, so the failure below comes from the bindings: there
    // is one, and the library now has two attributes.
    t.instance->SetClipWeight(0, 1.0f);
    EXPECT_EQ(t.instance->Update(), E_FAIL);
    EXPECT_EQ(t.instance->PoseClipEnd(0), E_FAIL);
}

TEST(AnimInstance, ChannelsNamingMissingAttributesAreSkipped)
{
    TransformGraph g;
    QelPtr<XAnimClipLibrary> library = BuildClipLibrary("", {{"A", g.uTranslate, 0, kAnimAttrGroupCore}}, {});
    library->Optimise();
    XAnimCurve* pCurves = nullptr;
    // The clip is added after Optimise, and its two curves are filled in through the returned
    // pointer before the instance gets the library.
    library->AddClipWithChannels({XString("Odd"), 1.0f}, &pCurves, 2);
    pCurves[0] = ConstantCurve(2.0f, 7);  // beyond the one attribute
    // The good channel comes second to show that skipping the odd one does not end the loop. A
    // result of 5 would mean both were added to attribute 0.
    pCurves[1] = ConstantCurve(3.0f, 0);
    QelPtr<XAnimInstance> instance = NewAnimInstance();
    instance->SetClipLibrary(library);
    ASSERT_EQ(instance->Attach(g.root), S_OK);
    instance->SetClipWeight(0, 1.0f);
    EXPECT_EQ(instance->Update(), S_OK);
    EXPECT_EQ(g.ta->GetTranslate().x, 3.0f);
}

}  // namespace

namespace {

// Creature meshes are posed on two threads: instances of one library, each on its own graph, share
// only the library, which they read.
TEST(AnimInstance, TwoThreadsPoseInstancesOfOneLibrary)
{
    TransformGraph graphs[2];
    QelPtr<XAnimClipLibrary> library = BuildClipLibrary(
        "", {{"A", graphs[0].uTranslate, 0, kAnimAttrGroupCore}, {"A|B", graphs[0].uTranslate, 1, kAnimAttrGroupCore}},
        {{"Go", 1.0f, {LinearCurve({{0.0f, 0.0f}, {1.0f, 10.0f}}), LinearCurve({{0.0f, 5.0f}, {1.0f, -5.0f}})}}});
    library->Optimise();
    QelPtr<XAnimInstance> instances[2];
    for (int n = 0; n < 2; ++n) {
        instances[n] = NewAnimInstance();
        instances[n]->SetClipLibrary(library);
        // Attaching is done here, before the second thread starts, so only the timing, weight and
        // Update calls run side by side.
        ASSERT_EQ(instances[n]->Attach(graphs[n].root), S_OK);
    }
    const auto pose = [&](int n) {
        // The last step divides 1000 by 1000, which is exactly 1, so both graphs end on the last
        // keys, 10 and -5, with no rounding.
        for (int k = 0; k <= 1000; ++k) {
            instances[n]->SetClipTiming(0, 0.0f, 1.0f);
            instances[n]->SetClipWeight(0, 1.0f);
            instances[n]->SetTime(static_cast<float>(k) / 1000.0f);
            instances[n]->Update();
        }
    };
    std::thread worker(pose, 1);
    pose(0);
    // The lambda refers to local variables, and the main thread reads both graphs next; the worker
    // has to be finished before either is sound.
    worker.join();
    for (const TransformGraph& g : graphs) {
        EXPECT_EQ(g.ta->GetTranslate().x, 10.0f);
        EXPECT_EQ(g.tb->GetTranslate().y, -5.0f);
    }
}

}  // namespace

namespace {

TEST(AnimRunTime, ClassesAreMadeByIdUnderTheAnimationUnit)
{
    // The ids are written out here and not taken from the classes, so a class whose id changes
    // fails the comparison.
    const struct
    {
        QelClass* pClass;
        GUID guid;
        GUID iid;
    } rows[] = {
        {&XAnimClipLibrary::c_class, QelMakeGuid("{FFC0E26A-719A-4819-9779-47CCF9BEF3B2}"), IID_IXAnimClipLibrary},
        {&XAnimInstance::c_class, QelMakeGuid("{D2049281-6CDC-4A5D-B381-00FBFAE67494}"), IID_IXAnimInstance},
        {&XAnimScheduler::c_class, QelMakeGuid("{FC69321E-4514-4E4C-8FD9-5A20E9AED62F}"), IID_IXAnimScheduler},
        {&XPaperClipInstance::c_class, QelMakeGuid("{990D9754-DEC7-4EE5-9AE6-025F8D709ECA}"), IID_IXPaperClipInstance},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pClass->GetName());
        EXPECT_TRUE(QelIsEqualGUID(*row.pClass->GetGuid(), row.guid));
        EXPECT_EQ(row.pClass->GetUnit(), &g_XSAnimUnit);
        IXUnknown* pObject = nullptr;
        EXPECT_EQ(Qelmo::Get()->CreateInstance(row.guid, row.iid, reinterpret_cast<void**>(&pObject)), S_OK);
        // Stops the test before Release is called through a null pointer.
        ASSERT_NE(pObject, nullptr);
        // CreateInstance hands over a reference, which the test has to give back itself.
        pObject->Release();
    }
}

}  // namespace

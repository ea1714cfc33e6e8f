/*
 * Checks defaults, change marking, archive round trips and equality rules of scene attributes,
 * shaders and images. Objects are made with New, then read directly, sent through WriteArchive and
 * ReadArchive, or compared in pairs with IsEqual. The comparison test drives five attribute
 * classes through one table of cases: an EnableKind record hides the concrete class behind
 * callbacks, and MarkShared sets the flag on which the outcome depends. A class declared here,
 * with its own class record but no fields of its own, supplies the case of a subclass that differs
 * from its base by class alone.
 */
#include "SceneTestSupport.h"

#include "XS/XCubeTextureMap.h"
#include "XS/XCustomShaders.h"
#include "XS/XFog.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSClassSetup.h"
#include "XS/XTextureGen.h"

#include "XBase/TypeInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A blend mode of the tests' own: the same fields as its base under another class.
class DerivedBlendMode : public XBlendModeGL
{
public:
    static const XBase::TypeDescription c_info;
    static XContainerClass c_class;
    // Answers this class's own record; the inherited version could not name c_class, and the
    // object would then pass for its base.
    QelClass* GetClass() override { return &c_class; }

    // The record travels up to the base constructor, so a further subclass could pass its own in
    // place of c_class.
    explicit DerivedBlendMode(XContainerClass& cls = c_class) : XBlendModeGL(cls) {}

protected:
    // Protected, so outside code can neither delete an instance nor put one on the stack; the
    // tests hold instances through QelPtr.
    ~DerivedBlendMode() override = default;
};

inline constexpr GUID kDerivedBlendModeId = QelMakeGuid("{6D0B9E21-47C3-4A58-8E1F-2C7A95D3B604}");
const XBase::TypeDescription DerivedBlendMode::c_info =
    XBase::MakeClassDescription("DerivedBlendMode", sizeof(DerivedBlendMode), &kDerivedBlendModeId);
// Defined after c_info, which it takes in: statics of one source file are initialised in the order
// of their definitions. Naming the base's record as parent makes this class a kind of
// XBlendModeGL.
XContainerClass DerivedBlendMode::c_class(DerivedBlendMode::c_info, &XBlendModeGL::c_class,
                                          &QelFactory<DerivedBlendMode>, &XS::SetupWithoutFields<DerivedBlendMode>,
                                          XAttribute::kCategory);

namespace {

using namespace XSTest;

TEST(SceneCustomShaders, NewObjectsHoldTheirDefaults)
{
    QelPtr<XFog> fog = New<XFog>();
    EXPECT_FALSE(fog->GetEnable());
    EXPECT_EQ(fog->GetMode(), kFogModeLinear);
    const XColor4f color = fog->GetColor();
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>(4, 0.0f));
    EXPECT_EQ(fog->GetStart(), 0.0f);
    EXPECT_EQ(fog->GetEnd(), 1.0f);
    EXPECT_EQ(fog->GetDensity(), 1.0f);
    EXPECT_NE(fog->GetAttributeIndex(), 0) << "fog is a render attribute the state manager knows";

    EXPECT_EQ(New<XEnvironmentMapShader>()->GetBlendType(), kOglBlendAdd);
    QelPtr<XCubeTextureMap> cube = New<XCubeTextureMap>();
    EXPECT_EQ(cube->GetBlend(), kOglBlendModulate);
    EXPECT_EQ(cube->GetAddressModeT(), kAddressModeRepeat);
    EXPECT_EQ(cube->GetMinFilter(), kFilterModeLinear);
    EXPECT_EQ(cube->GetMaxAnisotropy(), 1.0f);
    EXPECT_EQ(cube->GetFace(XCubeTextureMap::kFaceBack), nullptr);

    QelPtr<XImage3D> volume = New<XImage3D>();
    EXPECT_TRUE(volume->GetClass()->IsKindOf(&XImage::c_class));
    EXPECT_EQ(volume->GetDepth(), 0);
    EXPECT_EQ(volume->GetMipLevels(), 1);
}

TEST(SceneCustomShaders, EveryFogSetterMarksItChanged)
{
    QelPtr<XFog> fog = New<XFog>();
    // The last setter writes back the density the fog already holds, so marking must not depend on
    // the value being different.
    const std::function<void()> setters[] = {
        [&] { fog->SetEnable(true); },        [&] { fog->SetMode(kFogModeExp2); },
        [&] { fog->SetColor({1, 1, 1, 1}); }, [&] { fog->SetStart(2); },
        [&] { fog->SetEnd(3); },              [&] { fog->SetDensity(fog->GetDensity()); },
    };
    for (const auto& set : setters) {
        // Cleared before each setter; otherwise the mark left by the first would let all later
        // ones pass.
        fog->ClearChanged();
        set();
        EXPECT_TRUE(fog->IsChanged());
    }
}

TEST(SceneCustomShaders, ArchivesKeepEveryTextureAttributeAndFloat)
{
    QelPtr<XWaterShader> water = New<XWaterShader>();
    std::vector<QelPtr<XTextureMap>> maps;
    for (uint32_t n = 0; n < XWaterShader::kLayerCount; ++n) {
        maps.push_back(New<XTextureMap>());
        // Each layer gets its own index, 1 for the first, so maps read back in the wrong order or
        // with a lost index show up below.
        maps.back()->SetTexCoordIndex(static_cast<uint8_t>(n + 1));
        water->SetTexture(static_cast<XWaterShader::Layer>(n), maps.back());
    }
    QelPtr<XFog> fog = New<XFog>();
    fog->SetDensity(0.25f);
    water->AppendAttribute(fog);
    water->AppendAttribute(New<XDepthTest>());
    // Five different values, so two floats swapped between writing and reading cannot go
    // unnoticed.
    water->SetWaveOffset(1);
    water->SetRotation1(2);
    water->SetRotation2(3);
    water->SetSurfaceOffsetU(4);
    water->SetSurfaceOffsetV(5);

    QelPtr<XWaterShader> read = ReadArchive<XWaterShader>(WriteArchive(water));
    ASSERT_NE(read, nullptr);
    for (uint32_t n = 0; n < XWaterShader::kLayerCount; ++n) {
        XTextureMap* pMap = read->GetTexture(static_cast<XWaterShader::Layer>(n));
        ASSERT_NE(pMap, nullptr) << n;
        EXPECT_EQ(pMap->GetTexCoordIndex(), n + 1);
    }
    ASSERT_EQ(read->GetAttributeCount(), 2u);
    // Fatal on a mismatch, because the static_cast that follows does not check the class itself.
    // The attributes must also come back in the order they were appended.
    ASSERT_EQ(read->GetAttribute(0)->GetClass(), &XFog::c_class);
    EXPECT_EQ(static_cast<XFog*>(read->GetAttribute(0))->GetDensity(), 0.25f);
    EXPECT_EQ(read->GetAttribute(1)->GetClass(), &XDepthTest::c_class);
    EXPECT_EQ(std::vector<float>({read->GetWaveOffset(), read->GetRotation1(), read->GetRotation2(),
                                  read->GetSurfaceOffsetU(), read->GetSurfaceOffsetV()}),
              std::vector<float>({1, 2, 3, 4, 5}));

    QelPtr<XImage3D> volume = New<XImage3D>();
    // Depth is what the volume adds to a plain image, while width is shared with XImage, so the
    // pair covers fields of both levels.
    volume->SetDepth(16);
    volume->SetWidth(4);
    QelPtr<XImage3D> volumeRead = ReadArchive<XImage3D>(WriteArchive(volume));
    ASSERT_NE(volumeRead, nullptr);
    EXPECT_EQ(volumeRead->GetDepth(), 16);
    EXPECT_EQ(volumeRead->GetWidth(), 4);
}

// ---- Attribute comparison --------------------------------------------------------------------------

// Two disabled tests that both carry the shared-default flag are one state whatever their other
// fields hold; otherwise their fields decide.
struct EnableKind
{
    const char* pszKind;
    std::function<QelPtr<XAttribute>()> make;
    std::function<void(XAttribute*, bool)> enable;
    // Must move some field other than the enable state off its default; the cases expecting
    // inequality rely on that difference.
    std::function<void(XAttribute*)> changeOther;
};

// Binds one attribute class to the untyped callbacks. They cast back with an unchecked
// static_cast, so a record's enable and changeOther may only receive objects from the same
// record's make. changeOther is captured by value because the record outlives this call.
template <class T>
EnableKind Kind(const char* pszKind, std::function<void(T*)> changeOther)
{
    return {pszKind, [] { return QelPtr<XAttribute>(static_cast<XAttribute*>(New<T>())); },
            [](XAttribute* p, bool b) { static_cast<T*>(p)->SetEnable(b); },
            [changeOther](XAttribute* p) { changeOther(static_cast<T*>(p)); }};
}

void MarkShared(XAttribute* p, bool bShared)
{
    // Touches the one flag bit and keeps the others. The bit operations work on int, hence the
    // cast back to the flag byte.
    p->SetFlags(static_cast<uint8_t>(bShared ? p->GetFlags() | XAttribute::kFlagDefault
                                             : p->GetFlags() & ~XAttribute::kFlagDefault));
}

TEST(SceneAttributeComparison, DisabledSharedTestsAreEqualWhateverElseTheyHold)
{
    const EnableKind kinds[] = {
        Kind<XAlphaTest>("alpha", [](XAlphaTest* p) { p->SetRefValue(0.5f); }),
        Kind<XStencilTest>("stencil", [](XStencilTest* p) { p->SetTestMask(3); }),
        Kind<XDepthTest>("depth", [](XDepthTest* p) { p->SetCompareFunction(kCompareFunctionGreater); }),
        Kind<XLightingEnable>("lighting", [](XLightingEnable* p) { p->SetTwoSided(true); }),
        Kind<XFog>("fog", [](XFog* p) { p->SetMode(kFogModeExp); }),
    };
    struct Case
    {
        // What is done to each side of the pair, followed by the answer expected from IsEqual in
        // both directions.
        bool bEnableA, bSharedA, bEnableB, bSharedB;
        bool bEqual;
    };
    const Case cases[] = {
        {false, true, false, true, true},    // the shortcut
        {false, true, false, false, false},  // the flag on one only: fields decide
        {false, false, false, true, false},
        {true, true, true, true, false},     // enabled: fields decide
        {true, true, false, true, false},
    };
    for (const EnableKind& kind : kinds) {
        for (const Case& c : cases) {
            QelPtr<XAttribute> a = kind.make(), b = kind.make();
            kind.enable(a, c.bEnableA);
            kind.enable(b, c.bEnableB);
            MarkShared(a, c.bSharedA);
            MarkShared(b, c.bSharedB);
            // Only b is changed, so the two differ in a field in every case. An equal answer can
            // therefore come from the shortcut alone: in the first row both are disabled and
            // flagged, and the differing field is ignored.
            kind.changeOther(b);
            EXPECT_EQ(a->IsEqual(b), c.bEqual) << kind.pszKind << " " << c.bEnableA << c.bSharedA << c.bEnableB
                                               << c.bSharedB;
            // The shortcut looks at both objects, so swapping them must not alter the answer.
            EXPECT_EQ(b->IsEqual(a), c.bEqual) << kind.pszKind << " reversed";
        }
        // Equal fields are equal, enabled or not, flagged or not.
        QelPtr<XAttribute> a = kind.make(), b = kind.make();
        kind.enable(a, true);
        kind.enable(b, true);
        // The flag is set on b only while all other fields agree: the flag itself does not count
        // as a difference.
        MarkShared(b, true);
        EXPECT_TRUE(a->IsEqual(b)) << kind.pszKind;
        EXPECT_FALSE(a->IsEqual(New<XBlendModeGL>())) << kind.pszKind << ": another class";
    }
}

// The tests' class is made by its record: the object manager does not know it.
QelPtr<DerivedBlendMode> NewDerivedBlendMode()
{
    QelPtr<IXUnknown> pObject(DerivedBlendMode::c_class.CreateInstance());
    // Walks down from the interface to the class one base at a time. The returned QelPtr is built
    // before pObject is destroyed, so the object is still held when the new pointer takes it.
    return static_cast<DerivedBlendMode*>(static_cast<XContainer*>(static_cast<IXSerializable*>(
        static_cast<IXUnknown*>(pObject))));
}

TEST(SceneAttributeComparison, ADerivedClassIsNeverEqualToItsBase)
{
    QelPtr<XBlendModeGL> base = New<XBlendModeGL>(), other = New<XBlendModeGL>();
    QelPtr<DerivedBlendMode> derived = NewDerivedBlendMode();
    EXPECT_TRUE(base->IsEqual(other));
    // Asked from both sides, since a test of the kind "is the other one derived from my class"
    // would accept one direction and refuse the other.
    EXPECT_FALSE(base->IsEqual(derived));
    EXPECT_FALSE(derived->IsEqual(base));
    EXPECT_TRUE(derived->IsEqual(NewDerivedBlendMode()));
}

}  // namespace

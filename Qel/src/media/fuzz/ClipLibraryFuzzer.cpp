// Clip libraries from outside (mesh bundles, content packs): a binary object archive whose root is
// an XAnimClipLibrary, in either stored form. A library that reads is culled when it is not yet,
// written back to memory, attached to a fixed small graph (a group with a transform, a shape with
// a colour set and a simple shader of one stage) and its clips (the first 64) played through a
// scheduler over ten frames whose clock jumps back and forth.
// Seeds: written by LLVMFuzzerInitialize (libraries built in code that animate the fixed graph).

#include "XBase/QelObjectFile.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "../tests/AnimRuntimeSupport.h"

#include "XS/XTextureStage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

void StartClipLibraryFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        MediaTest::StartMediaEngine();
        return true;
    }();
    (void)s_bStarted;
}

std::string ClipLibraryBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    return MediaTest::StreamBytes(pStream);
}

// Root > "G" (core: a transform) and "S" (a triangle set with a constant colour set, a simple
// shader with one texture stage).
struct ClipFuzzGraph
{
    QelPtr<XGroup> root = MediaTest::New<XGroup>();

    ClipFuzzGraph()
    {
        QelPtr<XGroup> group = MediaTest::New<XGroup>();
        group->SetName("G");
        group->SetCore(MediaTest::New<XTransform>());
        QelPtr<XShape> shape = MediaTest::New<XShape>();
        shape->SetName("S");
        QelPtr<XTriangleSet> triangles = MediaTest::New<XTriangleSet>();
        triangles->SetColorSet(MediaTest::New<XConstColorSet>());
        shape->SetGeometry(triangles);
        QelPtr<XSimpleShader> shader = MediaTest::New<XSimpleShader>();
        shader->AppendTextureStage(MediaTest::New<XTextureStage>());
        shape->SetShader(shader);
        root->SetName("Root");
        root->AppendChild(group);
        root->AppendChild(shape);
    }
};

void WriteClipLibrarySeeds()
{
    const uint8_t uTranslate = MediaTest::FieldIndex(XTransform::c_class, "Translate");
    const uint8_t uColour = MediaTest::FieldIndex(XConstColorSet::c_class, "Color");
    XAnimCurve looping = MediaTest::LinearCurve({{0.0f, 0.0f}, {0.5f, 3.0f}, {1.0f, -1.0f}});
    looping.ePostInfinity = kInfinityCycleRelative;
    looping.ePreInfinity = kInfinityOscillate;
    XAnimCurve weighted = MediaTest::LinearCurve({{0.0f, 1.0f}, {2.0f, 0.0f}});
    weighted.uFlags |= XAnimCurve::kIsWeighted;
    QelPtr<XAnimClipLibrary> pLibrary = MediaTest::BuildClipLibrary(
        "Seed", {{"G", uTranslate, 0, kAnimAttrGroupCore}, {"G", uTranslate, 2, kAnimAttrGroupCore | kAnimAttrNormalise},
                 {"S", uColour, 3, kAnimAttrColorSet | kAnimAttrMaximum}},
        {{"Walk", 1.0f, {looping, weighted, looping}}, {"Idle", 2.0f, {weighted, looping, weighted}},
         {"Wave", 0.5f, {MediaTest::LinearCurve({{0.0f, 2.0f}}), XAnimCurve{}, looping}}});
    pLibrary->Optimise();
    QelFuzzWriteSeed("three-clips", ClipLibraryBytes(pLibrary));
    QelPtr<XAnimClipLibrary> pPath =
        MediaTest::BuildClipLibrary("", {{"Root|G", uTranslate, 1, kAnimAttrGroupCore}}, {{"Up", 1.0f, {looping}}});
    pPath->Optimise();
    QelFuzzWriteSeed("path", ClipLibraryBytes(pPath));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartClipLibraryFuzzing();
    if (QelFuzzSeedsWanted()) WriteClipLibrarySeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartClipLibraryFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    IXAnimClipLibrary* pLibraryRaw = nullptr;
    if (XFAILED(hr) || !pRoot ||
        XFAILED(pRoot->QueryInterface(IID_IXAnimClipLibrary, reinterpret_cast<void**>(&pLibraryRaw))))
        return 0;
    QelPtr<IXAnimClipLibrary> pLibrary;
    pLibrary.Attach(pLibraryRaw);
    if (!static_cast<XAnimClipLibrary*>(pLibraryRaw)->IsCulled()) pLibrary->Optimise();
    ClipLibraryBytes(pLibrary);

    ClipFuzzGraph graph;
    QelPtr<XAnimInstance> pInstance = MediaTest::NewAnimInstance();
    QelPtr<XAnimScheduler> pScheduler = MediaTest::NewAnimScheduler();
    pInstance->SetClipLibrary(pLibrary);
    pInstance->Attach(graph.root);
    pScheduler->SetInstance(pInstance);
    const uint32_t nClips = std::min<uint32_t>(pLibrary->GetLibInfo()->m_nClipCount, 64);
    for (uint32_t c = 0; c < nClips; ++c)
        pScheduler->Play(c, c % 2 == 0, false, (c % 3 == 0) ? 0.0f : -1.0f, 1.0f + 0.5f * (c % 4),
                         (c % 5 == 0) ? -1.0f : 0.25f, c % 7 == 6);
    const float afTimes[] = {0.0f, 0.1f, 0.35f, 0.3f, 2.0f, 100.0f, 1.0e6f, -5.0f,
                             std::numeric_limits<float>::infinity(), 1.0e6f + 0.5f};
    for (float fTime : afTimes) {
        pScheduler->SetTime(fTime)->Update();
        float fLeft = 0.0f;
        pScheduler->GetRemainingTime(&fLeft);
    }
    pInstance->PoseClipEnd(0);
    return 0;
}

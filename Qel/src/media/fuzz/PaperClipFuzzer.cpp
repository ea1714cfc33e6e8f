// Flip-books from outside (mesh bundles, content packs): a binary object archive whose root is an
// XPaperClipLibrary, shown by a flip-book instance under a group. Every clip (the first 64) is
// played with and without loop over frames and large clock jumps; every node transform from -1
// to 70 is read and every node modifier from node 0 to 70 and modifier 0 to 9 set.
// Seeds: written by LLVMFuzzerInitialize (flip-books built in code, both axes).

#include "XBase/QelObjectFile.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "../tests/AnimRuntimeSupport.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

void StartPaperClipFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        MediaTest::StartMediaEngine();
        return true;
    }();
    (void)s_bStarted;
}

std::string PaperClipBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    return MediaTest::StreamBytes(pStream);
}

void WritePaperClipSeeds()
{
    MediaTest::PaperSpec spec;
    QelFuzzWriteSeed("axis-z", PaperClipBytes(MediaTest::BuildPaperLibrary(spec)));
    spec.uAxis = kPaperAxis_X;
    spec.nNodes = 2;
    spec.nFrames = 7;
    QelFuzzWriteSeed("axis-x", PaperClipBytes(MediaTest::BuildPaperLibrary(spec)));
}

void PlayPaperClips(XPaperClipInstance* pInstance, uint32_t nClips)
{
    const float afTimes[] = {0.0f, 0.05f, 0.2f, 0.19f, 3.0f, 1.0e7f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 4.0f};
    float fClock = 0.0f;
    for (uint32_t c = 0; c < nClips; ++c)
        for (bool bLoop : {true, false}) {
            pInstance->Play(c, bLoop);
            pInstance->SetClipTime(0.0f);
            pInstance->SetSpeed(c % 2 ? 2.0f : 1.0f);
            for (float fStep : afTimes) pInstance->Update(fClock += fStep);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartPaperClipFuzzing();
    if (QelFuzzSeedsWanted()) WritePaperClipSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartPaperClipFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot || !pRoot->GetClass()->IsKindOf(&XPaperClipLibrary::c_class)) return 0;
    auto* pLibrary = static_cast<XPaperClipLibrary*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));

    QelPtr<XGroup> pGraph = MediaTest::New<XGroup>();
    QelPtr<XPaperClipInstance> pInstance = MediaTest::NewPaperClipInstance();
    if (XFAILED(pInstance->Initialise(pLibrary, pGraph))) return 0;
    PlayPaperClips(pInstance, std::min<uint32_t>(pLibrary->GetPaperClipCount(), 64));
    XMatrix43f m;
    for (int n = -1; n <= 70; ++n) pInstance->GetNodeTransform(n, &m);
    for (uint32_t n = 0; n <= 70; ++n)
        for (uint32_t k = 0; k <= 9; ++k) pInstance->SetNodeModifier(n, k, 1.0f, -1.0f, 0.5f, 0xFF00FF00u);
    PlayPaperClips(pInstance, std::min<uint32_t>(pLibrary->GetPaperClipCount(), 2));
    pInstance->ClearModifiers();
    return 0;
}

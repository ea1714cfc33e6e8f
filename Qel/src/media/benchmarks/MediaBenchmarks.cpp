// Curves run per animated attribute per frame and per particle per module: CurveEvaluate times
// one evaluation of a Hermite, a weighted (root-finding), a step and a cycling curve of 4, 64 and
// 1024 keys (the key count shows the binary search) and counts every operator new made while
// evaluating (it must stay 0). PfxArchiveRead times reading an effect of 4 emitters and 8 modules
// from a memory stream.
// SchedulerFrame64 times one rendered frame of 64 animated meshes (a scheduler and an instance
// each, over one library of 30 attributes and 12 clips; two clips playing and a cross-fade under
// way on each): SetTime and Update on every scheduler, with the allocations made after the first
// frame (they must stay 0). FlipBookFrame times building one flip-book frame of 32 nodes of 6
// vertices.
// AudioMix32 times one audio update of 33 ms (1584 frames) into the null output with 32 looping
// 3-D instances of decoded mono sounds playing around the listener, and counts the allocations
// made once they play (they must stay 0).
// MovieDecode decodes and scales the frames of a 640 x 360 movie (made in memory by the movie
// writer) on one thread in stepping mode: frames per second, rewinding at its end.
// MovieUpload plays a looping 640 x 360 movie through the movie player and its black box on a
// headless GL context, in stepping mode, once through the pixel buffer and once straight from the
// frame sink: microseconds per frame upload (the decoding of the frame is not counted) and the
// allocations made after the first frame (they must stay 0).

#include "media/XAnimChannel.h"
#include "media/XAudioManager.h"
#include "media/XAnimCurve.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxDragModule.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxVelocityAlignModule.h"
#include "media/XPfxWindModule.h"
#include "media/XMovieBlackBoxPC.h"
#include "media/XMovieDecoder.h"
#include "media/XMovieFrameSink.h"
#include "media/XMoviePlayer.h"

#include "port/gl/GL.h"
#include "port/gl/GlFunctions.h"
#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"
#include "port/window/Win32Window.h"

#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "../tests/AnimRuntimeSupport.h"
#include "../tests/AudioDrive.h"
#include "../tests/MediaEngine.h"
#include "../tests/MovieRigSupport.h"
#include "../tests/MovieTestSupport.h"
#include "../tests/PfxRuntimeSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> g_nMediaAllocations{0};

void* MediaBenchAllocate(std::size_t nBytes)
{
    g_nMediaAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nBytes ? nBytes : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t nBytes)
{
    return MediaBenchAllocate(nBytes);
}

void* operator new[](std::size_t nBytes)
{
    return MediaBenchAllocate(nBytes);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

enum CurveKind
{
    kHermiteCurve,
    kWeightedCurve,
    kStepCurve,
    kCyclingCurve,
};

XAnimCurve MakeBenchCurve(CurveKind eKind, int nKeys)
{
    XAnimCurve curve;
    curve.uFlags = eKind == kWeightedCurve ? XAnimCurve::kIsWeighted : 0;
    curve.ePostInfinity = eKind == kCyclingCurve ? kInfinityCycleRelative : kInfinityConstant;
    for (int k = 0; k < nKeys; ++k) {
        const float t = static_cast<float>(k);
        const float fOut = eKind == kStepCurve ? 0.0f : 1.0f;
        // Weighted handles at 0.4 and 0.5 of the segment: not linear, so the root finder runs.
        const float fHandle = eKind == kWeightedCurve ? 1.2f : 1.0f;
        curve.keys.push_back({t, (k % 3) * 0.5f, fHandle, 0.25f, fOut * fHandle, eKind == kStepCurve ? 0.0f : 0.75f});
    }
    return curve;
}

void CurveEvaluate(benchmark::State& state)
{
    const auto eKind = static_cast<CurveKind>(state.range(0));
    const int nKeys = static_cast<int>(state.range(1));
    const XAnimCurve curve = MakeBenchCurve(eKind, nKeys);
    const float fSpan = static_cast<float>(nKeys - 1) * (eKind == kCyclingCurve ? 3.0f : 1.0f);
    XAnimSegmentCache cache;
    float t = 0.37f;
    const uint64_t nBefore = g_nMediaAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateAnimCurve(&curve, t, cache));
        t += 0.6180339f;
        if (t > fSpan) t -= fSpan;
    }
    state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
}
BENCHMARK(CurveEvaluate)
    ->ArgNames({"kind", "keys"})
    ->ArgsProduct({{kHermiteCurve, kWeightedCurve, kStepCurve, kCyclingCurve}, {4, 64, 1024}});

void StartMediaEngineForBenchmarks()
{
    // The movie player needs the resource and movie classes too: one engine for every benchmark.
    MovieTest::StartMovieEngine();
}

QelPtr<XAnimChannel> BenchChannel()
{
    QelPtr<XAnimChannel> pChannel = MediaTest::New<XAnimChannel>();
    float* pKeys = pChannel->EditKeyArray(24);
    for (int n = 0; n < 24; ++n) pKeys[n] = static_cast<float>(n % 6);
    return pChannel;
}

// An effect of four emitters, each with a basic emission (three channels) and a size-over-life
// module (one channel): eight modules in all.
std::string BenchEffectArchive()
{
    QelPtr<XPfxEffect> pEffect = MediaTest::New<XPfxEffect>();
    for (int n = 0; n < 4; ++n) {
        QelPtr<XPfxEmitter> pEmitter = MediaTest::New<XPfxEmitter>();
        pEmitter->SetMaxParticles(256);
        QelPtr<XPfxBasicEmission> pEmission = MediaTest::New<XPfxBasicEmission>();
        pEmission->SetEmissionRateCurve(BenchChannel());
        pEmission->SetMinVelocityCurve(BenchChannel());
        pEmission->SetMaxVelocityCurve(BenchChannel());
        QelPtr<XPfxSizeLifeModule> pSize = MediaTest::New<XPfxSizeLifeModule>();
        pSize->SetSizeLifeCurve(BenchChannel());
        pEmitter->AppendEmissionModule(pEmission);
        pEmitter->AppendModule(pSize);
        pEffect->AppendEmitter(pEmitter);
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    pWriter->WriteObject(static_cast<XContainer*>(pEffect), "root");
    return MediaTest::StreamBytes(pStream);
}

void PfxArchiveRead(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    const std::string bytes = BenchEffectArchive();
    for (auto _ : state) {
        IXSerializable* pRoot = nullptr;
        QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRoot);
        if (pRoot) pRoot->Release();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PfxArchiveRead)->Unit(benchmark::kMicrosecond);

// Four geometry emitters of 2000 live particles each under gravity, drag, size over life and wind,
// and a node emitter of 500 with velocity align: one frame of both effects an iteration, after a
// first frame that fills them. Allocations are counted after that first frame.
void PfxUpdate(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    const PfxTest::SeededGenerators seeds;
    QelPtr<XPfxParticleEffect> pGeometry = MediaTest::New<XPfxParticleEffect>();
    for (int n = 0; n < 4; ++n) {
        QelPtr<XPfxEmitterGeom> pEmitter = PfxTest::GeomEmitter(2000, PfxTest::Emission(1e7f, 1.0f, 1e6f));
        QelPtr<XPfxGravityModule> pGravity = MediaTest::New<XPfxGravityModule>();
        pGravity->SetGravity({0.0f, -9.8f, 0.0f, 0.0f});
        pGravity->SetFloor(-1e9f);
        pEmitter->AppendModule(pGravity);
        pEmitter->AppendModule(MediaTest::New<XPfxDragModule>());
        QelPtr<XPfxSizeLifeModule> pSize = MediaTest::New<XPfxSizeLifeModule>();
        pSize->SetWorkingCurve(PfxTest::Constant(1.0f));
        pEmitter->AppendModule(pSize);
        pEmitter->AppendModule(MediaTest::New<XPfxWindModule>());
        pGeometry->AppendEmitter(pEmitter);
    }
    QelPtr<XPfxEmitter> pNodeEmitter = PfxTest::NodeEmitter(500, PfxTest::Emission(1e7f, 1.0f, 1e6f));
    pNodeEmitter->AppendModule(MediaTest::New<XPfxVelocityAlignModule>());
    QelPtr<XPfxEffect> pNode = PfxTest::NodeEffect({pNodeEmitter});
    float t = 1.0f;
    PfxTest::Play(*pGeometry, t);
    PfxTest::Play(*pNode, t);
    pGeometry->Update(t += 0.016f);
    pNode->Update(t);
    const uint64_t nBefore = g_nMediaAllocations.load();
    for (auto _ : state) {
        t += 0.016f;
        pGeometry->Update(t);
        pNode->Update(t);
    }
    state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
    state.counters["particles"] = static_cast<double>(pGeometry->GetParticleCount() + pNode->GetParticleCount());
}
BENCHMARK(PfxUpdate)->Unit(benchmark::kMicrosecond);

// A geometry emission emitter whose 64 particles each start a sub-emitter; the effect is played
// again every 100 frames, so the sub-emitters go back to the pool and are taken from it.
void PfxSubEmitters(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    const PfxTest::SeededGenerators seeds;
    QelPtr<XPfxEmissionEmitterGeom> pParent = MediaTest::New<XPfxEmissionEmitterGeom>();
    pParent->SetMaxParticles(64);
    pParent->AppendEmissionModule(PfxTest::Emission(640.0f, 2.0f, 1e6f));
    pParent->SetEmittedEmissionType(PfxTest::GeomEmitter(32, PfxTest::Emission(60.0f, 1.0f, 0.5f)));
    QelPtr<XPfxParticleEffect> pEffect = PfxTest::GeomEffect({pParent});
    float t = 1.0f;
    int nFrame = 0;
    for (auto _ : state) {
        if (nFrame++ % 100 == 0) PfxTest::Play(*pEffect, t);
        pEffect->Update(t += 0.016f);
    }
    state.counters["subemitters"] = static_cast<double>(pParent->GetTrackingEmitterCount());
}
BENCHMARK(PfxSubEmitters)->Unit(benchmark::kMicrosecond);

// Ten groups with transform cores, their Translate components the 30 attributes; even clips drive
// the first 15, odd ones the rest.
struct SchedulerBenchMesh
{
    QelPtr<XGroup> root = MediaTest::New<XGroup>();
    QelPtr<XAnimInstance> instance = MediaTest::NewAnimInstance();
    QelPtr<XAnimScheduler> scheduler = MediaTest::NewAnimScheduler();

    explicit SchedulerBenchMesh(XAnimClipLibrary* pLibrary)
    {
        for (int n = 0; n < 10; ++n) {
            QelPtr<XGroup> group = MediaTest::New<XGroup>();
            group->SetName(XString(("N" + std::to_string(n)).c_str()));
            group->SetCore(MediaTest::New<XTransform>());
            root->AppendChild(group);
        }
        instance->SetClipLibrary(pLibrary);
        instance->Attach(root);
        scheduler->SetInstance(instance);
        scheduler->Play(0, true, false, 0.0f, 1.0f, 0.0f, false);
        scheduler->Play(1, true, false, 0.0f, 1.0f, 0.0f, false);
        scheduler->Play(2, true, false, 0.0f, 1.0f, 1.0e9f, false);  // fades in for ever
    }
};

QelPtr<XAnimClipLibrary> SchedulerBenchLibrary()
{
    const uint8_t uTranslate = MediaTest::FieldIndex(XTransform::c_class, "Translate");
    QelPtr<XAnimClipLibrary> pLibrary = MediaTest::NewClipLibrary();
    pLibrary->SetAttributeCount(30);
    for (uint32_t a = 0; a < 30; ++a)
        *pLibrary->GetAttribute(a) = {XString(("N" + std::to_string(a / 3)).c_str()), uTranslate,
                                      static_cast<uint8_t>(a % 3), kAnimAttrGroupCore};
    for (uint32_t c = 0; c < 12; ++c) {
        XAnimCurve* pCurves = nullptr;
        const std::string name = "Clip" + std::to_string(10 + c);
        pLibrary->AddClip({XString(name.c_str()), 1.0f + 0.1f * c}, &pCurves);
        for (uint32_t a = (c % 2) * 15; a < (c % 2) * 15 + 15; ++a)
            pCurves[a] = MediaTest::LinearCurve({{0.0f, 0.0f}, {0.3f, 1.0f + a}, {0.7f, -1.0f}, {1.0f, 0.0f}});
    }
    pLibrary->Optimise();
    return pLibrary;
}

void SchedulerFrame64(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    QelPtr<XAnimClipLibrary> pLibrary = SchedulerBenchLibrary();
    std::vector<std::unique_ptr<SchedulerBenchMesh>> meshes;
    for (int n = 0; n < 64; ++n) meshes.push_back(std::make_unique<SchedulerBenchMesh>(pLibrary));
    float fTime = 0.0f;
    const auto frame = [&] {
        fTime += 1.0f / 60.0f;
        for (const auto& mesh : meshes) mesh->scheduler->SetTime(fTime)->Update();
    };
    frame();
    const uint64_t nBefore = g_nMediaAllocations.load();
    for (auto _ : state) frame();
    state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
}
BENCHMARK(SchedulerFrame64)->Unit(benchmark::kMicrosecond);

void FlipBookFrame(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    MediaTest::PaperSpec spec;
    spec.nNodes = 32;
    spec.nFrames = 30;
    QelPtr<XPaperClipLibrary> pLibrary = MediaTest::BuildPaperLibrary(spec);
    QelPtr<XGroup> pGraph = MediaTest::New<XGroup>();
    QelPtr<XPaperClipInstance> pInstance = MediaTest::NewPaperClipInstance();
    pInstance->Initialise(pLibrary, pGraph);
    pInstance->Play(0, true);
    float fTime = 0.0f;
    for (auto _ : state) pInstance->Update(fTime += 0.05f);
}
BENCHMARK(FlipBookFrame)->Unit(benchmark::kMicrosecond);

// The description of the audio benchmark: one looping 3-D event over a second of a mono tone.
void WriteAudioBenchContent(const AudioTest::AudioDrive& drive)
{
    drive.Write("PC/Bench.fev", "Bench { Category = \"SFX\"; Category = \"master\"; Group { Path = \"Bench/Loops\"; "
                                "Event { Path = \"Bench/Loops/Hum\"; Category = \"SFX\"; Mode = \"3D\"; Loop = 1; "
                                "Pitch = 1.1; MinDistance = 10; Sound = \"Hum.wav\"; } } }");
    std::vector<int16_t> samples(44100);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<int16_t>(6000.0 * std::sin(0.07 * static_cast<double>(n)));
    drive.WriteSound("PC/Hum.wav", samples, 1, 44100);
}

void AudioMix32(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    const AudioTest::AudioDrive drive;
    WriteAudioBenchContent(drive);
    QelPtr<XAudioManager> pManager(new XAudioManager);
    pManager->Initialise();
    pManager->SetOutputSpec("null");
    pManager->StartUp();
    pManager->LoadProject("Bench.fev");
    if (XFAILED(pManager->LoadGroup("Bench/Loops", 0))) {
        state.SkipWithError("the benchmark's group did not load");
        return;
    }
    std::vector<QelPtr<IXSoundInstance>> instances(32);
    for (size_t n = 0; n < instances.size(); ++n) {
        IXSoundInstance* pInstance = nullptr;
        pManager->CreateSoundInstance("Bench/Loops/Hum", &pInstance);
        instances[n].Attach(pInstance);
        const float fAngle = 0.196f * static_cast<float>(n);
        pInstance->SetPosition({40.0f * std::cos(fAngle), 0.0f, 40.0f * std::sin(fAngle)}, true);
        pInstance->Play();
    }
    pManager->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    pManager->Update(33);
    const uint64_t nBefore = g_nMediaAllocations.load();
    for (auto _ : state) pManager->Update(33);
    state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
    instances.clear();
    pManager->Shutdown();
}
BENCHMARK(AudioMix32)->Unit(benchmark::kMicrosecond);

// Moving stripes, so that every frame differs from the one before as a film's do.
void MovingStripes(uint32_t uFrame, uint32_t uWidth, uint32_t uHeight, std::vector<MovieTest::Bgra>& pixels)
{
    for (uint32_t y = 0; y < uHeight; ++y)
        for (uint32_t x = 0; x < uWidth; ++x) {
            const uint8_t level = static_cast<uint8_t>((x + y + uFrame * 9) * 3);
            pixels[size_t(y) * uWidth + x] = MovieTest::Bgra{level, static_cast<uint8_t>(255 - level), 128, 255};
        }
}

void MovieDecode(benchmark::State& state)
{
    const std::string movie = MovieTest::MakeMovie(640, 360, 50, 25, MovingStripes);
    XMovieFrameSink sink;
    XMovieDecoder decoder(sink);
    XString failure;
    if (XFAILED(decoder.Open(MovieTest::StreamOf(movie), failure))) {
        state.SkipWithError(failure.CStr());
        return;
    }
    int64_t nFrames = 0;
    for (auto _ : state) {
        if (!decoder.DeliverNextFrame()) {
            decoder.Rewind();
            continue;
        }
        ++nFrames;
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(nFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(MovieDecode)->Unit(benchmark::kMicrosecond);

port::LRESULT MovieBenchWindowProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM)
{
    return 0;
}

// One headless GL context for the process, made current.
bool MakeMovieBenchGlCurrent()
{
    static const bool s_bMade = [] {
        if (!port::SelectVideoBackend(port::VideoBackendKind::kHeadless)) return false;
        const port::WNDCLASSW windowClass = {port::CS_OWNDC, &MovieBenchWindowProcedure, u"MovieBenchmark"};
        port::RegisterClassW(&windowClass);
        const port::HWND hWnd = port::CreateWindowExW(0, u"MovieBenchmark", u"", 0, 0, 0, 64, 48);
        const port::HDC hDC = port::GetDC(hWnd);
        port::SetPixelFormat(hDC, 1, nullptr);
        const port::HGLRC hContext = port::wglCreateContext(hDC);
        return hContext && port::wglMakeCurrent(hDC, hContext);
    }();
    return s_bMade;
}

// The GL table between the black box and the driver: it times each upload from the black box's
// first bind (of the pixel buffer, or of the texture without one) to its last unbind, so that the
// decoding before it is left out, and takes the buffer path away for the direct upload.
struct UploadProbe
{
    const port::gl::GlFunctions* pDriver = nullptr;
    bool bBuffers = true;
    void (*pfnBindBuffer)(GLenum, GLuint) = nullptr;
    bool bInUpload = false;
    std::chrono::steady_clock::time_point start;
    double dSeconds = 0.0;
};

UploadProbe g_probe;

void BeginUpload()
{
    if (g_probe.bInUpload) return;
    g_probe.bInUpload = true;
    g_probe.start = std::chrono::steady_clock::now();
}

void EndUpload()
{
    if (!g_probe.bInUpload) return;
    g_probe.bInUpload = false;
    g_probe.dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - g_probe.start).count();
}

void ProbeBindBuffer(GLenum eTarget, GLuint uName)
{
    if (uName != 0) BeginUpload();
    g_probe.pfnBindBuffer(eTarget, uName);
    if (uName == 0) EndUpload();
}

void ProbeBindTexture(GLenum eTarget, GLuint uName)
{
    if (uName != 0) BeginUpload();
    g_probe.pDriver->glBindTexture(eTarget, uName);
    if (uName == 0 && !g_probe.bBuffers) EndUpload();
}

port::PROC ProbeEntryPoint(const char* pszName)
{
    // Without one of the six buffer entry points the black box uploads straight from the sink.
    if (!g_probe.bBuffers && std::strcmp(pszName, "glMapBuffer") == 0) return nullptr;
    const port::PROC pfn = g_probe.pDriver->wglGetProcAddress(pszName);
    if (!pfn || std::strcmp(pszName, "glBindBuffer") != 0) return pfn;
    g_probe.pfnBindBuffer = reinterpret_cast<void (*)(GLenum, GLuint)>(pfn);
    return reinterpret_cast<port::PROC>(&ProbeBindBuffer);
}

const port::gl::GlFunctions& ProbeGlFunctions()
{
    static const port::gl::GlFunctions s_table = [] {
        port::gl::GlFunctions table = port::gl::DriverGlFunctions();
        table.glBindTexture = &ProbeBindTexture;
        table.wglGetProcAddress = &ProbeEntryPoint;
        return table;
    }();
    return s_table;
}

// The player and its root live for the process: the root comes from a pool of one.
XMoviePlayer* MovieBenchPlayer()
{
    static const QelPtr<XCustomInstance> s_pRoot = MovieTest::MakeMovieRoot();
    static const QelPtr<XMoviePlayer> s_pPlayer = [] {
        IXMoviePlayer* pMade = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XMoviePlayer, IID_IXMoviePlayer, reinterpret_cast<void**>(&pMade));
        QelPtr<IXMoviePlayer> pHeld;
        pHeld.Attach(pMade);
        QelPtr<XMoviePlayer> pPlayer = static_cast<XMoviePlayer*>(pMade);
        if (pPlayer && s_pRoot) pPlayer->SetRoot(static_cast<IXResourceInstance*>(static_cast<XCustomInstance*>(s_pRoot)));
        return pPlayer;
    }();
    return s_pRoot ? static_cast<XMoviePlayer*>(s_pPlayer) : nullptr;
}

void MovieUpload(benchmark::State& state, bool bBuffers)
{
    if (!MakeMovieBenchGlCurrent()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    StartMediaEngineForBenchmarks();
    XMoviePlayer* pPlayer = MovieBenchPlayer();
    if (!pPlayer) {
        state.SkipWithError("no movie player");
        return;
    }
    static const std::string s_movie = MovieTest::MakeMovie(640, 360, 25, 25, MovingStripes);
    MovieTest::MemoryMovieDrive drive;
    drive.SetBytes(s_movie.data(), s_movie.size());
    g_probe.pDriver = &port::gl::DriverGlFunctions();
    g_probe.bBuffers = bBuffers;
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&ProbeGlFunctions());
    XMovieBlackBoxPC::SetPacing({nullptr, true});
    pPlayer->Play("data:/Movies/Bench", 640, 360, true, 1.0f);
    XMovieBlackBoxPC* pBlackBox = pPlayer->GetBlackBox();
    // The first frame defines the texture's storage (and makes the pixel buffer).
    if (!pBlackBox || !pPlayer->Update() || (pBlackBox->GetPixelBuffer() != 0) != bBuffers) {
        state.SkipWithError("the movie does not play through the path asked for");
    } else {
        const uint64_t nBefore = g_nMediaAllocations.load();
        for (auto _ : state) {
            const double dBefore = g_probe.dSeconds;
            pPlayer->Update();
            state.SetIterationTime(g_probe.dSeconds - dBefore);
        }
        state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
        state.SetBytesProcessed(state.iterations() * 640 * 360 * 4);
    }
    pPlayer->Stop();
    XMovieBlackBoxPC::SetPacing({});
    port::gl::SetGlFunctions(pPrevious);
}
BENCHMARK_CAPTURE(MovieUpload, PixelBuffer, true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MovieUpload, Direct, false)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

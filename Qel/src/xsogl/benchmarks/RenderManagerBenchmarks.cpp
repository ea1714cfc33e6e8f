// The render manager's frame on llvmpipe: one pass drawing a layer of 200 textured quads under an
// orthographic camera into a 640 x 480 window (ms per Render), and the PNG encoding of a capture of
// that window (ms per EncodePngImage).
#include "BenchmarkGl.h"

#include "xsogl/WritePNG.h"
#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTextureMap.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace RenderManagerBench {

// Creates a T through the class registry, by the GUID in T::c_class. The casts are unchecked, so
// that GUID must create a T. The result is built before pUnknown is destroyed, so pUnknown still
// holds the object during the conversion.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

QelPtr<XShape> TexturedQuad(XShader* pShader, float x, float y, float fSize)
{
    QelPtr<XTriangleStripSet> strip = Make<XTriangleStripSet>();
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    XCoord3f* p = coords->EditData(4);
    // Strip order is lower left, lower right, upper left, upper right, so the two triangles share
    // the edge between p[1] and p[2]. The texture coordinates below follow the same order.
    p[0] = {x, y, 0}, p[1] = {x + fSize, y, 0}, p[2] = {x, y + fSize, 0}, p[3] = {x + fSize, y + fSize, 0};
    QelPtr<XTexCoord2fSet> tex = Make<XTexCoord2fSet>();
    XCoord2f* t = tex->EditData(4);
    t[0] = {0, 0}, t[1] = {1, 0}, t[2] = {0, 1}, t[3] = {1, 1};
    strip->SetCoordSet(coords);
    strip->SetTexCoordSet(tex);
    *strip->EditStripLengths(1) = 4;
    // Counts strips, not triangles: one strip, whose length of 4 vertices was set just above.
    strip->SetPrimitiveCount(1);
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetShader(pShader);
    shape->SetGeometry(strip);
    return shape;
}

// The manager on a 640 x 480 window with a one-pass script of 200 quads, for the whole program.
struct FrameRig
{
    // An early return leaves bReady false, which both benchmarks test before they touch the
    // manager.
    FrameRig()
    {
        StartBenchmarkEngine();
        IXOpenGLRenderManager* pManager = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager,
                                     reinterpret_cast<void**>(&pManager));
        manager.Attach(pManager);
        if (!manager) return;
        XDisplayMode mode{};
        // The same 640 x 480 goes into the script and the pass viewport below; change all of them
        // together.
        mode.nWidth = 640;
        mode.nHeight = 480;
        manager->SetDisplayMode(mode);
        if (XFAILED(manager->Initialise())) return;

        script = new SceneScript(640, 480);
        auto* pLayer = new SceneLayer;
        pLayer->SetName("Scene");
        pLayer->SetIndex(0);
        QelPtr<IXCamera> pCamera;
        IXCamera* pMade = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pMade));
        pCamera.Attach(pMade);
        pCamera->SetPosition(0, 0, 5);
        pCamera->SetTarget(0, 0, 0);
        pCamera->SetUpDirection(0, 1, 0);
        // The camera stands at z = 5 and the quads at z = 0, so their distance of 5 lies between
        // the planes at 1 and 10.
        pCamera->SetFrustum({-1, 1, -1, 1, 1, 10, true});
        pLayer->SetCamera(pCamera);
        script->AddLayer(pLayer);
        auto* pPass = new ScenePass;
        const float afColour[4] = {0, 0, 0, 1};
        const float afViewport[4] = {0, 0, 640, 480};
        pPass->Configure(-1, true, true, afColour, afViewport);
        // Refers to the layer by the index given to SetIndex above.
        pPass->AddLayer(0);
        script->AddPass(pPass);
        manager->SetSceneScript(script);

        QelPtr<XImage> image = Make<XImage>();
        image->SetFormat(kImageFormat_R8G8B8);
        image->SetWidth(8);
        image->SetHeight(8);
        image->Allocate();
        QelPtr<XOglTextureMap> map = Make<XOglTextureMap>();
        map->SetTexture(image);
        QelPtr<XSimpleShader> shader = Make<XSimpleShader>();
        shader->AppendTextureStage(map);
        // Twenty columns 0.1 apart and ten rows 0.2 apart: i = 45 is column 5, row 2, at (-0.5,
        // -0.6). A side of 0.09 is below both steps, so quads do not overlap, and the last one
        // ends at (0.99, 0.89), inside the frustum.
        for (uint32_t i = 0; i < 200; ++i)
            pLayer->GetGroup()->AppendChild(TexturedQuad(shader, -1.0f + 0.1f * static_cast<float>(i % 20),
                                                         -1.0f + 0.2f * static_cast<float>(i / 20), 0.09f));
        bReady = true;
    }

    QelPtr<IXOpenGLRenderManager> manager;
    QelPtr<SceneScript> script;
    bool bReady = false;
};

FrameRig& Rig()
{
    // Built on the first call and kept until the program ends; a failed set-up is not tried again.
    static FrameRig s_rig;
    return s_rig;
}

void BM_RenderFrame(benchmark::State& state)
{
    // This call may build the rig, so it stands ahead of the timed loop.
    if (!Rig().bReady) {
        state.SkipWithError("no render manager");
        return;
    }
    for (auto _ : state) Rig().manager->Render(16);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state)
{
    if (!Rig().bReady) {
        state.SkipWithError("no render manager");
        return;
    }
    // Draws a frame first, so the capture has content even when this benchmark runs alone.
    // Rendering and capturing stay outside the loop, which times the encoding.
    Rig().manager->Render(16);
    XImage* pCaptured = nullptr;
    Rig().manager->CaptureScreen(&pCaptured);
    QelPtr<XImage> capture;
    capture.Attach(pCaptured);
    for (auto _ : state) {
        uint8_t* pBuffer = nullptr;
        uint32_t uSize = 0;
        EncodePngImage(capture, &pBuffer, &uSize);
        // Each iteration frees its own buffer, so the time includes the release.
        std::free(pBuffer);
    }
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace RenderManagerBench

// Grey-map sources of any bytes, as a modder's replacement of a theme's ".spn.pgm" or ".alp.pgm"
// or of a physics shape's ".pob.pgm" reaches the content build. A source the compilers refuse says
// why; one they accept gives a file that the game's edge span array or shape reader reads without
// a report. Seeds: readable maps in corpus/EdgeLayerSourceFuzzer and the shipped sources
// (make-seeds).

#include "Content/EdgeLayerContent.h"
#include "Content/PhysicsShapeContent.h"

#include "Grubs/Physics/AvatarDescriptor.h"
#include "Landscape/EdgeSpanArray.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool g_bReported = false;

bool ReadsBack(std::string bytes, bool (EdgeSpanArray::*pfnRead)(IXStream*))
{
    const auto pEdges = std::make_unique<EdgeSpanArray>(2048, 1024);
    QelPtr<XStaticStream> pStream = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    g_bReported = false;
    return ((*pEdges).*pfnRead)(pStream) && !g_bReported;
}

bool ShapeReadsBack(std::string bytes)
{
    AvatarDescriptor shape;
    QelPtr<XStaticStream> pStream = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    g_bReported = false;
    return XSUCCEEDED(shape.ReadFrom(pStream)) && !g_bReported;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelSetAssertSink([](const QelAssertReport&) { g_bReported = true; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), size);
    std::string bytes, error;
    if (CompileEdgeSpanSource(text, bytes, error))
        QelFuzzRequire(ReadsBack(bytes, &EdgeSpanArray::ReadSpanFile), "an accepted span source reads back");
    else
        QelFuzzRequire(!error.empty(), "a refused span source says why");
    bytes.clear();
    error.clear();
    if (CompileEdgeHeightsSource(text, bytes, error))
        QelFuzzRequire(ReadsBack(bytes, &EdgeSpanArray::ReadHeights), "an accepted heights source reads back");
    else
        QelFuzzRequire(!error.empty(), "a refused heights source says why");
    bytes.clear();
    error.clear();
    g_bReported = false;
    if (CompilePhysicsShapeSource(text, bytes, error))
        QelFuzzRequire(!g_bReported && ShapeReadsBack(bytes), "an accepted shape source compiles quietly and reads back");
    else
        QelFuzzRequire(!error.empty(), "a refused shape source says why");
    return 0;
}

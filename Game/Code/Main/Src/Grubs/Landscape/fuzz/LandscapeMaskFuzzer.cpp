// Landscape masks of any text, read as the generator reads a mask file, resized to the large
// landscape (2048 x 1024) and drawn inside a logical update. Whatever the outline, the drawing
// stays within its knot, control-point, seed and picture arrays (ASan watches the writes), and the
// picture keeps the landscape's size. The seeds are the shipped masks (fuzz/corpus/).

#include "Grubs/Landscape/RandomLandscape.h"

#include "QelScript/Datum.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "app/TaskManager.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t kWidth = 2048;
constexpr uint32_t kHeight = 1024;

// A task manager in its logical pass for the draws, and the one generator.
struct MaskFuzzWorld
{
    MaskFuzzWorld()
    {
        QelFuzzSilenceChecks();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        generator = new RandomLandscape();
    }

    QelPtr<TaskManager> tasks;
    QelPtr<RandomLandscape> generator;
};

MaskFuzzWorld& TheMaskFuzzWorld()
{
    static MaskFuzzWorld s_world;
    return s_world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheMaskFuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    MaskFuzzWorld& world = TheMaskFuzzWorld();
    RandomLandscape& generator = *world.generator;
    world.tasks->SeedLogicalRandom(1234);

    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pTree =
            QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(size), "mask");
        generator.GetMask().Read(pTree);
    }
    QelScript::Datum::ReleasePoolRef();
    generator.GetMask().Resize(kWidth, kHeight);
    generator.SetLandSize(kWidth, kHeight);
    generator.GetMaskWorkspace().Free();
    generator.DrawMask();

    const LandscapePicture& picture = generator.GetMaskWorkspace();
    QelFuzzRequire(picture.GetWidth() == kWidth && picture.GetHeight() == kHeight,
                   "the mask is drawn at the landscape's size");
    QelFuzzRequire(generator.GetNumKnots() <= RandomLandscape::kMaxKnots, "an outline keeps within the knot limit");
    QelFuzzRequire(generator.GetNumControlPoints() <= RandomLandscape::kMaxControlPoints,
                   "the control points keep within their array");
    QelFuzzRequire(generator.GetNumSeeds() < RandomLandscape::kMaxControlPoints, "the fill seeds keep within their array");
    generator.GetMaskWorkspace().Free();
    return 0;
}

// Compiled shape files (".pob") from outside: whatever the reader accepts must give every rotation
// rows inside its span table, place on a landscape at every angle, answer its queries, and write
// back byte for byte; whatever it refuses must leave the empty shape.
// Seeds: written by LLVMFuzzerInitialize (a disc, a ring, a box at scale 2, a shape without solid
// pixels, and a disc cut short).

#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/ShapePlacement.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Swallows assert reports: a malformed input may trip them, and the explicit traps below decide
// what counts as a failure.
void IgnoreShapeFuzzReport(const QelAssertReport&) {}

// Writes the shape to a memory stream and takes the length from the stream's position: a seek by 0
// from the current place reports where writing ended. A failed write gives an empty string, which
// the round-trip check then sees as a size mismatch for any non-empty input.
std::string ShapeFuzzBytes(const AvatarDescriptor& descriptor)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(descriptor.WriteTo(pStream))) return {};
    XStreamMapping mapping{};
    pStream->GetMapping(&mapping);
    uint32_t uEnd = 0;
    pStream->Seek(0, kSeekCurrent, &uEnd);
    return std::string(reinterpret_cast<const char*>(mapping.pData), uEnd);
}

// Asks isSolid about each pixel with coordinates counted from pixel nSize / 2, so a 24-pixel image
// runs from -12 to 11 on both axes.
std::string ShapeFuzzSeed(int32_t nSize, int32_t nScale, const std::function<bool(float, float)>& isSolid)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(nSize) * static_cast<size_t>(nSize));
    for (int32_t y = 0; y < nSize; ++y)
        for (int32_t x = 0; x < nSize; ++x)
            pixels[static_cast<size_t>(y * nSize + x)] = isSolid(static_cast<float>(x - nSize / 2), static_cast<float>(y - nSize / 2)) ? 0xFF000000u : 0u;
    AvatarImage image;
    image.nWidth = nSize;
    image.nHeight = nSize;
    // The image only points at the pixels, so the vector must stay alive through Build.
    image.pPixels = pixels.data();
    AvatarDescriptor descriptor;
    descriptor.Build(image, nScale);
    return ShapeFuzzBytes(descriptor);
}

void WriteShapeSeeds()
{
    const std::string disc = ShapeFuzzSeed(24, 1, [](float x, float y) { return x * x + y * y < 81.0f; });
    QelFuzzWriteSeed("disc", disc);
    QelFuzzWriteSeed("ring", ShapeFuzzSeed(32, 1, [](float x, float y) { return x * x + y * y < 196.0f && x * x + y * y > 49.0f; }));
    // The bounds are strict: x -5 to 5 and y -2 to 4 are solid, 11 x 7 pixels.
    QelFuzzWriteSeed("box", ShapeFuzzSeed(16, 2, [](float x, float y) { return x > -6 && x < 6 && y > -3 && y < 5; }));
    QelFuzzWriteSeed("empty", ShapeFuzzSeed(8, 1, [](float, float) { return false; }));
    QelFuzzWriteSeed("short", disc.substr(0, disc.size() / 2));
}

// A 256 x 128 landscape at half a world unit per pixel, for placing shapes.
struct ShapeFuzzWorld
{
    ShapeFuzzWorld()
    {
        QelSetAssertSink(&IgnoreShapeFuzzReport);
        // At this scale the landscape measures 128 x 64 world units, so {64, 32} in
        // PlaceEverywhere is its centre.
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 256, 128, false, false, false);
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
};

// Every row a rotation names must lie in the table; a failure here is a reader fault.
void CheckRotations(const AvatarDescriptor& descriptor)
{
    const AvatarDescriptor::SpanRow* pBegin = descriptor.GetSpanRows().data();
    const AvatarDescriptor::SpanRow* pEnd = pBegin + descriptor.GetSpanRows().size();
    for (int32_t r = 0; r < AvatarDescriptor::kRotationCount; ++r) {
        // The factor is pi / 180, so r counts whole degrees.
        const AvatarDescriptor::Rotation rotation = descriptor.GetRotation(static_cast<float>(r) * 0.017453292f);
        if (!rotation.pRows) continue;
        if (rotation.nFirstLine < 0 || rotation.nLastLine >= descriptor.GetSize() || rotation.nFirstLine > rotation.nLastLine ||
            rotation.pRows < pBegin || rotation.pRows + (rotation.nLastLine - rotation.nFirstLine) >= pEnd)
            __builtin_trap();
    }
}

// No result is compared here; the calls themselves have to survive whatever shape the reader
// accepted.
void PlaceEverywhere(const BaseLandscape& landscape, const AvatarDescriptor& descriptor)
{
    PhysicsAvatar avatar;
    avatar.m_eShape = kAS_Compiled;
    for (float fAngle : {0.0f, 0.7f, 1.5707964f, 3.1f, 5.0f}) {
        avatar.m_fAngle = fAngle;
        // SetAngle gets a value 0.01 above the one just stored in the field, so it is never called
        // with the angle the avatar already has.
        avatar.SetAngle(fAngle + 0.01f);
        // The last position is far outside: y 1e9 is 2e9 pixels at this scale, just under the
        // int32 limit of about 2.147e9.
        for (const XVector2f& vPos : {XVector2f{64.0f, 32.0f}, XVector2f{1.0f, 63.0f}, XVector2f{-500.0f, 1e9f}}) {
            const ShapePlacement placement(landscape, avatar, descriptor, vPos);
            if (!placement.HasSpans()) continue;
            // Room for three spans, so GetSpans must not report more for a column: the loop below
            // indexes by its count.
            PixelRows spans[3];
            // One column before the first and one after the last are asked for too, so GetSpans
            // also meets columns outside the shape.
            for (int64_t nColumn = placement.GetFirstColumn() - 1; nColumn <= placement.GetLastColumn() + 1; ++nColumn) {
                const uint32_t nCount = placement.GetSpans(nColumn, spans);
                for (uint32_t k = 0; k < nCount; ++k)
                    (void)placement.GetPose().GetNormalAngle(static_cast<float>(nColumn), static_cast<float>(spans[k].nFirst));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (QelFuzzSeedsWanted()) WriteShapeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // Built at the first input and kept for the whole process; the inputs can share it because
    // placing takes the landscape as const.
    static ShapeFuzzWorld* s_pWorld = new ShapeFuzzWorld();
    // Inputs above 16 MiB are skipped, which also keeps the size within the stream's uint32_t.
    if (uSize > (1u << 24)) return 0;
    // The stream works on a copy, so pData stays as it was for the comparison at the end.
    std::vector<uint8_t> input(pData, pData + uSize);
    QelPtr<XStaticStream> pStream = XStaticStream::Create(input.data(), static_cast<uint32_t>(input.size()));

    AvatarDescriptor descriptor;
    if (XFAILED(descriptor.ReadFrom(pStream))) {
        if (descriptor.GetSize() != 0 || descriptor.GetSpanRowCount() != 0 || descriptor.GetRotation(0.0f).pRows) __builtin_trap();
        return 0;
    }
    CheckRotations(descriptor);
    PlaceEverywhere(*s_pWorld->landscape, descriptor);
    // The range reaches one pixel past the shape on each side.
    for (int32_t y = -1; y <= descriptor.GetSize(); ++y)
        for (int32_t x = -1; x <= descriptor.GetSize(); ++x) (void)descriptor.GetNormal(x, y);
    for (float fX : {-300.0f, -64.0f, 0.0f, 13.3f, 127.9f, 1e30f})
        (void)descriptor.QueryDistance({fX, fX * 0.5f});

    // This also demands that trailing bytes are refused: an accepted input with one byte more than
    // the shape needs would come back shorter and trap.
    const std::string written = ShapeFuzzBytes(descriptor);
    if (written.size() != uSize || std::memcmp(written.data(), pData, uSize) != 0) __builtin_trap();
    return 0;
}

/*
 * Turns the text of a grey map into a compiled physics shape. The map is read and its size
 * checked, its values become the alpha of an otherwise black picture, the shape compiler builds
 * from that picture, and the result goes through a memory stream into the caller's bytes.
 */
#include "Content/PhysicsShapeContent.h"

#include "Content/ContentSourceFile.h"
#include "Content/EdgeLayerContent.h"

#include "Grubs/Physics/AvatarDescriptor.h"

#include "XBase/XMemStorage.h"

#include <cstdint>

bool CompilePhysicsShapeSource(std::string_view text, std::string& bytes, std::string& error)
{
    GreyMap map;
    if (!ReadGreyMap(text, map, error)) return false;
    if (map.width != map.height || map.width > AvatarDescriptor::kMaxSize) {
        error = "a shape's picture is square and at most 256 pixels wide";
        return false;
    }
    std::vector<uint32_t> pixels(map.values.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Adding half of maxValue before dividing rounds to the nearest alpha. With a largest
        // value of 15, a 7 gives (1785 + 7) / 15 = 119, and 15 gives the full 255.
        const uint32_t uAlpha = (uint32_t{map.values[i]} * 255u + map.maxValue / 2) / map.maxValue;
        pixels[i] = uAlpha << 24;
    }
    const AvatarImage image{AvatarImage::kFormat_A8R8G8B8, map.width, map.height, pixels.data()};
    AvatarDescriptor shape;
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(shape.Build(image, 1)) || XFAILED(shape.WriteTo(pStream))) {
        error = "the shape compiler refused the picture";
        return false;
    }
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    bytes.assign(reinterpret_cast<const char*>(mapping.pData), static_cast<size_t>(stats.nSize));
    return true;
}

bool ProducePhysicsShape(const std::string& source, const std::string& folder, std::string& error,
                         std::vector<std::string>&)
{
    return ProduceCompiledSource(source, folder, error, CompilePhysicsShapeSource);
}

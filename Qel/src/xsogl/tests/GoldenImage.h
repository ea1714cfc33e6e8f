#pragma once
// Golden images of the renderer's tests: plain-text PPM ("P3") files beside this header, in
// golden/. A frame matches when every channel of every pixel lies within 2 of the golden, except
// for at most 0.5 % of the pixels. A mismatch writes the frame and a difference image (white where
// a pixel is beyond the tolerance) into golden-out/ of the working folder (the build tree under
// ctest), each also as a PNG for viewing. With QEL_UPDATE_GOLDEN=1 the frame becomes the golden
// instead.

#include "xsogl/WritePNG.h"

#include "XS/XImage.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace OglTest {

// Rows from the top, three bytes per pixel.
struct RgbImage
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<uint8_t> pixels;
};

inline std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(QEL_GOLDEN_DIR) / (name + ".ppm");
}

inline bool WritePpm(const std::filesystem::path& path, const RgbImage& image)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path);
    file << "P3\n" << image.uWidth << ' ' << image.uHeight << "\n255\n";
    for (size_t i = 0; i < image.pixels.size(); ++i)
        file << static_cast<int>(image.pixels[i]) << ((i % 3 == 2) ? '\n' : ' ');
    return static_cast<bool>(file);
}

inline bool ReadPpm(const std::filesystem::path& path, RgbImage* pImage)
{
    std::ifstream file(path);
    std::string magic;
    int nMax = 0;
    if (!(file >> magic >> pImage->uWidth >> pImage->uHeight >> nMax) || magic != "P3" || nMax != 255) return false;
    pImage->pixels.resize(size_t{pImage->uWidth} * pImage->uHeight * 3);
    for (uint8_t& channel : pImage->pixels) {
        int nValue = 0;
        if (!(file >> nValue) || nValue < 0 || nValue > 255) return false;
        channel = static_cast<uint8_t>(nValue);
    }
    return true;
}

// The image as a PNG file beside its PPM (rows from the bottom in the image, from the top here).
inline void WritePngArtefact(const std::filesystem::path& path, const RgbImage& image)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_R8G8B8);
    pImage->SetWidth(static_cast<uint16_t>(image.uWidth));
    pImage->SetHeight(static_cast<uint16_t>(image.uHeight));
    if (XFAILED(pImage->Allocate())) return;
    uint32_t nStrides = 0;
    const uint32_t uStride = pImage->GetStrides(&nStrides)[0];
    uint8_t* pRows = pImage->GetWritableData();
    const size_t nRow = size_t{image.uWidth} * 3;
    for (uint32_t y = 0; y < image.uHeight; ++y)
        std::memcpy(pRows + size_t{image.uHeight - 1 - y} * uStride, image.pixels.data() + y * nRow, nRow);
    uint8_t* pPng = nullptr;
    uint32_t uSize = 0;
    if (XFAILED(EncodePngImage(pImage, &pPng, &uSize))) return;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pPng), uSize);
    std::free(pPng);
}

// Empty when the frame matches its golden; otherwise what went wrong.
inline std::string CompareWithGolden(const std::string& name, const RgbImage& frame)
{
    const std::filesystem::path goldenPath = GoldenPath(name);
    const char* pszUpdate = std::getenv("QEL_UPDATE_GOLDEN");
    if (pszUpdate && std::string(pszUpdate) == "1") return WritePpm(goldenPath, frame) ? "" : "cannot write the golden";
    RgbImage golden;
    if (!ReadPpm(goldenPath, &golden)) return "no readable golden " + goldenPath.string();
    if (golden.uWidth != frame.uWidth || golden.uHeight != frame.uHeight) return "the golden's size differs";
    RgbImage diff = frame;
    size_t nBeyond = 0;
    for (size_t p = 0; p < frame.pixels.size(); p += 3) {
        bool bBeyond = false;
        for (size_t c = 0; c < 3; ++c) bBeyond |= std::abs(int{frame.pixels[p + c]} - int{golden.pixels[p + c]}) > 2;
        nBeyond += bBeyond;
        for (size_t c = 0; c < 3; ++c) diff.pixels[p + c] = bBeyond ? 255 : 0;
    }
    const size_t nPixels = frame.pixels.size() / 3;
    if (nBeyond * 1000 <= nPixels * 5) return "";
    const std::filesystem::path out = std::filesystem::current_path() / "golden-out";
    WritePpm(out / (name + ".actual.ppm"), frame);
    WritePpm(out / (name + ".diff.ppm"), diff);
    WritePngArtefact(out / (name + ".actual.png"), frame);
    WritePngArtefact(out / (name + ".diff.png"), diff);
    std::ostringstream text;
    text << nBeyond << " of " << nPixels << " pixels differ; see " << out.string();
    return text.str();
}

}  // namespace OglTest

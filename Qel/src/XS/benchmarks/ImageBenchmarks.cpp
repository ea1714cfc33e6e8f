// Speed of the image operations: rescaling a 512 x 512 A8R8G8B8 level to 256 x 256 with
// Lanczos3, a full mip chain of a 1024 x 1024 A8R8G8B8 image, converting a 512 x 512 A8R8G8B8
// image to R8G8B8 and to the tiled NgcRGBA8, and reading a 1024 x 1024 run-length 32-bit TGA file
// from memory.

#include "SceneBenchmarkSupport.h"

#include "XS/ImageFormatConverter.h"
#include "XS/ImageRescaler.h"
#include "XS/XCalculateMipMapsAction.h"
#include "XS/XImage.h"
#include "XS/XTgaLoader.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A laid-out image whose bytes count up in steps of 7 (wrapping), alpha included.
QelPtr<XImage> MakeBenchImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight)
{
    EnsureSceneBenchmarkEngine();
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(CLSID_XImage));
    QelPtr<XImage> image(static_cast<XImage*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->Allocate();
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    uint8_t* pData = image->GetWritableData();
    for (uint32_t n = 0; n < nBytes; ++n) pData[n] = static_cast<uint8_t>(n * 7);
    return image;
}

void BM_ScaleImageRGBA8(benchmark::State& state)
{
    std::vector<uint8_t> source(512 * 512 * 4);
    for (size_t n = 0; n < source.size(); ++n) source[n] = static_cast<uint8_t>(n * 7);
    std::vector<uint8_t> dest(256 * 256 * 4);
    for (auto _ : state) {
        QelScaleImage(kImageFormat_A8R8G8B8, source.data(), 512 * 4, 512, 512, dest.data(), 256, 256, 256 * 4,
                      kAlphaClassBlended);
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_ScaleImageRGBA8)->Unit(benchmark::kMillisecond);

void BM_MipChain(benchmark::State& state)
{
    QelPtr<XImage> image = MakeBenchImage(kImageFormat_A8R8G8B8, 1024, 1024);
    for (auto _ : state) {
        XCalculateMipMapsAction::BuildChain(image, true);
        benchmark::DoNotOptimize(image->GetMipLevels());
    }
}
BENCHMARK(BM_MipChain)->Unit(benchmark::kMillisecond);

// Argument 0: R8G8B8; 1: NgcRGBA8.
void BM_ConvertImageFormat(benchmark::State& state)
{
    const ImageFormat eTarget = state.range(0) == 0 ? kImageFormat_R8G8B8 : kImageFormat_NgcRGBA8;
    const QelPtr<XImage> source = MakeBenchImage(kImageFormat_A8R8G8B8, 512, 512);
    for (auto _ : state) {
        state.PauseTiming();
        QelPtr<XContainer> copy(source->Clone());
        auto* pImage = static_cast<XImage*>(static_cast<XContainer*>(copy));
        state.ResumeTiming();
        ConvertImageFormat(pImage, eTarget);
        benchmark::DoNotOptimize(pImage->GetFormat());
        state.PauseTiming();
        copy = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConvertImageFormat)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1024 x 1024 32-bit pixels in run-length packets: runs of 16 equal pixels alternating with raw
// packets of 16.
std::vector<uint8_t> BenchTgaFile()
{
    std::vector<uint8_t> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 32, 8};
    for (uint32_t nPacket = 0; nPacket < 1024 * 1024 / 16; ++nPacket) {
        if (nPacket % 2 == 0) {
            bytes.push_back(0x80 | 15);
            bytes.insert(bytes.end(), {static_cast<uint8_t>(nPacket), 20, 30, 255});
        } else {
            bytes.push_back(15);
            for (uint32_t k = 0; k < 16; ++k) bytes.insert(bytes.end(), {static_cast<uint8_t>(k), 40, 50, 128});
        }
    }
    bytes.insert(bytes.end(), 8, 0);
    for (const char c : std::string("TRUEVISION-XFILE.")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    return bytes;
}

void BM_TgaRead(benchmark::State& state)
{
    EnsureSceneBenchmarkEngine();
    const std::vector<uint8_t> file = BenchTgaFile();
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(file.data(), static_cast<uint32_t>(file.size()));
    for (auto _ : state) {
        stream->Seek(0, kSeekSet, nullptr);
        TgaReadState read;
        benchmark::DoNotOptimize(ReadTga(stream, read));
    }
}
BENCHMARK(BM_TgaRead)->Unit(benchmark::kMillisecond);

}  // namespace

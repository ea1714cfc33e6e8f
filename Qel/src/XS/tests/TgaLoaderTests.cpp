/*
 * Builds small TGA files in memory and checks what the loader makes of them: pixel order,
 * run-length packets, palettes, failure messages and opaque detection. A test sets the fields of a
 * TgaFile, Bytes() writes them out, and StreamOf wraps the result in a stream. From there
 * ReadTgaBytes stops at the decoded TgaImage and keeps the reason for a failure in a TgaReadState,
 * while LoadTga goes through an XTgaLoader to a finished XImage and gives back an HRESULT.
 * Expected image bytes have the bottom row first and red before blue, where the file has blue
 * first.
 */
#include "ImageActionTestSupport.h"

#include "XS/XPalette.h"
#include "XS/XTgaLoader.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The defaults describe an uncompressed 2 x 2 image of 24 bits without a colour map, but with no
// pixel data: a test that wants the file to load must supply 12 bytes. Nothing is checked for
// consistency, so malformed files can be described too.
struct TgaFile
{
    // 1 is colour-mapped, 2 true colour and 3 grey; 10 and 11 are the run-length forms of 2 and 3.
    uint8_t imageType = 2;
    uint8_t colorMapType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t width = 2;
    uint16_t height = 2;
    uint8_t pixelDepth = 24;
    // Bit 4 (0x10) means right to left and bit 5 (0x20) top to bottom; 0 puts the first pixel at
    // the bottom left.
    uint8_t descriptor = 0;
    // Its length is written as one byte, so at most 255 bytes. Tests also use it as padding for
    // short files without a footer.
    std::vector<uint8_t> id;
    std::vector<uint8_t> colorMap;
    std::vector<uint8_t> data;
    bool bFooter = true;

    // Header, ID, colour map, data, and the TGA 2.0 footer when asked for (a file without one
    // needs 26 bytes for the footer check to seek back over).
    std::vector<uint8_t> Bytes() const
    {
        // The fixed 18-byte header. Sixteen-bit fields go low byte first, so a width of 100
        // becomes 100, 0. The four literal zeros are the image origin.
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(id.size()),
                                      colorMapType,
                                      imageType,
                                      static_cast<uint8_t>(colorMapFirst),
                                      static_cast<uint8_t>(colorMapFirst >> 8),
                                      static_cast<uint8_t>(colorMapLength),
                                      static_cast<uint8_t>(colorMapLength >> 8),
                                      colorMapEntrySize,
                                      0,
                                      0,
                                      0,
                                      0,
                                      static_cast<uint8_t>(width),
                                      static_cast<uint8_t>(width >> 8),
                                      static_cast<uint8_t>(height),
                                      static_cast<uint8_t>(height >> 8),
                                      pixelDepth,
                                      descriptor};
        // The header holds lengths but no offsets to these blocks, so a reader finds the pixels by
        // skipping the ID and the map in this order.
        bytes.insert(bytes.end(), id.begin(), id.end());
        bytes.insert(bytes.end(), colorMap.begin(), colorMap.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        if (bFooter) {
            // 8 zero bytes, the 16-character signature, the dot and the zero pushed below make 26
            // bytes. The zeros need the counted constructor, because a literal would end at its
            // first zero.
            const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE" + ".";
            bytes.insert(bytes.end(), footer.begin(), footer.end());
            bytes.push_back(0);
        }
        return bytes;
    }
};

// The loader as the request handler makes it, by class id.
QelPtr<XTgaLoader> NewTgaLoader()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XTgaLoader));
    IXImageReader* pReader = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXImageReader, reinterpret_cast<void**>(&pReader))))
        return nullptr;
    // The class id fixes the concrete type, which makes the downcast valid. The reference
    // QueryInterface added is given back once loader holds the object.
    QelPtr<XTgaLoader> loader(static_cast<XTgaLoader*>(pReader));
    pReader->Release();
    return loader;
}

QelPtr<XMemoryStream> StreamOf(const std::vector<uint8_t>& bytes)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return stream;
}

// Goes below the loader so that a test can read the message in state and the raw record; null
// means the read failed.
std::unique_ptr<TgaImage> ReadTgaBytes(const std::vector<uint8_t>& bytes, TgaReadState& state)
{
    QelPtr<XMemoryStream> stream = StreamOf(bytes);
    return ReadTga(stream, state);
}

// Makes a new loader for each call, so a setting such as opaque detection does not carry over from
// another load.
HRESULT LoadTga(const std::vector<uint8_t>& bytes, XImage* pImage)
{
    QelPtr<XTgaLoader> loader = NewTgaLoader();
    QelPtr<XMemoryStream> stream = StreamOf(bytes);
    return loader->Read(stream, pImage);
}

TEST(TgaLoader, TrueColourRowsFollowTheOrientationBits)
{
    // File rows: (1, 2, 3) (4, 5, 6) then (7, 8, 9) (10, 11, 12), each pixel B, G, R.
    TgaFile file;
    file.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QelPtr<XImage> image = New<XImage>();
    ASSERT_EQ(LoadTga(file.Bytes(), image), S_OK);
    EXPECT_EQ(image->GetFormat(), kImageFormat_R8G8B8);
    EXPECT_EQ(image->GetWidth(), 2);
    // The class sits one bit up in the flags, so class 1 reads as 2. A 24-bit image gets it here
    // although it has no alpha, because opaque detection was not asked for.
    EXPECT_EQ(image->GetImageFlags(), 2) << "alpha class 1";
    EXPECT_EQ(ImageBytes(image), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    // Top to bottom: the first file row is the top row; right to left: each row reversed.
    const struct
    {
        // With 0x20 the file row 1 to 6 is the top one and comes last in memory. With 0x10 the
        // pixels of a row swap places, 6, 5, 4 before 3, 2, 1, but the channels inside a pixel do
        // not.
        uint8_t descriptor;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0x20, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {0x10, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}},
    };
    for (const auto& c : cases) {
        file.descriptor = c.descriptor;
        QelPtr<XImage> flipped = New<XImage>();
        ASSERT_EQ(LoadTga(file.Bytes(), flipped), S_OK);
        EXPECT_EQ(ImageBytes(flipped), c.expected) << int{c.descriptor};
    }

    // 32 bits: B, G, R, A to R, G, B, A, without the footer.
    TgaFile alpha;
    alpha.pixelDepth = 32;
    alpha.width = 1;
    alpha.height = 1;
    alpha.bFooter = false;
    // 18 header bytes, 8 of ID and 4 of pixels make 30, enough for the 26-byte seek; without the
    // ID the file would have 22.
    alpha.id.assign(8, 'i');
    alpha.data = {10, 20, 30, 40};
    QelPtr<XImage> rgba = New<XImage>();
    ASSERT_EQ(LoadTga(alpha.Bytes(), rgba), S_OK);
    EXPECT_EQ(rgba->GetFormat(), kImageFormat_A8R8G8B8);
    EXPECT_EQ(ImageBytes(rgba), (std::vector<uint8_t>{30, 20, 10, 40}));
}

TEST(TgaLoader, RunLengthPacketsCrossRows)
{
    // Grey 2 x 2: a run of three 7s fills row 0 and leaves one for row 1, then a raw 9.
    TgaFile file;
    file.imageType = 11;
    file.pixelDepth = 8;
    // The top bit of a packet header marks a run and the low seven bits hold the count less one:
    // 0x82 repeats the next pixel three times, 0x00 is followed by one raw pixel.
    file.data = {0x82, 7, 0x00, 9};
    QelPtr<XImage> image = New<XImage>();
    ASSERT_EQ(LoadTga(file.Bytes(), image), S_OK);
    EXPECT_EQ(image->GetFormat(), kImageFormat_A8);
    EXPECT_EQ(ImageBytes(image), (std::vector<uint8_t>{7, 7, 7, 9}));

    // 24-bit: one raw packet of three pixels and a run of one.
    TgaFile colour;
    colour.imageType = 10;
    // Here the raw packet crosses the row boundary, its third pixel opening row 1. 0x80 is the
    // shortest run, 0 + 1 pixels, and repeats three bytes, not one.
    colour.data = {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x80, 10, 11, 12};
    QelPtr<XImage> rgb = New<XImage>();
    ASSERT_EQ(LoadTga(colour.Bytes(), rgb), S_OK);
    EXPECT_EQ(ImageBytes(rgb), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    // Truncated: the last row ends short and the file fails.
    file.data = {0x82, 7};
    file.bFooter = false;
    // 18 + 10 + 2 bytes end the file at 30, the position in the expected message. The run leaves
    // the last pixel of row 1 without a packet.
    file.id.assign(10, 'i');
    TgaReadState state;
    EXPECT_EQ(ReadTgaBytes(file.Bytes(), state), nullptr);
    EXPECT_EQ(std::string(state.szMessage), "TGA: error reading (ftell == 30, width=2)");
}

TEST(TgaLoader, ColourMapsBecomeZeroedPalettesOf256Entries)
{
    // First index 2, length 3: entries 0 and 1 are zero, 2 to 4 from the file, red first.
    TgaFile file;
    file.imageType = 1;
    file.colorMapType = 1;
    file.colorMapFirst = 2;
    file.colorMapLength = 3;
    file.colorMapEntrySize = 24;
    file.colorMap = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    file.pixelDepth = 8;
    // Index 200 lies beyond the map's five entries; the read accepts it and the image keeps it
    // unchanged.
    file.data = {2, 3, 4, 200};
    TgaReadState state;
    const std::unique_ptr<TgaImage> record = ReadTgaBytes(file.Bytes(), state);
    ASSERT_NE(record, nullptr) << state.szMessage;
    // First index plus length, 2 + 3: the record also stores the entries below the first index.
    EXPECT_EQ(record->cmapEntries, 5);
    EXPECT_EQ(record->cmap, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7}));

    QelPtr<XImage> image = New<XImage>();
    ASSERT_EQ(LoadTga(file.Bytes(), image), S_OK);
    EXPECT_EQ(image->GetFormat(), kImageFormat_P8);
    EXPECT_EQ(ImageBytes(image), (std::vector<uint8_t>{2, 3, 4, 200}));
    XPalette* pPalette = image->GetPalette();
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(pPalette->GetIndexSize(), 8);
    uint32_t nBytes = 0;
    const uint8_t* pEntries = pPalette->GetData(&nBytes);
    // 256 entries of 4 bytes, however few the file supplies.
    ASSERT_EQ(nBytes, 1024u);
    // Entry 2 starts at byte 2 * 4 = 8. A 24-bit map has no alpha, so 255 is filled in, whereas an
    // entry the file does not supply stays zero in its alpha too.
    EXPECT_EQ(std::vector<uint8_t>(pEntries + 8, pEntries + 12), (std::vector<uint8_t>{3, 2, 1, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pEntries + 200 * 4, pEntries + 201 * 4), (std::vector<uint8_t>{0, 0, 0, 0}))
        << "an index past the map is zero, not stale memory";

    // More than 256 entries: reported, 256 copied.
    file.colorMapFirst = 255;
    file.colorMapLength = 2;
    file.colorMapEntrySize = 32;
    file.colorMap = {1, 2, 3, 4, 5, 6, 7, 8};
    QelPtr<XImage> big = New<XImage>();
    // Has to exist before the load so that it catches the report; the load itself still succeeds.
    QelAssertCapture capture;
    ASSERT_EQ(LoadTga(file.Bytes(), big), S_OK);
    EXPECT_TRUE(capture.Saw("(uColorCount >= (uint)pImg->cmapEntries) && \"Image palette / Qel palette size mismatch: "
                            "imminent memory trousering\""));
    pEntries = big->GetPalette()->GetData(&nBytes);
    EXPECT_EQ(std::vector<uint8_t>(pEntries + 255 * 4, pEntries + 256 * 4), (std::vector<uint8_t>{3, 2, 1, 4}));
}

TEST(TgaLoader, FilesItCannotReadFailWithTheirReason)
{
    // Only the header is good: there is no pixel data, so the cases below rely on their header
    // check coming before any pixel is read.
    TgaFile good;
    TgaFile sixteen = good;
    sixteen.pixelDepth = 16;
    sixteen.data.assign(8, 0);
    TgaFile badType = good;
    badType.imageType = 5;
    TgaFile zero = good;
    zero.width = 0;
    TgaFile huge = good;
    // The largest values the header can hold. At 4 bytes a pixel they ask for 17179344900 bytes,
    // more than 32 bits can count.
    huge.width = 65535;
    huge.height = 65535;
    huge.pixelDepth = 32;
    TgaFile tooLong = good;
    // 100 x 100 x 3 is 30000 bytes, against a file of 18 + 26 = 44.
    tooLong.width = 100;
    tooLong.height = 100;
    TgaFile rleTooLong = tooLong;
    // Packing cannot explain the size either: at 128 pixels a packet, 10000 pixels still take 79
    // packets of 4 bytes, or 316.
    rleTooLong.imageType = 10;
    TgaFile greyMap = good;
    greyMap.imageType = 3;
    greyMap.pixelDepth = 8;
    greyMap.colorMapType = 1;
    TgaFile noMap = good;
    noMap.imageType = 1;
    noMap.pixelDepth = 8;
    noMap.colorMapType = 1;
    TgaFile wideMap = noMap;
    wideMap.colorMapLength = 1;
    wideMap.colorMapEntrySize = 16;
    const struct
    {
        std::vector<uint8_t> bytes;
        // Compared exactly, as some messages end in a newline and others do not.
        std::string message;
    } cases[] = {
        {{1, 2, 3}, "TGA: Cannot read footer from \"TGA image\""},
        {sixteen.Bytes(), "TGA: channel sizes other than 8 bits are unimplemented"},
        {badType.Bytes(), "TGA: unrecognized image type 5\n"},
        {zero.Bytes(), "TGA: width, height, or bpp is zero in \"TGA image\""},
        {huge.Bytes(), "TGA: width or height above 8192 in \"TGA image\""},
        {tooLong.Bytes(), "TGA: pixel data larger than the file in \"TGA image\""},
        {rleTooLong.Bytes(), "TGA: pixel data larger than the file in \"TGA image\""},
        {greyMap.Bytes(), "TGA: non-indexed image has invalid color map type 1\n"},
        {noMap.Bytes(), "TGA: invalid color map length 0"},
        {wideMap.Bytes(), "TGA: channel sizes other than 8 bits are unimplemented"},
    };
    for (const auto& c : cases) {
        // A new state for each case, so that a message left by an earlier failure cannot pass for
        // this one.
        TgaReadState state;
        EXPECT_EQ(ReadTgaBytes(c.bytes, state), nullptr) << c.message;
        EXPECT_EQ(std::string(state.szMessage), c.message);
    }
    // A larger maximum is the caller's to give.
    TgaReadState roomy;
    // Above 65535, so the dimension check lets the file through and the size check has to reject
    // it.
    roomy.nMaxDimension = 70000;
    EXPECT_EQ(ReadTgaBytes(huge.Bytes(), roomy), nullptr);
    EXPECT_EQ(std::string(roomy.szMessage), "TGA: pixel data larger than the file in \"TGA image\"");

    // The 16-bit file logs its depth first when asked to talk.
    TgaReadState talkative;
    talkative.nVerbosity = 1;
    testing::internal::CaptureStderr();
    ReadTgaBytes(sixteen.Bytes(), talkative);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("TGA: 16 bit color image\nTGA: channel sizes other than 8 bits are unimplemented\n"),
              std::string::npos)
        << log;

    // The loader reports and leaves the image untouched; silent at verbosity 0.
    QelPtr<XImage> image = New<XImage>();
    // A marker value: it must survive the failed load.
    image->SetWidth(7);
    QelAssertCapture capture;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadTga({1, 2, 3}, image), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(capture.Saw("pImg != 0"));
    EXPECT_EQ(image->GetWidth(), 7);
    EXPECT_TRUE(ImageBytes(image).empty());
}

TEST(TgaLoader, OpaqueDetectionAndReadAndRelease)
{
    TgaFile file;
    file.pixelDepth = 32;
    file.width = 2;
    file.height = 1;
    file.data = {1, 2, 3, 255, 4, 5, 6, 255};
    // Kept for both reads below, because opaque detection is a setting of the loader object.
    QelPtr<XTgaLoader> loader = NewTgaLoader();
    loader->SetOpaqueDetection(true);
    QelPtr<XImage> opaque = New<XImage>();
    QelPtr<XMemoryStream> stream = StreamOf(file.Bytes());
    IXStream* pStream = stream;
    // ReadAndRelease gives up the reference behind pStream and nulls the pointer. This extra
    // reference is the one it consumes, leaving the smart pointer's own intact.
    pStream->AddRef();
    EXPECT_EQ(loader->ReadAndRelease(&pStream, opaque), S_OK);
    EXPECT_EQ(pStream, nullptr);
    // Both alphas are 255, so the alpha channel is dropped and a pixel shrinks from 4 bytes to 3.
    EXPECT_EQ(opaque->GetFormat(), kImageFormat_R8G8B8);
    EXPECT_EQ(opaque->GetImageFlags(), 0);
    EXPECT_EQ(ImageBytes(opaque), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

    // The second pixel's alpha. With 255 and 0 present and nothing between, the image keeps its
    // alpha channel and is classed as cut-out.
    file.data[7] = 0;
    QelPtr<XImage> cutOut = New<XImage>();
    QelPtr<XMemoryStream> second = StreamOf(file.Bytes());
    EXPECT_EQ(loader->Read(second, cutOut), S_OK);
    EXPECT_EQ(cutOut->GetFormat(), kImageFormat_A8R8G8B8);
    EXPECT_EQ(cutOut->GetAlphaClass(), kAlphaClassCutOut);
}

}  // namespace

/*
 * Tests block buffering over a stream, and the loading of object files that builds on it. The
 * first half puts a buffer over a memory stream and checks positions, block reads and reported
 * misuse, with CountingStream showing how often the inner stream is touched. The second half
 * registers FakeBinaryReader under the class id of the binary reader, so that the loader creates
 * it in the usual way. What the loader passes to it lands in one static record, which the fixture
 * resets around each test and the tests inspect afterwards.
 */
#include "XBase/IXObjectInputStream.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XMemStorage.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelTest;

// Bytes i % 251, so that every offset of a long stream holds a known value.
std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    // 251 does not divide the 64 KB block size: offset 0x10000 holds 65536 % 251 = 25, not 0. A
    // block delivered twice or from the wrong place therefore differs from the expected bytes.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// A memory stream that counts the reads and seeks it is asked for.
class CountingStream : public MemoryStream
{
public:
    using MemoryStream::MemoryStream;

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override
    {
        ++reads;
        return MemoryStream::Read(pDest, nBytes, pnRead);
    }
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override
    {
        // A seek by zero from the current position just asks where the stream is, so it does not
        // count as a move.
        if (nPosition != 0 || nMode != kSeekCurrent) ++moves;
        return MemoryStream::Seek(nPosition, nMode, pnOldPosition);
    }

    int reads = 0;
    int moves = 0;
};

// Call this once for each buffer: giving a stream to a buffer that already has one is reported as
// misuse, as a later test shows.
QelPtr<XBufferedStream> BufferOver(IXStream* pInner)
{
    QelPtr<XBufferedStream> buffered = XBufferedStream::Create();
    buffered->SetStream(pInner);
    return buffered;
}

TEST(XBufferedStream, ReadsAcrossABlockBoundaryFromTwoAlignedBlocks)
{
    const std::string bytes = Pattern(0x20000);
    QelPtr<CountingStream> inner(new CountingStream(bytes));
    QelPtr<XBufferedStream> buffered = BufferOver(inner);

    // Position 65526 leaves 10 bytes in the first block, so the other 90 of the 100 come from the
    // second. That makes exactly two inner reads.
    ASSERT_EQ(buffered->Seek(0x10000 - 10, kSeekSet, nullptr), S_OK);
    std::string out(100, '\0');
    uint32_t n = 0;
    ASSERT_EQ(buffered->Read(out.data(), 100, &n), S_OK);
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(out, bytes.substr(0x10000 - 10, 100));
    EXPECT_EQ(inner->reads, 2);
    EXPECT_EQ(inner->moves, 0) << "the second block follows the first: no seek";

    // 65736 lies inside the second block, 65536 to 131071, so neither the seek nor the read needs
    // the inner stream to deliver more data.
    ASSERT_EQ(buffered->Seek(0x10000 + 200, kSeekSet, nullptr), S_OK);
    ASSERT_EQ(buffered->Read(out.data(), 10, &n), S_OK);
    EXPECT_EQ(inner->reads, 2) << "still in the buffered block";
}

TEST(XBufferedStream, ReadingAtTheEndDeliversNothingAndSucceeds)
{
    QelPtr<MemoryStream> inner(new MemoryStream("short"));
    QelPtr<XBufferedStream> buffered = BufferOver(inner);
    char out[16];
    uint32_t n = 0;
    // 16 bytes are asked for and 5 exist. A short read still succeeds, so callers must look at the
    // count, not the result, to find the end.
    ASSERT_EQ(buffered->Read(out, sizeof(out), &n), S_OK);
    EXPECT_EQ(std::string(out, n), "short");
    EXPECT_EQ(buffered->Read(out, sizeof(out), &n), S_OK);
    EXPECT_EQ(n, 0u);
    // The end is at 5, so -2 leads to position 3. Seeking back after the end was reached makes
    // data available again.
    ASSERT_EQ(buffered->Seek(-2, kSeekEnd, nullptr), S_OK);
    EXPECT_EQ(buffered->Read(out, sizeof(out), &n), S_OK);
    EXPECT_EQ(std::string(out, n), "rt");
}

TEST(XBufferedStream, AWriteLandsAtTheBufferedPosition)
{
    QelPtr<MemoryStream> inner(new MemoryStream(Pattern(100)));
    QelPtr<XBufferedStream> buffered = BufferOver(inner);
    char out[4];
    ASSERT_EQ(buffered->Read(out, 4, nullptr), S_OK);  // leaves the inner stream at 100

    uint32_t written = 0;
    // The caller has read 4 bytes, but the inner stream stands at 100. A write at the inner
    // position would make the stream 104 bytes long, which the size check below rules out.
    ASSERT_EQ(buffered->Write("WXYZ", 4, &written), S_OK);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(inner->Bytes().substr(4, 4), "WXYZ");
    EXPECT_EQ(inner->Bytes().size(), 100u);

    // Reading from 2 takes two old bytes and two new ones. A block kept from before the write
    // would give 4 and 5 in place of W and X.
    ASSERT_EQ(buffered->Seek(2, kSeekSet, nullptr), S_OK);
    ASSERT_EQ(buffered->Read(out, 4, nullptr), S_OK);
    EXPECT_EQ(std::string(out, 4), std::string("\x02\x03WX")) << "the block was fetched again";
}

TEST(XBufferedStream, MisuseIsReported)
{
    QelAssertCapture capture;
    QelPtr<MemoryStream> inner(new MemoryStream("abc"));
    QelPtr<XBufferedStream> buffered = BufferOver(inner);
    uint32_t old = 0;
    ASSERT_EQ(buffered->Seek(1, kSeekSet, nullptr), S_OK);
    // The refused seek still reports the old position, 1, through its last argument.
    EXPECT_EQ(buffered->Seek(0, 3, &old), E_INVALIDARG);
    EXPECT_EQ(old, 1u);
    EXPECT_TRUE(capture.Saw("Internal error"));

    buffered->SetBufferSize(3);
    EXPECT_TRUE(capture.Saw("bPowerOfTwo && \"XBufferedStream buffer sizes are powers of two\""));
    char c;
    // The first read brings the buffer into being, and from then on its size is fixed. 16 is a
    // power of two, so the report that follows is about the existing buffer and not about the
    // size.
    ASSERT_EQ(buffered->Read(&c, 1, nullptr), S_OK);
    buffered->SetBufferSize(16);
    EXPECT_TRUE(capture.Saw("m_pBuffer == 0"));
    buffered->SetStream(inner);
    EXPECT_TRUE(capture.Saw("m_pOutput == 0"));
    for (const auto& entry : capture.Entries()) EXPECT_EQ(entry.file, "XBufferedStream");
}

// ---- Object files -------------------------------------------------------------------------------

// Stands in for the binary archive reader: it keeps the stream it is given and "reads" the archive
// by taking every byte of it.
class FakeBinaryReader : public QelObject<IXObjectInputStream, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeBinaryReader)
        QEL_INTERFACE_ENTRY(IXObjectInputStream)
    QEL_END_INTERFACE_MAP()

    static XBase::TypeDescription c_info;
    // The registry is given the address of this record, so it has to outlive the tests that
    // register it.
    static QelClass c_class;
    QelClass* GetClass() override { return &c_class; }

    HRESULT SetStream(IXStream* pStream) override
    {
        // The record keeps the stream after the loader has returned, which lets a test check which
        // stream was passed.
        Last().stream = pStream;
        return S_OK;
    }
    HRESULT SetObjectCallback(QelObjectReadCallback pfn) override
    {
        Last().callback = pfn;
        return S_OK;
    }
    HRESULT ReadObject(IXSerializable** ppObj, const char*, uintptr_t) override
    {
        // SetStream must have come first. The content is taken before the result is returned, so a
        // test that sets a failure can still check what was read.
        Last().content = ReadAll(Last().stream);
        *ppObj = nullptr;
        return Last().result;
    }

    // The loader needs just the three methods above. The other calls that return an HRESULT fail,
    // so an unexpected use of one shows up as an error.
    HRESULT BeginAttributes(const char*, uintptr_t) override { return E_NOTIMPL; }
    HRESULT EndAttributes(uintptr_t) override { return E_NOTIMPL; }
    HRESULT ReadString(XString*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadFloat64(double*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadFloat32(float*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint64(uint64_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt64(int64_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint32(uint32_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt32(int32_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint16(uint16_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt16(int16_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint8(uint8_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt8(int8_t*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadBool(bool*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadObjectAs(void**, const GUID&, const char*) override { return E_NOTIMPL; }
    HRESULT ReadObjectArray(IXSerializable**, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT AddFixup(void*, XObjectFixupFn, int32_t) override { return E_NOTIMPL; }
    HRESULT ReadGuid(GUID*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadGuidArray(GUID*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadStringArray(XString*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadFloat64Array(double*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadFloat32Array(float*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint64Array(uint64_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt64Array(int64_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint32Array(uint32_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt32Array(int32_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint16Array(uint16_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt16Array(int16_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadUint8Array(uint8_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadInt8Array(int8_t*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadBoolArray(bool*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadEnum(uint32_t*, const char* const*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadEnumArray(uint32_t*, uint32_t, const char* const*, const char*) override { return E_NOTIMPL; }
    HRESULT ReadBytes(void*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ExpectTag(const void*, uint32_t, const char*) override { return E_NOTIMPL; }
    HRESULT ReadCount(uint32_t*, const char*) override { return E_NOTIMPL; }
    HRESULT SetObjectListener(IXObjectListener*) override { return E_NOTIMPL; }
    HRESULT SetTypeResolver(IXTypeResolver*) override { return E_NOTIMPL; }
    bool IsTextArchive() override { return false; }
    uint8_t GetClassVersion(QelClass*) override { return 0; }

    struct Record
    {
        QelPtr<IXStream> stream;
        QelObjectReadCallback callback = nullptr;
        std::string content;
        HRESULT result = S_OK;
    };
    // The loader creates the reader itself and the test never holds it, so the state is static and
    // shared by all instances.
    static Record& Last()
    {
        static Record s_record;
        return s_record;
    }
};

XBase::TypeDescription FakeBinaryReader::c_info =
    XBase::MakeClassDescription("FakeBinaryReader", sizeof(FakeBinaryReader), &CLSID_XBinaryObjectIn);
// c_info has to be defined before this line, since statics in one source file are initialized in
// order and the class record is built from it.
QelClass FakeBinaryReader::c_class(FakeBinaryReader::c_info, nullptr, &QelFactory<FakeBinaryReader>, 0, nullptr);

// Only the address matters: the test compares it with the recorded pointer, and the fake reader
// does not call it.
void Callback() {}

class ObjectFileTest : public WorkingFolderTest
{
protected:
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        qelmo = Qelmo::Get();
        ASSERT_EQ(qelmo->RegisterClass(&FakeBinaryReader::c_class), S_OK);
        // This also puts the result back to S_OK, so a failure set by one test does not reach the
        // next.
        FakeBinaryReader::Last() = {};
    }

    void TearDown() override
    {
        // The record may still hold a stream on a file in the working folder, so it is let go
        // before the base class tears down.
        FakeBinaryReader::Last() = {};
        qelmo = nullptr;
        WorkingFolderTest::TearDown();
    }

    QelPtr<Qelmo> qelmo;
};

TEST_F(ObjectFileTest, AFileIsReadThroughABufferUnlessBufferingIsOff)
{
    // 70 KB is 71680 bytes, so 6144 of them lie beyond the first 64 KB block and the read has to
    // cross a boundary.
    const std::string archive = Pattern(70 * 1024);
    WriteHostFile("bundle.qel", archive);
    // A pointer that is not null shows that the call really writes its output: it must be null
    // afterwards.
    IXSerializable* pRoot = reinterpret_cast<IXSerializable*>(1);

    ASSERT_EQ(QelReadObjectFile("bundle.qel", &pRoot, &Callback), S_OK);
    EXPECT_EQ(pRoot, nullptr);
    EXPECT_EQ(FakeBinaryReader::Last().callback, &Callback);
    EXPECT_EQ(FakeBinaryReader::Last().content, archive) << "70 KB through 64 KB blocks, byte for byte";
    auto* pBuffered = dynamic_cast<XBufferedStream*>(static_cast<IXStream*>(FakeBinaryReader::Last().stream));
    ASSERT_NE(pBuffered, nullptr) << "\"QEL.FileBuffering\" is 1";
    XStreamStats stats{};
    // The name comes from the stream beneath the buffer, which proves that the buffer sits
    // directly on the opened file.
    ASSERT_EQ(pBuffered->GetStream()->Stat(&stats), S_OK);
    EXPECT_STREQ(stats.pszName, "bundle.qel");

    // What the loader does with "QEL.FileBuffering" at 0.
    QelPtr<IXStream> file;
    IXStream* pFile = nullptr;
    ASSERT_EQ(GetDefaultFileSystemStorage()->OpenStream("bundle.qel", kStorageMode_Read, &pFile), S_OK);
    file.Attach(pFile);
    // With false the loader adds no buffer, so the reader must get the very same pointer, not
    // merely the same bytes.
    ASSERT_EQ(QelReadObjectStream(file, false, &pRoot, nullptr), S_OK);
    EXPECT_EQ(static_cast<IXStream*>(FakeBinaryReader::Last().stream), pFile) << "the reader reads the file itself";
    EXPECT_EQ(FakeBinaryReader::Last().content, archive);
}

TEST_F(ObjectFileTest, FailuresComeBackUnchanged)
{
    IXSerializable* pRoot = nullptr;
    EXPECT_EQ(QelReadObjectFile("missing.qel", &pRoot, nullptr), kStreamError_OpenFailed);
    // The fixture cleared the record, so a null stream here means that the failed open ended the
    // call before SetStream.
    EXPECT_EQ(FakeBinaryReader::Last().stream, nullptr) << "no reader was given a stream";

    // The error is set in advance. The loader must hand it back as it is, although the reader has
    // consumed all four bytes.
    FakeBinaryReader::Last().result = E_ABORT;
    EXPECT_EQ(QelReadObjectFromMemory("MOIK", 4, &pRoot), E_ABORT);
    EXPECT_EQ(FakeBinaryReader::Last().content, "MOIK");

    qelmo->UnregisterClass(&FakeBinaryReader::c_class);
    // The file exists this time, so the failure comes from the absent class and not from opening,
    // which would give kStreamError_OpenFailed.
    WriteHostFile("bundle.qel", "MOIK");
    EXPECT_EQ(QelReadObjectFile("bundle.qel", &pRoot, nullptr), E_FAIL) << "no reader class";
}

}  // namespace

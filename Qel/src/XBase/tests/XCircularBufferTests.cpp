/*
 * Byte ramps are written to a circular buffer and read back, so lost, repeated or reordered bytes
 * show up as a break in the sequence. The fixture registers the buffer's class, creates an
 * instance through the Qelmo object and undoes this in reverse order after each test. The tests
 * cover a full buffer, content that wraps round the end of the storage, short reads and skips, and
 * changes of capacity.
 */
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XCircularBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

class XCircularBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qelmo = Qelmo::Get();
        qelmo->RegisterClass(&XCircularBuffer::c_class);
        void* pv = nullptr;
        // The class has to be registered by now, as the instance is created by its class
        // identifier.
        ASSERT_EQ(qelmo->CreateInstance(CLSID_XCircularBuffer, IID_IXDataBuffer, &pv), S_OK);
        buffer.Attach(static_cast<IXDataBuffer*>(pv));
    }

    void TearDown() override
    {
        // The buffer goes first, while its class is still registered and the Qelmo object is still
        // held.
        buffer = nullptr;
        qelmo->UnregisterClass(&XCircularBuffer::c_class);
        qelmo = nullptr;
    }

    // Bytes 0, 1, 2 ... (mod 256) from nStart on.
    static std::vector<uint8_t> Ramp(uint32_t nStart, uint32_t nCount)
    {
        std::vector<uint8_t> bytes(nCount);
        // The cast keeps the low eight bits, so a ramp can start at any stream position: 8000
        // gives 64.
        for (uint32_t i = 0; i < nCount; ++i) bytes[i] = static_cast<uint8_t>(nStart + i);
        return bytes;
    }

    HRESULT Put(uint32_t nStart, uint32_t nCount, uint32_t* pnWritten = nullptr)
    {
        const std::vector<uint8_t> bytes = Ramp(nStart, nCount);
        return buffer->Write(bytes.data(), nCount, pnWritten);
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<IXDataBuffer> buffer;
};

TEST_F(XCircularBufferTest, NewBufferHoldsExactlyItsCapacity)
{
    EXPECT_EQ(buffer->GetAllocatedLength(), 8193u);
    EXPECT_EQ(buffer->GetClass(), &XCircularBuffer::c_class);
    uint32_t nWritten = 0;
    // A write that doesn't fit is not refused whole: 8192 bytes are stored and counted, and the
    // result still reports the shortage.
    EXPECT_EQ(Put(0, 8193, &nWritten), E_OUTOFMEMORY);
    EXPECT_EQ(nWritten, 8192u);
    EXPECT_EQ(buffer->GetUsed(), 8192u);
    EXPECT_EQ(buffer->GetFree(), 0u);
    EXPECT_EQ(Put(0, 1, &nWritten), E_OUTOFMEMORY);
    EXPECT_EQ(nWritten, 0u);
}

TEST_F(XCircularBufferTest, WrappedContentComesOutInOrder)
{
    ASSERT_EQ(Put(0, 8000), S_OK);
    uint32_t nSkipped = 0;
    ASSERT_EQ(buffer->Skip(7000, &nSkipped), S_OK);
    EXPECT_EQ(nSkipped, 7000u);
    // The write position is 8000 in a storage of 8193 bytes, so 193 bytes go at the end and 4807
    // at the start. With the 1000 left unread, 6000 are in use.
    ASSERT_EQ(Put(8000, 5000), S_OK);

    const uint8_t* pFirst = nullptr;
    const uint8_t* pSecond = nullptr;
    uint32_t nFirst = 0, nSecond = 0;
    ASSERT_EQ(buffer->GetReadRegions(&pFirst, &nFirst, &pSecond, &nSecond), S_OK);
    // Reading starts at offset 7000, so the first region has 1193 bytes and the second 4807. The
    // second begins with stream byte 8193, whose value is 1.
    EXPECT_EQ(nFirst, 8193u - 7000u);
    EXPECT_EQ(nFirst + nSecond, 6000u);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst[0], static_cast<uint8_t>(7000));
    EXPECT_EQ(pSecond[0], static_cast<uint8_t>(7000 + nFirst));

    // A peek leaves the bytes; a consuming read copies across the wrap and then drops them.
    std::vector<uint8_t> out(6000);
    uint32_t nRead = 0;
    EXPECT_EQ(buffer->Read(out.data(), 6000, &nRead, false), S_OK);
    EXPECT_EQ(buffer->GetUsed(), 6000u);
    EXPECT_EQ(buffer->Read(out.data(), 6000, &nRead, true), S_OK);
    EXPECT_EQ(nRead, 6000u);
    EXPECT_EQ(out, Ramp(7000, 6000));
    EXPECT_EQ(buffer->GetUsed(), 0u);
    ASSERT_EQ(buffer->GetReadRegions(&pFirst, &nFirst, &pSecond, &nSecond), S_OK);
    EXPECT_EQ(pFirst, nullptr);
    EXPECT_EQ(nFirst, 0u);
    EXPECT_EQ(pSecond, nullptr);
    EXPECT_EQ(nSecond, 0u);
}

TEST_F(XCircularBufferTest, ShortReadsAndSkipsTakeWhatIsThere)
{
    ASSERT_EQ(Put(0, 10), S_OK);
    std::vector<uint8_t> out(20);
    uint32_t nRead = 0;
    // S_FALSE marks a short read that still delivered data; the count tells how much of out is
    // valid.
    EXPECT_EQ(buffer->Read(out.data(), 20, &nRead, true), S_FALSE);
    EXPECT_EQ(nRead, 10u);
    EXPECT_EQ(buffer->GetUsed(), 0u);
    ASSERT_EQ(Put(0, 3), S_OK);
    uint32_t nSkipped = 0;
    EXPECT_EQ(buffer->Skip(5, &nSkipped), S_FALSE);
    EXPECT_EQ(nSkipped, 3u);
}

TEST_F(XCircularBufferTest, WriteEndingAtTheStorageEndWrapsItsPosition)
{
    // A capacity of 4 means five bytes of storage, offsets 0 to 4.
    ASSERT_EQ(buffer->SetCapacity(4, nullptr), S_OK);
    ASSERT_EQ(Put(0, 3), S_OK);
    ASSERT_EQ(buffer->Skip(3, nullptr), S_OK);
    ASSERT_EQ(Put(3, 2), S_OK);  // fills offsets 3 and 4, the last two bytes
    ASSERT_EQ(Put(5, 1), S_OK);  // lands at offset 0
    std::vector<uint8_t> out(3);
    EXPECT_EQ(buffer->Read(out.data(), 3, nullptr, true), S_OK);
    EXPECT_EQ(out, Ramp(3, 3));
}

TEST_F(XCircularBufferTest, SetCapacityAlwaysEmpties)
{
    ASSERT_EQ(Put(0, 100), S_OK);
    uint32_t nOld = 0;
    // Setting the capacity it already has still drops the 100 bytes.
    EXPECT_EQ(buffer->SetCapacity(8192, &nOld), S_OK);
    EXPECT_EQ(nOld, 8192u);
    EXPECT_EQ(buffer->GetUsed(), 0u);

    ASSERT_EQ(Put(0, 100), S_OK);
    EXPECT_EQ(buffer->SetCapacity(16, &nOld), S_OK);
    EXPECT_EQ(nOld, 8192u);
    EXPECT_EQ(buffer->GetAllocatedLength(), 17u);
    EXPECT_EQ(buffer->GetUsed(), 0u);
    EXPECT_EQ(buffer->GetFree(), 16u);

    // No allocated length fits 32 bits for the largest capacity: refused, contents kept.
    ASSERT_EQ(Put(0, 5), S_OK);
    // The extra byte would wrap the allocated length to 0. The old capacity is reported even
    // though the call fails.
    EXPECT_EQ(buffer->SetCapacity(UINT32_MAX, &nOld), E_INVALIDARG);
    EXPECT_EQ(nOld, 16u);
    EXPECT_EQ(buffer->GetUsed(), 5u);
}

}  // namespace

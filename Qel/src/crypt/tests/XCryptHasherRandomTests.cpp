/*
 * Checks SHA-256 digests against published values, then the random generator that is built from a
 * cipher and a hasher. The generator tests replace the process-wide fresh-byte source with a
 * counting one, which makes re-keys visible and output predictable; the fixture puts the old
 * source back. The call count and the failing call number are statics shared by source and tests,
 * so a test zeroes the count just before the request it measures.
 */
#include "CryptTestSupport.h"

#include "crypt/XCryptHasher.h"
#include "crypt/XCryptRandom.h"
#include "crypt/XCryptSymKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using CryptTest::ToHex;

std::string Digest(IXCryptHasher* pHasher, const std::string& message)
{
    uint8_t digest[IXCryptHasher::kDigestSize];
    pHasher->Hash(message.data(), static_cast<uint32_t>(message.size()), digest);
    return ToHex(digest, sizeof digest);
}

TEST(CryptHasherTest, DigestsMatchTheStandardVectors)
{
    QelPtr<IXCryptHasher> pHasher = CryptTest::Make<XCryptHasher, IXCryptHasher>();
    EXPECT_EQ(Digest(pHasher, ""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest(pHasher, "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Digest(pHasher, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Digest(pHasher, std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(CryptHasherTest, PiecewiseUpdatesGiveTheSameDigestAndFinalResets)
{
    QelPtr<IXCryptHasher> pHasher = CryptTest::Make<XCryptHasher, IXCryptHasher>();
    std::string message(200, '\0');
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 31 + 1);
    // SHA-256 works on 64-byte blocks and its padding needs nine bytes, so 55 is the longest
    // message that fits one block with its padding and 56 spills into a second.
    for (uint32_t nLength : {55u, 56u, 63u, 64u, 65u, 200u}) {
        const std::string whole = Digest(pHasher, message.substr(0, nLength));
        for (uint32_t nSplit : {1u, 55u, 64u, 65u}) {
            if (nSplit > nLength) continue;
            pHasher->Reset();
            pHasher->Update(message.data(), nSplit);
            // When the split equals the length, as with 55 at 55, this is an update of zero bytes
            // and must change nothing.
            pHasher->Update(message.data() + nSplit, nLength - nSplit);
            uint8_t digest[32];
            pHasher->Final(digest);
            EXPECT_EQ(ToHex(digest, 32), whole) << nLength << " split at " << nSplit;
        }
    }
    // Final leaves the hasher on an empty message.
    pHasher->Update("abc", 3);
    uint8_t digest[32];
    pHasher->Final(digest);
    // No update comes between the two calls, so this one overwrites the digest of "abc" with that
    // of zero bytes.
    pHasher->Final(digest);
    EXPECT_EQ(ToHex(digest, 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Counts re-keys through the fresh-byte source; every call gives different bytes.
class CryptRandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_nCalls = 0;
        m_pfnOld = XCryptSetFreshBytesSource(&CountingSource);
        m_pRandom = CryptTest::Make<XCryptRandom, IXCryptRandom>();
        m_pKey = CryptTest::Make<XCryptSymKey, IXCryptSymKey>();
        m_pHasher = CryptTest::Make<XCryptHasher, IXCryptHasher>();
        // A failure here skips the test body, but TearDown still runs and restores the source.
        ASSERT_EQ(m_pRandom->SetComponents(m_pKey, m_pHasher), S_OK);
    }

    void TearDown() override { XCryptSetFreshBytesSource(m_pfnOld); }

    static HRESULT CountingSource(uint8_t* pDest)
    {
        std::memset(pDest, 0, 32);
        // The count goes up before it is copied, so the first call delivers 1 in the leading bytes
        // and zeros after it. A fail number of 0 therefore matches no call.
        std::memcpy(pDest, &++s_nCalls, sizeof s_nCalls);
        return s_nFailAt == s_nCalls ? E_FAIL : S_OK;
    }

    static inline uint32_t s_nCalls = 0;
    static inline uint32_t s_nFailAt = 0;
    XCryptFreshBytesFn m_pfnOld = nullptr;
    QelPtr<IXCryptRandom> m_pRandom;
    QelPtr<IXCryptSymKey> m_pKey;
    QelPtr<IXCryptHasher> m_pHasher;
};

TEST_F(CryptRandomTest, EveryGroupOfSixteenCountedFromTheEndHasAKeyOfItsOwn)
{
    struct RekeyCase
    {
        uint32_t nBytes;
        uint32_t nRekeys;
    };
    // The expected count is 1 + nBytes / 16: one opening re-key, and one more whenever the bytes
    // still to come are a nonzero multiple of sixteen. Of 17 bytes the first uses the opening key
    // and the other sixteen a second; a request for 0 still re-keys once.
    for (const RekeyCase& c : {RekeyCase{16, 2}, RekeyCase{32, 3}, RekeyCase{17, 2}, RekeyCase{1, 1}, RekeyCase{0, 1}}) {
        s_nCalls = 0;
        uint8_t buffer[32];
        ASSERT_EQ(m_pRandom->Generate(buffer, c.nBytes), S_OK);
        EXPECT_EQ(s_nCalls, c.nRekeys) << c.nBytes;
    }
}

TEST_F(CryptRandomTest, FirstByteOfSeventeenComesFromTheOpeningKey)
{
    // Built by hand: pool = SHA-256(pool, fresh), the pool keys the cipher, and the first byte
    // is byte 0 of the next counter block enciphered.
    uint8_t pool[32] = {};
    uint8_t counter[16] = {};
    QelPtr<IXCryptHasher> pHasher = CryptTest::Make<XCryptHasher, IXCryptHasher>();
    QelPtr<IXCryptSymKey> pKey = CryptTest::Make<XCryptSymKey, IXCryptSymKey>();

    s_nCalls = 0;
    uint8_t out[17];
    ASSERT_EQ(m_pRandom->Generate(out, 17), S_OK);

    uint8_t fresh[32] = {};
    // This is what the counting source delivers on its first call on a little-endian machine,
    // which is why the count was zeroed before the request.
    fresh[0] = 1;
    pHasher->Update(pool, 32);
    pHasher->Update(fresh, 32);
    pHasher->Final(pool);
    pKey->SetKey(pool);
    counter[0] = 1;
    uint8_t block[16];
    pKey->EncryptBlock(counter, block);
    EXPECT_EQ(out[0], block[0]);
}

TEST_F(CryptRandomTest, SourceFailureEndsTheRequestAndComponentsAreNeeded)
{
    uint8_t buffer[40];
    s_nCalls = 0;
    // With 40 bytes the second call comes when 32 are left, so the request fails part way through.
    s_nFailAt = 2;
    EXPECT_EQ(m_pRandom->Generate(buffer, 40), E_FAIL);
    // SetUp resets the call count but not this static, so a value left here would reach later
    // tests.
    s_nFailAt = 0;

    QelPtr<IXCryptRandom> pBare = CryptTest::Make<XCryptRandom, IXCryptRandom>();
    EXPECT_EQ(pBare->Generate(buffer, 4), E_FAIL);

    // The system's own source.
    XCryptSetFreshBytesSource(nullptr);
    uint8_t a[32] = {}, b[32] = {};
    ASSERT_EQ(m_pRandom->Generate(a, 32), S_OK);
    ASSERT_EQ(m_pRandom->Generate(b, 32), S_OK);
    EXPECT_NE(ToHex(a, 32), ToHex(b, 32));
}

}  // namespace

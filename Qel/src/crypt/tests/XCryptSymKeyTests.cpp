/*
 * Tests AES with 256-bit keys on single blocks and as a counter-mode stream, the reading and
 * writing of keys, and a file object that deciphers as it reads. The caller's offset selects the
 * key stream, so deciphering needs the same offset as enciphering. For a read from the start of a
 * file that offset is the number of bytes asked for, which is why the file tests encipher with the
 * plain text's length and read a file in one call.
 */
#include "CryptTestSupport.h"

#include "crypt/XCryptSymKey.h"
#include "crypt/XCryptSymKeyFile.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using CryptTest::FromHex;
using CryptTest::ToHex;

QelPtr<IXCryptSymKey> KeyFromHex(const std::string& hex)
{
    QelPtr<IXCryptSymKey> pKey = CryptTest::Make<XCryptSymKey, IXCryptSymKey>();
    // The temporary vector lives until the end of this statement, so its pointer is valid during
    // the call. The text must give at least 32 bytes. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    EXPECT_EQ(pKey->SetKey(FromHex(hex).data()), S_OK);
    return pKey;
}

const char* const kCountingKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

TEST(CryptSymKeyTest, BlocksMatchTheStandardVectors)
{
    struct BlockCase
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const BlockCase cases[] = {
        {kCountingKey, "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "6bc1bee22e409f96e93d7e117393172a",
         "f3eed1bdb5d2a03c064b5a7e3db181f8"},
    };
    for (const BlockCase& c : cases) {
        QelPtr<IXCryptSymKey> pKey = KeyFromHex(c.key);
        uint8_t out[16], back[16];
        ASSERT_EQ(pKey->EncryptBlock(FromHex(c.plain).data(), out), S_OK);
        EXPECT_EQ(ToHex(out, 16), c.cipher);
        ASSERT_EQ(pKey->DecryptBlock(out, back), S_OK);
        EXPECT_EQ(ToHex(back, 16), c.plain);
        // Using the key in both directions must leave the original 32 bytes readable.
        EXPECT_EQ(ToHex(pKey->GetKey(), 32), c.key);
    }
}

TEST(CryptSymKeyTest, CounterModeStartsAtTheOffsetItself)
{
    QelPtr<IXCryptSymKey> pKey = KeyFromHex(kCountingKey);
    struct StreamCase
    {
        uint64_t nOffset;
        std::string plain;
        const char* cipher;
    };
    // Zero plain text makes the cipher text equal to the key stream. At offset 5 it starts 79 49
    // cd, while byte 5 of the stream for offset 0 starts 49 9f d0: an offset opens a stream of its
    // own and does not skip into a common one. The last case runs past one 16-byte block.
    const StreamCase cases[] = {
        {0, std::string(16, '\0'), "f29000b62a499fd0a9f39a6add2e7780"},
        {5, std::string(16, '\0'), "7949cd663c44c06a1c58b0e06aa161e0"},
        {20, "0123456789ABCDEFGHIJ", "f8c952831b69c051c5e609e87f2a6413f5741be8"},
    };
    for (const StreamCase& c : cases) {
        std::vector<uint8_t> out(c.plain.size());
        ASSERT_EQ(pKey->Encrypt(c.nOffset, c.plain.data(), out.data(), static_cast<uint32_t>(out.size())), S_OK);
        EXPECT_EQ(ToHex(out), c.cipher) << c.nOffset;
    }
}

TEST(CryptSymKeyTest, TransformsRoundTripInPlaceAndDependOnTheOffset)
{
    QelPtr<IXCryptSymKey> pKey = KeyFromHex(kCountingKey);
    std::vector<uint8_t> plain(3000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    // Offsets lie inside, just before and on a block boundary, and the last needs more than 32
    // bits.
    for (uint64_t nOffset : {0ull, 5ull, 15ull, 16ull, (1ull << 32) + 3}) {
        for (uint32_t nCount : {1u, 17u, 1024u, 3000u}) {
            std::vector<uint8_t> data(plain.begin(), plain.begin() + nCount);
            ASSERT_EQ(pKey->Encrypt(nOffset, data.data(), data.data(), nCount), S_OK);
            // For a single byte this holds only while the key stream byte is not zero. Key and
            // offsets are fixed, so the outcome is repeatable, but a newly added offset has a 1 in
            // 256 chance of failing here.
            EXPECT_NE(data, std::vector<uint8_t>(plain.begin(), plain.begin() + nCount));
            std::vector<uint8_t> back(nCount);
            ASSERT_EQ(pKey->Decrypt(nOffset, data.data(), back.data(), nCount), S_OK);
            EXPECT_EQ(back, std::vector<uint8_t>(plain.begin(), plain.begin() + nCount)) << nOffset << " " << nCount;
        }
    }
    // 100 bytes at offset 100 do not come back as two 50-byte pieces at offset 50.
    std::vector<uint8_t> data(plain.begin(), plain.begin() + 100), pieces(100);
    // Two pieces at offset 50 would both use the stream for 50, whereas the data was enciphered
    // with the one for 100.
    pKey->Encrypt(100, data.data(), data.data(), 100);
    pKey->Decrypt(50, data.data(), pieces.data(), 50);
    pKey->Decrypt(50, data.data() + 50, pieces.data() + 50, 50);
    EXPECT_NE(pieces, std::vector<uint8_t>(plain.begin(), plain.begin() + 100));
    // The same offset and length bring the text back, in place. The two calls above wrote only to
    // the other buffer.
    pKey->Decrypt(100, data.data(), data.data(), 100);
    EXPECT_EQ(data, std::vector<uint8_t>(plain.begin(), plain.begin() + 100));

    uint8_t untouched[4] = {1, 2, 3, 4};
    // A count of zero succeeds and writes nothing.
    EXPECT_EQ(pKey->Encrypt(9, untouched, untouched, 0), S_OK);
    EXPECT_EQ(ToHex(untouched, 4), "01020304");
}

TEST(CryptSymKeyTest, KeyStateRefusals)
{
    QelPtr<IXCryptSymKey> pKey = CryptTest::Make<XCryptSymKey, IXCryptSymKey>();
    uint8_t block[16] = {};
    // No key has been set yet, so both the block and the stream calls must refuse.
    EXPECT_EQ(pKey->EncryptBlock(block, block), E_FAIL);
    EXPECT_EQ(pKey->Encrypt(0, block, block, 16), E_FAIL);

    pKey = KeyFromHex(kCountingKey);
    // Must be in place before the null key is passed, since that raises one assert. The refusal
    // leaves the earlier key in force.
    QelAssertCapture capture;
    EXPECT_EQ(pKey->SetKey(nullptr), E_POINTER);
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(ToHex(pKey->GetKey(), 32), kCountingKey);
}

TEST(CryptSymKeyTest, KeyWrittenAndReadBackKeepsItsSchedules)
{
    QelPtr<IXCryptSymKey> pKey = KeyFromHex(kCountingKey);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(pKey->WriteKey(pStream), S_OK);
    // Writing leaves the position at the end, so the stream is rewound before the key is read.
    pStream->Seek(0, kSeekSet, nullptr);
    QelPtr<IXCryptSymKey> pRead = CryptTest::Make<XCryptSymKey, IXCryptSymKey>();
    ASSERT_EQ(pRead->ReadKey(pStream), S_OK);
    uint8_t out[16], back[16];
    ASSERT_EQ(pRead->EncryptBlock(FromHex("00112233445566778899aabbccddeeff").data(), out), S_OK);
    EXPECT_EQ(ToHex(out, 16), "8ea2b7ca516745bfeafc49904b496089");
    // Both directions are tried because enciphering and deciphering each need round keys derived
    // from the key just read.
    ASSERT_EQ(pRead->DecryptBlock(out, back), S_OK);
    EXPECT_EQ(ToHex(back, 16), "00112233445566778899aabbccddeeff");

    // A short read keeps the key.
    QelPtr<XMemoryStream> pShort = XMemoryStream::Create();
    // Ten bytes are fewer than the 32 of a key.
    pShort->SetData("0123456789", 10);
    EXPECT_EQ(pRead->ReadKey(pShort), E_FAIL);
    EXPECT_EQ(ToHex(pRead->GetKey(), 32), kCountingKey);
}

class CryptSymKeyFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("crypt-file-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        SetDefaultStorage(nullptr);
    }

    // Writes the plain text enciphered as one whole file, as the content build does.
    std::string WriteEnciphered(const std::string& name, const std::string& plain)
    {
        QelPtr<IXCryptSymKey> pKey = KeyFromHex(kCountingKey);
        std::string bytes(plain);
        // The offset is the file's full length, matching a reader that asks for the whole file at
        // once: "second" is enciphered at offset 6.
        pKey->Encrypt(plain.size(), bytes.data(), bytes.data(), static_cast<uint32_t>(bytes.size()));
        const std::string path = (m_folder / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path m_folder;
};

TEST_F(CryptSymKeyFileTest, WholeFileReadsBackPlain)
{
    const std::string plain = "PK\x03\x04 pretend archive, read whole in one call";
    const std::string path = WriteEnciphered("a.rpg", plain);
    QelPtr<XCryptSymKeyFile> pFile = new XCryptSymKeyFile;
    const std::vector<uint8_t> key = FromHex(kCountingKey);
    ASSERT_EQ(pFile->Open(path.c_str(), key.data()), S_OK);
    XStreamStats stats{};
    ASSERT_EQ(pFile->Stat(&stats), S_OK);
    EXPECT_EQ(stats.nSize, plain.size());

    std::string got(stats.nSize, '\0');
    uint32_t nRead = 0;
    // The size asked for also sets the key stream, so a buffer of another size would not give the
    // plain text.
    ASSERT_EQ(pFile->Read(got.data(), stats.nSize, &nRead), S_OK);
    EXPECT_EQ(nRead, plain.size());
    EXPECT_EQ(got, plain);
    EXPECT_EQ(pFile->Close(), S_OK);
    // Once closed, the file refuses a second close just as it refuses the calls below.
    EXPECT_EQ(pFile->Close(), E_FAIL);
    EXPECT_EQ(pFile->Read(got.data(), 1, &nRead), E_FAIL);
    EXPECT_EQ(pFile->Seek(0, kSeekSet, nullptr), E_FAIL);
    EXPECT_EQ(pFile->Stat(&stats), E_FAIL);
    EXPECT_EQ(pFile->Flush(), E_NOTIMPL);
}

TEST_F(CryptSymKeyFileTest, ShortReadDeciphersOnlyWhatCameAndLeavesTheRest)
{
    const std::string plain = "0123456789";
    const std::string path = WriteEnciphered("b.rpg", plain);
    QelPtr<XCryptSymKeyFile> pFile = new XCryptSymKeyFile;
    const std::vector<uint8_t> key = FromHex(kCountingKey);
    ASSERT_EQ(pFile->Open(path.c_str(), key.data()), S_OK);
    // Asking for 16 bytes of a 10-byte file: the key stream starts at 16, not at 10.
    std::string got(16, '#');
    uint32_t nRead = 0;
    pFile->Read(got.data(), 16, &nRead);
    ASSERT_EQ(nRead, 10u);
    EXPECT_EQ(got.substr(10), "######");
    std::string expected(plain);
    QelPtr<IXCryptSymKey> pKey = KeyFromHex(kCountingKey);
    pKey->Encrypt(10, expected.data(), expected.data(), 10);  // the file's bytes
    // The bytes were enciphered at 10 but the reader deciphers at 16, so the expected result is
    // not "0123456789" but this mismatch, rebuilt by hand.
    pKey->Decrypt(16, expected.data(), expected.data(), 10);
    EXPECT_EQ(got.substr(0, 10), expected);
}

TEST_F(CryptSymKeyFileTest, OpeningAgainReplacesTheFileAndAMissingOneFails)
{
    const std::string first = WriteEnciphered("1.rpg", "first file");
    const std::string second = WriteEnciphered("2.rpg", "second");
    QelPtr<XCryptSymKeyFile> pFile = new XCryptSymKeyFile;
    const std::vector<uint8_t> key = FromHex(kCountingKey);
    ASSERT_EQ(pFile->Open(first.c_str(), key.data()), S_OK);
    // The first file is still open here; opening replaces it without a Close. The read below asks
    // for 6 bytes, the whole second file, and passes no place for the count.
    ASSERT_EQ(pFile->Open(second.c_str(), key.data()), S_OK);
    std::string got(6, '\0');
    ASSERT_EQ(pFile->Read(got.data(), 6, nullptr), S_OK);
    EXPECT_EQ(got, "second");
    EXPECT_LT(pFile->Open((m_folder / "missing.rpg").string().c_str(), key.data()), 0);
    // The failed open has already let go of the second file, so nothing is left to close.
    EXPECT_EQ(pFile->Close(), E_FAIL);
}

}  // namespace

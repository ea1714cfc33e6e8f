/*
 * Tests RSA key generation, the public and private operations, the stream form of keys and the
 * prime search. One key pair is generated for the fixture's tests and shared through statics, so a
 * test must not change it; reading back goes into a second object. If generation failed, SetUp
 * stops the test before it touches the key. The prime search test stands outside the fixture and
 * builds its own random generator.
 */
#include "CryptTestSupport.h"

#include "crypt/XCryptPriKey.h"
#include "crypt/XCryptPubKey.h"
#include "crypt/XCryptRandom.h"
#include "crypt/XCryptHasher.h"
#include "crypt/XCryptSymKey.h"

#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

namespace {

using CryptTest::Num;

uint32_t BitLength(const XCryptNumber& n)
{
    const uint32_t nWords = XCryptNumber::GetLength(n);
    const uint32_t uTop = XCryptNumber::GetWords(n)[nWords - 1];
    // Words below the top count 32 bits each: 2^32 has two words with top word 1, giving 32 + 1 =
    // 33. The zero check is needed because __builtin_clz is undefined for 0. The number must have
    // been set, or there is no top word to read.
    return (nWords - 1) * 32 + (uTop ? 32 - static_cast<uint32_t>(__builtin_clz(uTop)) : 0);
}

bool TopTwoBitsSet(const XCryptNumber& n, uint32_t nBits)
{
    const uint32_t* pWords = XCryptNumber::GetWords(n);
    auto bit = [pWords](uint32_t i) { return (pWords[i / 32] >> (i % 32)) & 1; };
    // The length test comes first and proves the highest bit; it also keeps the second lookup
    // inside the number.
    return BitLength(n) == nBits && bit(nBits - 2);
}

// One 544-bit key for the suite: generation takes a while.
class CryptRsaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The smart pointer itself lives on the heap so that the key can be released at the end of
        // the suite and not during static destruction.
        s_pKey = new QelPtr<IXCryptPriKey>(CryptTest::Make<XCryptPriKey, IXCryptPriKey>());
        s_hrGenerate = (*s_pKey)->Generate(544);
    }

    static void TearDownTestSuite()
    {
        delete s_pKey;
        s_pKey = nullptr;
        // Comes after the delete, so that blocks given back by the key's numbers are released as
        // well.
        XCryptNumber::FreeSpares();
    }

    void SetUp() override { ASSERT_EQ(s_hrGenerate, S_OK); }

    // The inner cast takes the interface out of the smart pointer. The outer one is valid because
    // the suite made this very class.
    static XCryptPriKey* Key() { return static_cast<XCryptPriKey*>(static_cast<IXCryptPriKey*>(*s_pKey)); }

    // Inputs: 0, 1, n - 1 and random numbers below n.
    static std::vector<XCryptNumber> Inputs()
    {
        // Inputs stay below n because both operations work modulo n: a larger number would come
        // back as its remainder and not as itself.
        const XCryptNumber& n = Key()->GetPart(XCryptPriKey::kN);
        std::vector<XCryptNumber> inputs = {Num(0), Num(1)};
        XCryptNumber nMinus1;
        XCryptNumber::Sub(nMinus1, n, Num(1));
        inputs.push_back(nMinus1);
        uint32_t x = 2463534242u;
        for (int i = 0; i < 6; ++i) {
            XCryptNumber r;
            uint32_t* pWords = nullptr;
            XCryptNumber::Allocate(r, XCryptNumber::GetLength(n), &pWords);
            for (uint32_t w = 0; w < XCryptNumber::GetLength(n); ++w) pWords[w] = x = x * 1664525u + 1013904223u;
            // A generated top word may be zero, so the length is put right before the number is
            // used as an operand.
            XCryptNumber::Trim(r);
            XCryptNumber::Mod(r, r, n);
            inputs.push_back(r);
        }
        return inputs;
    }

    static inline QelPtr<IXCryptPriKey>* s_pKey = nullptr;
    static inline HRESULT s_hrGenerate = E_FAIL;
};

TEST_F(CryptRsaTest, GeneratedPairHasTheRequiredShape)
{
    const XCryptNumber& p = Key()->GetPart(XCryptPriKey::kP);
    const XCryptNumber& q = Key()->GetPart(XCryptPriKey::kQ);
    XCryptNumber n, e, product;
    ASSERT_EQ(Key()->GetModulus(&n), S_OK);
    EXPECT_EQ(BitLength(n), 544u);
    ASSERT_EQ(XCryptNumber::Mul(product, p, q), S_OK);
    EXPECT_EQ(XCryptNumber::Compare(product, n), 0);
    EXPECT_GT(XCryptNumber::Compare(p, q), 0);
    // With the top two bits set each prime is at least 3/4 of 2^272, so the product is at least
    // 9/16 of 2^544 and cannot fall short of 544 bits.
    EXPECT_TRUE(TopTwoBitsSet(p, 272));
    EXPECT_TRUE(TopTwoBitsSet(q, 272));

    IXCryptPubKey* pPublic = Key()->GetPublicKey();
    ASSERT_NE(pPublic, nullptr);
    ASSERT_EQ(pPublic->GetExponent(&e), S_OK);
    EXPECT_EQ(XCryptNumber::Compare(e, Num(65537)), 0);
    // The public exponent has an inverse, and so a private exponent exists, only if it shares no
    // factor with p - 1 or q - 1.
    for (const XCryptNumber* pPrime : {&p, &q}) {
        XCryptNumber pMinus1, g;
        XCryptNumber::Sub(pMinus1, *pPrime, Num(1));
        XCryptNumber::Gcd(g, pMinus1, e);
        EXPECT_EQ(XCryptNumber::Compare(g, Num(1)), 0);
    }
}

TEST_F(CryptRsaTest, PublicAndPrivateOperationsUndoEachOther)
{
    IXCryptPubKey* pPublic = Key()->GetPublicKey();
    for (const XCryptNumber& m : Inputs()) {
        XCryptNumber c, back, s, v;
        ASSERT_EQ(pPublic->Encrypt(m, &c), S_OK);
        ASSERT_EQ(Key()->Decrypt(c, &back), S_OK);
        EXPECT_EQ(XCryptNumber::Compare(back, m), 0);
        // The other order: the private operation comes first and the public one recovers the
        // number.
        ASSERT_EQ(Key()->Sign(m, &s), S_OK);
        ASSERT_EQ(pPublic->Verify(s, &v), S_OK);
        EXPECT_EQ(XCryptNumber::Compare(v, m), 0);
    }
}

TEST_F(CryptRsaTest, WrittenKeyReadsBackWhole)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(Key()->Write(pStream), S_OK);
    pStream->Seek(0, kSeekSet, nullptr);
    QelPtr<IXCryptPriKey> pRead = CryptTest::Make<XCryptPriKey, IXCryptPriKey>();
    ASSERT_EQ(pRead->Read(pStream), S_OK);
    const XCryptPriKey* pCopy = static_cast<XCryptPriKey*>(static_cast<IXCryptPriKey*>(pRead));
    // Goes by index up to the part count, so a part added before that count is compared too.
    for (uint32_t i = 0; i < XCryptPriKey::kPartCount; ++i) {
        const auto ePart = static_cast<XCryptPriKey::Part>(i);
        EXPECT_EQ(XCryptNumber::Compare(pCopy->GetPart(ePart), Key()->GetPart(ePart)), 0) << i;
    }
    XCryptNumber e1, e2, n1, n2;
    pRead->GetPublicKey()->GetExponent(&e1);
    Key()->GetPublicKey()->GetExponent(&e2);
    pRead->GetPublicKey()->GetModulus(&n1);
    Key()->GetPublicKey()->GetModulus(&n2);
    EXPECT_EQ(XCryptNumber::Compare(e1, e2), 0);
    EXPECT_EQ(XCryptNumber::Compare(n1, n2), 0);

    // A public key alone, and a truncated private one.
    QelPtr<XMemoryStream> pPublicBytes = XMemoryStream::Create();
    ASSERT_EQ(Key()->GetPublicKey()->Write(pPublicBytes), S_OK);
    pPublicBytes->Seek(0, kSeekSet, nullptr);
    QelPtr<IXCryptPubKey> pPublic = CryptTest::Make<XCryptPubKey, IXCryptPubKey>();
    ASSERT_EQ(pPublic->Read(pPublicBytes), S_OK);
    XStreamStats stats{};
    pStream->Stat(&stats);
    // Cuts the stream used above, so the complete read has to come first. Three missing bytes
    // leave the last value incomplete.
    pStream->SetSize(stats.nSize - 3);
    pStream->Seek(0, kSeekSet, nullptr);
    EXPECT_EQ(pRead->Read(pStream), E_FAIL);
}

TEST(CryptPrimeSearchTest, MillerRabinRejectsBase2PseudoprimesAndFindsPrimesInRange)
{
    QelPtr<IXCryptRandom> pRandom = CryptTest::Make<XCryptRandom, IXCryptRandom>();
    pRandom->SetComponents(CryptTest::Make<XCryptSymKey, IXCryptSymKey>(),
                           CryptTest::Make<XCryptHasher, IXCryptHasher>());
    struct PrimeCase
    {
        uint64_t n;
        bool bPrime;
    };
    // 561 = 3 x 11 x 17 is a Carmichael number: it passes the Fermat test for every base that
    // shares no factor with it, so only the stronger test exposes it. The last value is the
    // largest prime below 2^64.
    const PrimeCase cases[] = {{1387, false}, {341, false}, {561, false}, {4294967291ull, true},
                               {65537, true}, {18446744073709551557ull, true}};
    for (const PrimeCase& c : cases) {
        // Starts at the wrong answer, so a call that does not set it is noticed.
        bool bPrime = !c.bPrime;
        ASSERT_EQ(XCryptMillerRabin(pRandom, Num(c.n), 32, &bPrime), S_OK);
        EXPECT_EQ(bPrime, c.bPrime) << c.n;
    }
    // 1097 is prime: every start in the range finds one at or below it.
    for (int i = 0; i < 20; ++i) {
        XCryptNumber prime;
        ASSERT_EQ(XCryptFindPrime(pRandom, Num(1000), Num(1097), &prime), S_OK);
        EXPECT_GE(XCryptNumber::Compare(prime, Num(1000)), 0);
        EXPECT_LE(XCryptNumber::Compare(prime, Num(1097)), 0);
    }
    // No prime between 1328 and 1360: the search fails rather than leave its range.
    XCryptNumber none;
    // 1327 and 1361 are neighbouring primes, so the range lies wholly in the gap between them.
    EXPECT_EQ(XCryptFindPrime(pRandom, Num(1328), Num(1360), &none), E_FAIL);
    XCryptNumber::FreeSpares();
}

}  // namespace

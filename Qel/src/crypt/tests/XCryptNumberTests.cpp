/*
 * Tests unsigned integers of many 32-bit words, stored least significant word first, from their
 * storage form through arithmetic and prime checks to serialising. Results go into the first
 * argument, which in several tests is also an operand. Many are proved indirectly, against 64-bit
 * and 128-bit built-in arithmetic or by multiplying back. Released blocks go to a spare list of
 * the current thread, which the fixture empties after a test so that it starts empty for the next
 * one.
 */
#include "CryptTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using CryptTest::Num;
using CryptTest::Words;

class CryptNumberTest : public ::testing::Test
{
protected:
    // The test body's locals are destroyed before this runs, so the blocks they gave back are
    // released too.
    void TearDown() override { XCryptNumber::FreeSpares(); }
};

TEST_F(CryptNumberTest, RepresentationHasNoLeadingZeroWords)
{
    // Zero is one word holding 0. That differs from a number never set, which has length 0 and no
    // words at all.
    EXPECT_EQ(Words(Num(0)), std::vector<uint32_t>({0}));
    XCryptNumber n;
    EXPECT_EQ(XCryptNumber::GetLength(n), 0u);
    EXPECT_EQ(XCryptNumber::GetWords(n), nullptr);
    ASSERT_EQ(XCryptNumber::SetPowerOfTwo(n, 32), S_OK);
    EXPECT_EQ(Words(n), std::vector<uint32_t>({0, 1}));
    // The result overwrites its own operand and shrinks: 2^32 - 1 needs one word where 2^32 needed
    // two.
    ASSERT_EQ(XCryptNumber::Sub(n, n, Num(1)), S_OK);
    EXPECT_EQ(Words(n), std::vector<uint32_t>({0xFFFFFFFFu}));
    ASSERT_EQ(XCryptNumber::Sub(n, n, n), S_OK);
    EXPECT_EQ(Words(n), std::vector<uint32_t>({0}));
    // The length is one here, so this looks at the word just above the top.
    EXPECT_EQ(XCryptNumber::GetWords(n)[1], 0u);

    // A number never set is no operand.
    XCryptNumber unset, r;
    EXPECT_EQ(XCryptNumber::Add(r, unset, Num(1)), E_FAIL);
}

TEST_F(CryptNumberTest, CompareDecidesByLengthFirst)
{
    EXPECT_EQ(XCryptNumber::Compare(Num(1ull << 32), Num(0xFFFFFFFFu)), 1);
    EXPECT_EQ(XCryptNumber::Compare(Num(7), Num(1ull << 40)), -1);
    // With equal lengths the high word decides: 5 beats 4 although the low words, 1 and 2, point
    // the other way.
    EXPECT_EQ(XCryptNumber::Compare(Num(0x500000001ull), Num(0x400000002ull)), 1);
    EXPECT_EQ(XCryptNumber::Compare(Num(42), Num(42)), 0);
}

// Results checked against 128-bit arithmetic over operands of one and two words.
TEST_F(CryptNumberTest, ArithmeticAgreesWithWideIntegers)
{
    // The values sit on both sides of the word boundaries, where carries and borrows travel:
    // 0xFFFFFFFF + 1 needs a second word, 0xFFFFFFFFFFFFFFFF + 1 a third.
    const uint64_t values[] = {0, 1, 2, 3, 0xFFFFFFFFull, 0x100000000ull, 0x123456789ABCDEFull,
                               0xFFFFFFFFFFFFFFFFull, 0x8000000000000001ull, 97, 0xDEADBEEFull};
    for (uint64_t a : values) {
        for (uint64_t b : values) {
            XCryptNumber r, q, rem;
            const unsigned __int128 sum = static_cast<unsigned __int128>(a) + b;
            const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
            ASSERT_EQ(XCryptNumber::Add(r, Num(a), Num(b)), S_OK);
            // Num holds no more than 64 bits, so for a larger sum only the return code is checked.
            if (!(sum >> 64)) {
                EXPECT_EQ(XCryptNumber::Compare(r, Num(static_cast<uint64_t>(sum))), 0) << a << "+" << b;
            }
            ASSERT_EQ(XCryptNumber::Mul(r, Num(a), Num(b)), S_OK);
            XCryptNumber low = Num(static_cast<uint64_t>(product)), high = Num(static_cast<uint64_t>(product >> 64));
            XCryptNumber joined, shifted;
            // The expected product is high * 2^64 + low. 2^64 does not fit Num and a shift by 32
            // is refused, so the factor is applied as 2^32 twice.
            ASSERT_EQ(XCryptNumber::Mul(shifted, high, Num(1ull << 32)), S_OK);
            ASSERT_EQ(XCryptNumber::Mul(shifted, shifted, Num(1ull << 32)), S_OK);
            ASSERT_EQ(XCryptNumber::Add(joined, shifted, low), S_OK);
            EXPECT_EQ(XCryptNumber::Compare(r, joined), 0) << a << "*" << b;
            if (a >= b) {
                ASSERT_EQ(XCryptNumber::Sub(r, Num(a), Num(b)), S_OK);
                EXPECT_EQ(XCryptNumber::Compare(r, Num(a - b)), 0);
            }
            if (b) {
                ASSERT_EQ(XCryptNumber::DivMod(q, rem, Num(a), Num(b)), S_OK);
                EXPECT_EQ(XCryptNumber::Compare(q, Num(a / b)), 0) << a << "/" << b;
                EXPECT_EQ(XCryptNumber::Compare(rem, Num(a % b)), 0) << a << "%" << b;
            } else {
                EXPECT_EQ(XCryptNumber::DivMod(q, rem, Num(a), Num(b)), E_FAIL);
            }
        }
    }
}

// Long division against the product it came from: a = q b + r with r < b, for numbers of many
// words whose estimates need correcting.
TEST_F(CryptNumberTest, LongDivisionRebuildsTheDividend)
{
    // A fixed start gives the same numbers on every run, so a failing case number can be replayed.
    uint32_t x = 0x9E3779B9u;
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (int nCase = 0; nCase < 200; ++nCase) {
        XCryptNumber a, b, q, r, check;
        uint32_t *pA = nullptr, *pB = nullptr;
        // The dividend gets 2 to 13 words and the divisor 1 up to as many. With equal counts the
        // divisor may still be the larger, which makes the quotient 0.
        const uint32_t nA = 2 + next() % 12, nB = 1 + next() % nA;
        XCryptNumber::Allocate(a, nA, &pA);
        XCryptNumber::Allocate(b, nB, &pB);
        // Every third dividend and every fifth divisor is all ones, and case 0 has both.
        for (uint32_t i = 0; i < nA; ++i) pA[i] = nCase % 3 ? next() : 0xFFFFFFFFu;
        for (uint32_t i = 0; i < nB; ++i) pB[i] = nCase % 5 ? next() : 0xFFFFFFFFu;
        // The lowest bit of the top word is forced so that this word is never zero, since a number
        // must not have a leading zero word. Odd cases set the divisor's highest bit instead, even
        // ones leave it to chance.
        pA[nA - 1] |= 1;
        pB[nB - 1] |= nCase % 2 ? 0x80000000u : 1u;
        ASSERT_EQ(XCryptNumber::DivMod(q, r, a, b), S_OK);
        // Needed beside the rebuilding below: a quotient one too small with a remainder b too
        // large would still add up to a.
        EXPECT_LT(XCryptNumber::Compare(r, b), 0);
        ASSERT_EQ(XCryptNumber::Mul(check, q, b), S_OK);
        ASSERT_EQ(XCryptNumber::Add(check, check, r), S_OK);
        EXPECT_EQ(XCryptNumber::Compare(check, a), 0) << nCase;
    }
}

TEST_F(CryptNumberTest, DivisionEdgesShiftsAndSubtractingTooMuch)
{
    XCryptNumber q, r;
    ASSERT_EQ(XCryptNumber::DivMod(q, r, Num(5), Num(1ull << 40)), S_OK);
    EXPECT_EQ(Words(q), std::vector<uint32_t>({0}));
    EXPECT_EQ(Words(r), std::vector<uint32_t>({5}));
    EXPECT_EQ(XCryptNumber::Mod(r, Num(5), Num(0)), E_FAIL);

    // 0x80000001 doubled is 0x100000002, so the top bit moves into a new word and the result is
    // {2, 1}.
    ASSERT_EQ(XCryptNumber::ShiftLeft(r, Num(0x80000001u), 1), S_OK);
    EXPECT_EQ(Words(r), std::vector<uint32_t>({2, 1}));
    ASSERT_EQ(XCryptNumber::ShiftRight(r, r, 1), S_OK);
    EXPECT_EQ(Words(r), std::vector<uint32_t>({0x80000001u}));
    EXPECT_EQ(XCryptNumber::ShiftLeft(r, Num(1), 32), E_FAIL);

    // The capture must exist before the subtraction, whose leftover borrow raises an assert. The
    // condition is compared as text, so rewording that assert breaks this test.
    QelAssertCapture capture;
    EXPECT_EQ(XCryptNumber::Sub(r, Num(1), Num(2)), E_FAIL);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "Borrow == 0");
}

TEST_F(CryptNumberTest, ModularOperations)
{
    struct ExpCase
    {
        uint64_t base, e, m, result;
    };
    // The last cases are edges: an exponent of 0 gives 1, but modulo 1 everything is 0, even 5^0,
    // and 0^5 stays 0.
    const ExpCase exps[] = {{123456789, 1, 1000, 789}, {4, 13, 497, 445},  {2, 0, 7, 1},
                            {5, 0, 1, 0},              {3, 200, 1000000007, 136318165}, {0, 5, 13, 0}};
    for (const ExpCase& c : exps) {
        XCryptNumber r;
        ASSERT_EQ(XCryptNumber::ModExp(r, Num(c.base), Num(c.e), Num(c.m)), S_OK);
        EXPECT_EQ(XCryptNumber::Compare(r, Num(c.result)), 0) << c.base << "^" << c.e << " mod " << c.m;
    }

    struct InverseCase
    {
        uint64_t a, m;
        HRESULT hr;
        uint64_t result;
    };
    // 17 * 2753 = 46801 = 15 * 3120 + 1, so 2753 is the inverse. 6 and 9 share the factor 3 and
    // have none. A result of 0 in a successful case means that only the product is checked.
    const InverseCase inverses[] = {{17, 3120, S_OK, 2753}, {3, 7, S_OK, 5}, {6, 9, E_FAIL, 0},
                                    {65537, 0xFFFFFFFEull * 0x10000ull, S_OK, 0}, {1, 1, S_OK, 0}};
    for (const InverseCase& c : inverses) {
        XCryptNumber r;
        ASSERT_EQ(XCryptNumber::ModInverse(r, Num(c.a), Num(c.m)), c.hr) << c.a << " mod " << c.m;
        if (c.hr != S_OK) continue;
        XCryptNumber product;
        ASSERT_EQ(XCryptNumber::MulMod(product, r, Num(c.a), Num(c.m)), S_OK);
        // Modulo 1 the only remainder is 0, so the product cannot be 1 there.
        EXPECT_EQ(XCryptNumber::Compare(product, Num(c.m == 1 ? 0 : 1)), 0) << c.a;
        if (c.result) {
            EXPECT_EQ(XCryptNumber::Compare(r, Num(c.result)), 0);
        }
    }

    XCryptNumber g;
    ASSERT_EQ(XCryptNumber::Gcd(g, Num(3120), Num(65)), S_OK);
    EXPECT_EQ(Words(g), std::vector<uint32_t>({65}));
}

TEST_F(CryptNumberTest, ProbablePrimeIsTrialDivisionAndBase2Fermat)
{
    // 1387 = 19 x 73 passes base 2: the key search adds its own rounds.
    for (uint32_t v : {15u, 21u, 341u, 1u, 9u}) {
        bool bPrime = true;
        ASSERT_EQ(XCryptNumber::IsProbablePrime(Num(v), &bPrime), S_OK);
        EXPECT_FALSE(bPrime) << v;
    }
    for (uint32_t v : {65537u, 1387u, 17u, 4294967291u}) {
        bool bPrime = false;
        ASSERT_EQ(XCryptNumber::IsProbablePrime(Num(v), &bPrime), S_OK);
        EXPECT_TRUE(bPrime) << v;
    }
}

TEST_F(CryptNumberTest, SerialisedFormRoundTripsAndRefusesHostileCounts)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(XCryptNumber::Write(Num(5), pStream), S_OK);
    ASSERT_EQ(XCryptNumber::Write(Num(0x1122334455667788ull), pStream), S_OK);
    XStreamMapping mapping{};
    pStream->GetMapping(&mapping);
    // A word count comes first, then the words, in little-endian bytes: 5 is count 1 followed by
    // word 5.
    EXPECT_EQ(CryptTest::ToHex(mapping.pData, 8), "0100000005000000");

    pStream->Seek(0, kSeekSet, nullptr);
    XCryptNumber a, b;
    ASSERT_EQ(XCryptNumber::Read(a, pStream), S_OK);
    ASSERT_EQ(XCryptNumber::Read(b, pStream), S_OK);
    EXPECT_EQ(XCryptNumber::Compare(a, Num(5)), 0);
    EXPECT_EQ(XCryptNumber::Compare(b, Num(0x1122334455667788ull)), 0);

    const std::vector<std::string> hostile = {
        "ffffffff",                  // four thousand million words
        "00000000",                  // no words
        "4100000001000000",          // above the cap of 64
        "020000000500000000000000",  // leading zero word
        "0200000005000000",          // short
        "01000000",                  // no word at all
    };
    for (const std::string& hex : hostile) {
        const std::vector<uint8_t> bytes = CryptTest::FromHex(hex);
        QelPtr<XMemoryStream> pIn = XMemoryStream::Create();
        pIn->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The target holds 9 beforehand to show that a refused read leaves it as it was.
        XCryptNumber n = Num(9);
        EXPECT_EQ(XCryptNumber::Read(n, pIn), E_FAIL) << hex;
        EXPECT_EQ(XCryptNumber::Compare(n, Num(9)), 0) << hex;
    }
}

TEST_F(CryptNumberTest, SpareBlocksAreWipedReusedBySizeAndKeptPerThread)
{
    XCryptNumber a, b;
    uint32_t* pWords = nullptr;
    ASSERT_EQ(XCryptNumber::Allocate(a, 3, &pWords), S_OK);
    pWords[0] = pWords[1] = pWords[2] = 0xA5A5A5A5u;
    const uint32_t* pFirst = pWords;
    // Assigning an empty number gives the three-word block back to this thread's spare list. From
    // here on pFirst serves as an address to compare.
    a = XCryptNumber();
    // Reused for the same size only, and wiped.
    ASSERT_EQ(XCryptNumber::Allocate(b, 2, &pWords), S_OK);
    EXPECT_NE(pWords, pFirst);
    ASSERT_EQ(XCryptNumber::Allocate(a, 3, &pWords), S_OK);
    EXPECT_EQ(pWords, pFirst);
    EXPECT_EQ(pWords[0] | pWords[1] | pWords[2], 0u);

    // Another thread has a list of its own: numbers there never take this thread's blocks.
    a = XCryptNumber();
    const uint32_t* pOther = nullptr;
    std::thread([&pOther] {
        XCryptNumber n;
        uint32_t* p = nullptr;
        XCryptNumber::Allocate(n, 3, &p);
        pOther = p;
    }).join();
    // The first block is still held by this thread's list, so the heap cannot hand its address to
    // the other thread. The other block may be gone by now; its address is compared, not read.
    EXPECT_NE(pOther, pFirst);
}

}  // namespace

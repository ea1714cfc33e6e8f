#pragma once
// Arbitrary-precision unsigned integers for the RSA keys and the transport's key exchange.
//
// A number is a shared, reference-counted block of 32-bit words, least significant first, with a
// zero word past the last significant one and no leading zero words (zero is one zero word).
// Copies share the block. Every operation writes a new result into its first argument, so any
// argument may be the destination as well; operands must be valid numbers, else E_FAIL.
//
// Blocks whose last reference goes are wiped and kept on the calling thread's spare list, to be
// reused by exact size; FreeSpares frees them (key generation calls it when it ends, so that no
// intermediate values stay in memory). Numbers may be used on several threads, each its own.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class XCryptNumber
{
public:
    // The shared block; the words follow it.
    struct Repr
    {
        uint32_t m_Refs;
        uint32_t* m_pWords;
        uint32_t m_Length;  // significant words
        uint32_t m_Malloc;  // words allocated: m_Length + 1 when the block is made
        Repr* m_pNextSpare;
    };

    // Longest number Read accepts unless the setting XCrypt.MaxNumberWords says otherwise:
    // enough for 2048-bit keys (a 544-bit modulus takes 17 words).
    static constexpr uint32_t kDefaultMaxReadWords = 64;

    XCryptNumber() = default;
    XCryptNumber(const XCryptNumber& other);
    XCryptNumber& operator=(const XCryptNumber& other);
    ~XCryptNumber();

    static void Swap(XCryptNumber& a, XCryptNumber& b);
    // 0 and null for a number that was never set.
    static uint32_t GetLength(const XCryptNumber& n);
    static const uint32_t* GetWords(const XCryptNumber& n);

    // Gives n a fresh block of nWords zeroed words to fill through *ppWords. The caller leaves a
    // valid number: a non-zero top word, or calls Trim.
    static HRESULT Allocate(XCryptNumber& n, uint32_t nWords, uint32_t** ppWords);
    // Drops leading zero words of a number filled through Allocate.
    static HRESULT Trim(XCryptNumber& n);

    static HRESULT SetValue(XCryptNumber& n, uint32_t uValue);
    static HRESULT SetPowerOfTwo(XCryptNumber& n, uint32_t nBit);

    // 1, 0 or -1; the longer number is the larger. An invalid operand is reported and counts as
    // the smaller.
    static int Compare(const XCryptNumber& a, const XCryptNumber& b);

    // Shifts by fewer than 32 bits; more is E_FAIL.
    static HRESULT ShiftLeft(XCryptNumber& r, const XCryptNumber& a, uint32_t nBits);
    static HRESULT ShiftRight(XCryptNumber& r, const XCryptNumber& a, uint32_t nBits);
    static HRESULT Add(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    // a must not be below b: that is reported and answered E_FAIL.
    static HRESULT Sub(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    static HRESULT Mul(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    // E_FAIL for b = 0. q and rem must be different numbers.
    static HRESULT DivMod(XCryptNumber& q, XCryptNumber& rem, const XCryptNumber& a, const XCryptNumber& b);
    static HRESULT Div(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    static HRESULT Mod(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    static HRESULT MulMod(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b, const XCryptNumber& m);
    // base^e mod m; an exponent of 0 gives 1 mod m.
    static HRESULT ModExp(XCryptNumber& r, const XCryptNumber& base, const XCryptNumber& e, const XCryptNumber& m);
    // r with a * r = 1 (mod m); E_FAIL when a and m are not coprime.
    static HRESULT ModInverse(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& m);
    static HRESULT Gcd(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b);
    // Trial division by 3, 5, 7, 11 and 13, then a Fermat test to base 2 (so 3 to 13 themselves,
    // and base-2 pseudoprimes such as 1387, are answered wrongly). Key generation adds its own
    // Miller-Rabin rounds.
    static HRESULT IsProbablePrime(const XCryptNumber& n, bool* pbPrime);

    // The word count and the words, 32-bit little-endian each, one stream write apiece.
    static HRESULT Write(const XCryptNumber& n, IXStream* pStream);
    // Refuses a count of 0, one above the XCrypt.MaxNumberWords setting, a short read and a
    // leading zero word with E_FAIL (n unchanged); a failing read answers its error.
    static HRESULT Read(XCryptNumber& n, IXStream* pStream);

    // Frees the calling thread's spare blocks.
    static void FreeSpares();

    bool IsValid() const;

private:
    static Repr* NewRepr(uint32_t nWords);
    static void ReleaseRepr(Repr* pRepr);
    // The significant length of the words, at least 1.
    static uint32_t SignificantLength(const uint32_t* pWords, uint32_t nWords);

    Repr* m_Repr = nullptr;
};

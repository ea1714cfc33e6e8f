/*
 * Does unsigned big-number arithmetic on shared blocks of 32-bit words: shifts, the four basic
 * operations, modular powers and inverses, a quick prime test and a stream form. An arithmetic
 * operation checks its operands, fills temporary numbers, trims leading zeros and swaps the result
 * into the destination. Allocate relies on NewRepr handing out zeroed words, which holds because
 * ReleaseRepr wipes a block before it joins the thread's spare list. The modular functions rest on
 * DivMod, which in turn needs the trimmed form that IsValid checks.
 */
#include "crypt/XCryptNumber.h"

#include "XBase/QelAssert.h"
#include "XBase/StaticSettings.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string.h>

namespace {

// Blocks are made and reused per thread, so numbers on the transport's thread and the main
// thread never share the list. A thread's spare blocks go with it.
struct CryptSpareList
{
    XCryptNumber::Repr* pHead = nullptr;

    ~CryptSpareList() { XCryptNumber::FreeSpares(); }
};

thread_local CryptSpareList t_cryptSpares;

// A number longer than this is not made at all (the words would not fit 32-bit counts).
constexpr uint32_t kCryptMaxWords = 1u << 24;

// Words of a valid number, for the arithmetic below.
struct CryptWords
{
    // Borrowed from the number's block: the pointer is good only while some number still holds
    // that block.
    const uint32_t* p;
    uint32_t n;
};

CryptWords CryptWordsOf(const XCryptNumber& x)
{
    return {XCryptNumber::GetWords(x), XCryptNumber::GetLength(x)};
}

// A valid zero is one zero word, so a number that was never set, with length 0, does not count as
// zero.
bool CryptIsZero(const XCryptNumber& x)
{
    return XCryptNumber::GetLength(x) == 1 && XCryptNumber::GetWords(x)[0] == 0;
}

HRESULT CryptWriteWord(IXStream* pStream, uint32_t uWord)
{
    // Splitting by shifts makes the byte order independent of the machine: 0x01020304 goes out as
    // 04 03 02 01.
    const uint8_t bytes[4] = {static_cast<uint8_t>(uWord), static_cast<uint8_t>(uWord >> 8),
                              static_cast<uint8_t>(uWord >> 16), static_cast<uint8_t>(uWord >> 24)};
    uint32_t nWritten = 0;
    const HRESULT hr = pStream->Write(bytes, 4, &nWritten);
    if (XFAILED(hr)) return hr;
    // A stream may report success and still take fewer bytes; that counts as a failure here.
    return nWritten == 4 ? S_OK : E_FAIL;
}

HRESULT CryptReadWord(IXStream* pStream, uint32_t* puWord)
{
    uint8_t bytes[4];
    uint32_t nRead = 0;
    const HRESULT hr = pStream->Read(bytes, 4, &nRead);
    if (XFAILED(hr)) return hr;
    if (nRead != 4) return E_FAIL;
    *puWord = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
    return S_OK;
}

}  // namespace

// ---- Blocks -------------------------------------------------------------------------------------

XCryptNumber::Repr* XCryptNumber::NewRepr(uint32_t nWords)
{
    if (nWords == 0 || nWords > kCryptMaxWords) return nullptr;
    Repr* pRepr = nullptr;
    // Walks the links rather than the blocks, so unlinking the head and unlinking a middle block
    // are the same assignment. Only an exact size matches: a request for 4 words takes a block
    // whose m_Malloc is 5.
    for (Repr** ppLink = &t_cryptSpares.pHead; *ppLink; ppLink = &(*ppLink)->m_pNextSpare) {
        if ((*ppLink)->m_Malloc == nWords + 1) {
            pRepr = *ppLink;
            *ppLink = pRepr->m_pNextSpare;
            break;
        }
    }
    if (!pRepr) {
        // One allocation holds the header and the words, so freeing the Repr frees both. The extra
        // word is the zero kept past the top one, and calloc gives the same zeroed state as a
        // wiped spare.
        pRepr = static_cast<Repr*>(std::calloc(1, sizeof(Repr) + (size_t{nWords} + 1) * sizeof(uint32_t)));
        if (!pRepr) return nullptr;
        pRepr->m_pWords = reinterpret_cast<uint32_t*>(pRepr + 1);
        pRepr->m_Malloc = nWords + 1;
    }
    pRepr->m_Refs = 1;
    pRepr->m_Length = nWords;
    pRepr->m_pNextSpare = nullptr;
    return pRepr;
}

void XCryptNumber::ReleaseRepr(Repr* pRepr)
{
    if (!pRepr) return;
    QELASSERT(pRepr->m_Refs > 0);
    // The count is tested again before the decrement, because a count of 0 would wrap round to
    // 4294967295.
    if (pRepr->m_Refs == 0 || --pRepr->m_Refs) return;
    // A fill the compiler may not drop: the words may be key material.
    explicit_bzero(pRepr->m_pWords, size_t{pRepr->m_Malloc} * sizeof(uint32_t));
    pRepr->m_Length = 0;
    // The block joins the list of the thread that drops the last reference, whichever thread made
    // it. The count is a plain integer, so copies sharing a block must not be used on two threads
    // at once.
    pRepr->m_pNextSpare = t_cryptSpares.pHead;
    t_cryptSpares.pHead = pRepr;
}

void XCryptNumber::FreeSpares()
{
    while (Repr* pRepr = t_cryptSpares.pHead) {
        t_cryptSpares.pHead = pRepr->m_pNextSpare;
        std::free(pRepr);
    }
}

XCryptNumber::XCryptNumber(const XCryptNumber& other) : m_Repr(other.m_Repr)
{
    if (m_Repr) ++m_Repr->m_Refs;
}

XCryptNumber& XCryptNumber::operator=(const XCryptNumber& other)
{
    // The new reference is taken before the old one is dropped: in a self-assignment of an
    // unshared number the block would otherwise be wiped while still needed.
    if (other.m_Repr) ++other.m_Repr->m_Refs;
    ReleaseRepr(m_Repr);
    m_Repr = other.m_Repr;
    return *this;
}

XCryptNumber::~XCryptNumber()
{
    ReleaseRepr(m_Repr);
}

void XCryptNumber::Swap(XCryptNumber& a, XCryptNumber& b)
{
    Repr* pRepr = a.m_Repr;
    a.m_Repr = b.m_Repr;
    b.m_Repr = pRepr;
}

uint32_t XCryptNumber::GetLength(const XCryptNumber& n)
{
    return n.m_Repr ? n.m_Repr->m_Length : 0;
}

const uint32_t* XCryptNumber::GetWords(const XCryptNumber& n)
{
    return n.m_Repr ? n.m_Repr->m_pWords : nullptr;
}

bool XCryptNumber::IsValid() const
{
    if (!m_Repr || m_Repr->m_Refs == 0 || m_Repr->m_Length == 0 || m_Repr->m_Length >= m_Repr->m_Malloc) return false;
    const uint32_t* pWords = m_Repr->m_pWords;
    // {5, 0} with length 2 is invalid because its top word is zero, while {0} with length 1 is the
    // valid zero.
    return pWords[m_Repr->m_Length] == 0 && (m_Repr->m_Length == 1 || pWords[m_Repr->m_Length - 1] != 0);
}

HRESULT XCryptNumber::Allocate(XCryptNumber& n, uint32_t nWords, uint32_t** ppWords)
{
    if (ppWords) *ppWords = nullptr;
    Repr* pRepr = NewRepr(nWords);
    if (!pRepr) return E_FAIL;
    // Reached only when the new block exists, so on failure n keeps its old value. From here on,
    // word pointers taken earlier from n may point at wiped words.
    ReleaseRepr(n.m_Repr);
    n.m_Repr = pRepr;
    if (ppWords) *ppWords = pRepr->m_pWords;
    return S_OK;
}

uint32_t XCryptNumber::SignificantLength(const uint32_t* pWords, uint32_t nWords)
{
    while (nWords > 1 && pWords[nWords - 1] == 0) --nWords;
    return nWords;
}

HRESULT XCryptNumber::Trim(XCryptNumber& n)
{
    if (!n.m_Repr || n.m_Repr->m_Length == 0 || n.m_Repr->m_Length >= n.m_Repr->m_Malloc) return E_FAIL;
    n.m_Repr->m_Length = SignificantLength(n.m_Repr->m_pWords, n.m_Repr->m_Length);
    // m_Malloc stays as it was: {7, 0, 0} becomes length 1 in a block of 4 words and later returns
    // to the spares under its full size. The loop also restores the zero past the top if a caller
    // wrote there.
    for (uint32_t i = n.m_Repr->m_Length; i < n.m_Repr->m_Malloc; ++i) n.m_Repr->m_pWords[i] = 0;
    return S_OK;
}

// ---- Values and comparison ----------------------------------------------------------------------

HRESULT XCryptNumber::SetValue(XCryptNumber& n, uint32_t uValue)
{
    uint32_t* pWords = nullptr;
    if (XFAILED(Allocate(n, 1, &pWords))) return E_FAIL;
    pWords[0] = uValue;
    return S_OK;
}

HRESULT XCryptNumber::SetPowerOfTwo(XCryptNumber& n, uint32_t nBit)
{
    uint32_t* pWords = nullptr;
    if (XFAILED(Allocate(n, nBit / 32 + 1, &pWords))) return E_FAIL;
    // Bit 40 takes two words and puts 1 << 8 in word 1. The lower words are already zero and the
    // top one is not, so no Trim is needed.
    pWords[nBit / 32] = 1u << (nBit % 32);
    return S_OK;
}

int XCryptNumber::Compare(const XCryptNumber& a, const XCryptNumber& b)
{
    const bool bValidA = a.IsValid(), bValidB = b.IsValid();
    QELASSERT(bValidA && bValidB);
    if (!bValidA || !bValidB) return bValidA ? 1 : (bValidB ? -1 : 0);
    const CryptWords x = CryptWordsOf(a), y = CryptWordsOf(b);
    // Length can decide first only because valid numbers carry no leading zero words.
    if (x.n != y.n) return x.n > y.n ? 1 : -1;
    for (uint32_t i = x.n; i-- > 0;)
        if (x.p[i] != y.p[i]) return x.p[i] > y.p[i] ? 1 : -1;
    return 0;
}

// ---- Arithmetic ---------------------------------------------------------------------------------
// Each operation builds its result in a new number and swaps it into the destination at the end,
// so a destination that is also an operand is read intact throughout.

HRESULT XCryptNumber::ShiftLeft(XCryptNumber& r, const XCryptNumber& a, uint32_t nBits)
{
    if (nBits >= 32 || !a.IsValid()) return E_FAIL;
    const CryptWords x = CryptWordsOf(a);
    XCryptNumber t;
    uint32_t* pOut = nullptr;
    if (XFAILED(Allocate(t, x.n + 1, &pOut))) return E_FAIL;
    uint32_t uCarry = 0;
    for (uint32_t i = 0; i < x.n; ++i) {
        pOut[i] = (x.p[i] << nBits) | uCarry;
        // Shifting a 32-bit word by 32 is undefined, so nBits = 0 gets its own case. For
        // 0x80000001 shifted by 4, word 0 becomes 0x10 and the carry 8 becomes word 1.
        uCarry = nBits ? x.p[i] >> (32 - nBits) : 0;
    }
    pOut[x.n] = uCarry;
    Trim(t);
    Swap(r, t);
    return S_OK;
}

HRESULT XCryptNumber::ShiftRight(XCryptNumber& r, const XCryptNumber& a, uint32_t nBits)
{
    if (nBits >= 32 || !a.IsValid()) return E_FAIL;
    const CryptWords x = CryptWordsOf(a);
    XCryptNumber t;
    uint32_t* pOut = nullptr;
    if (XFAILED(Allocate(t, x.n, &pOut))) return E_FAIL;
    for (uint32_t i = 0; i < x.n; ++i) {
        // The low bits of the next word move into the top of this one: {0, 1} shifted by 1 gives
        // {0x80000000, 0}, and Trim then drops the upper word. The top word has no neighbour and
        // takes zeros.
        const uint32_t uHigh = i + 1 < x.n && nBits ? x.p[i + 1] << (32 - nBits) : 0;
        pOut[i] = (x.p[i] >> nBits) | uHigh;
    }
    Trim(t);
    Swap(r, t);
    return S_OK;
}

HRESULT XCryptNumber::Add(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    if (!a.IsValid() || !b.IsValid()) return E_FAIL;
    const CryptWords x = CryptWordsOf(a), y = CryptWordsOf(b);
    // One word more than the longer operand leaves room for the last carry: {0xFFFFFFFF} + {1} is
    // {0, 1}. Trim removes the word when no carry arrives.
    const uint32_t n = (x.n > y.n ? x.n : y.n) + 1;
    XCryptNumber t;
    uint32_t* pOut = nullptr;
    if (XFAILED(Allocate(t, n, &pOut))) return E_FAIL;
    uint64_t uCarry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uCarry += uint64_t{i < x.n ? x.p[i] : 0u} + (i < y.n ? y.p[i] : 0u);
        pOut[i] = static_cast<uint32_t>(uCarry);
        uCarry >>= 32;
    }
    Trim(t);
    Swap(r, t);
    return S_OK;
}

HRESULT XCryptNumber::Sub(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    if (!a.IsValid() || !b.IsValid()) return E_FAIL;
    // Ruling out a < b beforehand guarantees that the loop ends without a borrow and that b has no
    // words beyond those of a.
    if (Compare(a, b) < 0) {
        QelAssertFailed(__FILE__, __LINE__, "Borrow == 0");
        return E_FAIL;
    }
    const CryptWords x = CryptWordsOf(a), y = CryptWordsOf(b);
    XCryptNumber t;
    uint32_t* pOut = nullptr;
    if (XFAILED(Allocate(t, x.n, &pOut))) return E_FAIL;
    uint32_t uBorrow = 0;
    for (uint32_t i = 0; i < x.n; ++i) {
        // Kept in 64 bits because 0xFFFFFFFF plus a borrow is 2^32: truncation then subtracts 0
        // from the word, and the comparison below still passes the borrow on.
        const uint64_t uTake = uint64_t{i < y.n ? y.p[i] : 0u} + uBorrow;
        pOut[i] = static_cast<uint32_t>(x.p[i] - uTake);
        uBorrow = x.p[i] < uTake ? 1 : 0;
    }
    Trim(t);
    Swap(r, t);
    return S_OK;
}

HRESULT XCryptNumber::Mul(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    if (!a.IsValid() || !b.IsValid()) return E_FAIL;
    const CryptWords x = CryptWordsOf(a), y = CryptWordsOf(b);
    XCryptNumber t;
    uint32_t* pOut = nullptr;
    if (XFAILED(Allocate(t, x.n + y.n, &pOut))) return E_FAIL;
    for (uint32_t i = 0; i < x.n; ++i) {
        uint64_t uCarry = 0;
        for (uint32_t j = 0; j < y.n; ++j) {
            // The sum cannot overflow: (2^32 - 1)^2 plus two further values of at most 2^32 - 1 is
            // exactly 2^64 - 1. The first row adds to words that must be zero, as Allocate leaves
            // them.
            uCarry += uint64_t{x.p[i]} * y.p[j] + pOut[i + j];
            pOut[i + j] = static_cast<uint32_t>(uCarry);
            uCarry >>= 32;
        }
        // No earlier row has reached this word, so the carry is stored rather than added.
        pOut[i + y.n] = static_cast<uint32_t>(uCarry);
    }
    Trim(t);
    Swap(r, t);
    return S_OK;
}

// Knuth's algorithm D on 32-bit words with 64-bit intermediate values.
HRESULT XCryptNumber::DivMod(XCryptNumber& q, XCryptNumber& rem, const XCryptNumber& a, const XCryptNumber& b)
{
    // With q and rem the same object, the second swap at the end would replace the quotient.
    if (!a.IsValid() || !b.IsValid() || CryptIsZero(b) || &q == &rem) return E_FAIL;
    if (Compare(a, b) < 0) {
        // The remainder takes its own reference to a's block first, because q may be a itself and
        // is overwritten before rem is set.
        XCryptNumber zero, remainder(a);
        if (XFAILED(SetValue(zero, 0))) return E_FAIL;
        Swap(q, zero);
        Swap(rem, remainder);
        return S_OK;
    }
    const CryptWords u = CryptWordsOf(a), v = CryptWordsOf(b);
    // a >= b with both trimmed means m >= n, so the quotient has at least one word and m - n + 1
    // cannot wrap.
    const uint32_t m = u.n, n = v.n;
    XCryptNumber quotient, remainder, un, vn;
    uint32_t *pQ = nullptr, *pR = nullptr, *pU = nullptr, *pV = nullptr;
    if (XFAILED(Allocate(quotient, m - n + 1, &pQ)) || XFAILED(Allocate(remainder, n, &pR)) ||
        XFAILED(Allocate(un, m + 1, &pU)) || XFAILED(Allocate(vn, n, &pV)))
        return E_FAIL;

    // The general branch reads the divisor's second word from the top, so a one-word divisor needs
    // plain short division.
    if (n == 1) {
        uint64_t uRem = 0;
        for (uint32_t j = m; j-- > 0;) {
            // uRem is below the divisor, so each quotient digit fits 32 bits. {0, 1} divided by 3
            // gives digit 0 with remainder 1, then 2^32 / 3 = 1431655765 with remainder 1.
            const uint64_t uNum = (uRem << 32) | u.p[j];
            pQ[j] = static_cast<uint32_t>(uNum / v.p[0]);
            uRem = uNum % v.p[0];
        }
        pR[0] = static_cast<uint32_t>(uRem);
    } else {
        // Normalise so that the divisor's top word has its top bit set.
        const uint32_t s = static_cast<uint32_t>(__builtin_clz(v.p[n - 1]));
        // The s tests avoid an undefined shift by 32 when the top bit is already set. A trimmed
        // divisor has a non-zero top word, which __builtin_clz needs.
        for (uint32_t i = n; i-- > 0;) pV[i] = (v.p[i] << s) | (s && i ? v.p[i - 1] >> (32 - s) : 0);
        // The extra dividend word catches the bits shifted out at the top; the first quotient
        // digit is estimated from it.
        pU[m] = s ? u.p[m - 1] >> (32 - s) : 0;
        for (uint32_t i = m; i-- > 0;) pU[i] = (u.p[i] << s) | (s && i ? u.p[i - 1] >> (32 - s) : 0);

        constexpr uint64_t kBase = uint64_t{1} << 32;
        for (uint32_t j = m - n + 1; j-- > 0;) {
            const uint64_t uNum = (uint64_t{pU[j + n]} << 32) | pU[j + n - 1];
            // Estimates a quotient digit from the top two dividend words and the top divisor word.
            // The raw estimate may be too large, never too small.
            uint64_t uQHat = uNum / pV[n - 1];
            uint64_t uRHat = uNum % pV[n - 1];
            // Checks the estimate against one more word of each number and lowers it while it is
            // too large. Testing kBase first keeps the product within 64 bits, and once uRHat
            // reaches 2^32 the condition can no longer hold and the shift would lose bits, hence
            // the break.
            while (uQHat >= kBase || uQHat * pV[n - 2] > ((uRHat << 32) | pU[j + n - 2])) {
                --uQHat;
                uRHat += pV[n - 1];
                if (uRHat >= kBase) break;
            }
            int64_t nBorrow = 0;
            int64_t t = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t uProduct = uQHat * pV[i];
                // Signed arithmetic lets a word go negative; the borrow for the next word is the
                // product's high half plus whatever t fell below zero, taken out by the shift of
                // t.
                t = int64_t{pU[i + j]} - nBorrow - static_cast<int64_t>(uProduct & 0xFFFFFFFFu);
                pU[i + j] = static_cast<uint32_t>(t);
                nBorrow = static_cast<int64_t>(uProduct >> 32) - (t >> 32);
            }
            t = int64_t{pU[j + n]} - nBorrow;
            pU[j + n] = static_cast<uint32_t>(t);
            pQ[j] = static_cast<uint32_t>(uQHat);
            // A negative top word means that the digit times the divisor exceeded this part of the
            // dividend.
            if (t < 0) {
                // The estimate was one too large: add the divisor back.
                --pQ[j];
                uint64_t uCarry = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    uCarry += uint64_t{pU[i + j]} + pV[i];
                    pU[i + j] = static_cast<uint32_t>(uCarry);
                    uCarry >>= 32;
                }
                // This carry cancels the borrow left in the top word, so the sum is meant to wrap
                // to zero.
                pU[j + n] += static_cast<uint32_t>(uCarry);
            }
        }
        // What remains in the low n words is the remainder times 2^s, so it is shifted back. The
        // quotient needs no such step, since both operands were scaled alike.
        for (uint32_t i = 0; i < n; ++i) pR[i] = (pU[i] >> s) | (s ? pU[i + 1] << (32 - s) : 0);
    }
    Trim(quotient);
    Trim(remainder);
    Swap(q, quotient);
    Swap(rem, remainder);
    return S_OK;
}

HRESULT XCryptNumber::Div(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    XCryptNumber remainder;
    return DivMod(r, remainder, a, b);
}

HRESULT XCryptNumber::Mod(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    // A local quotient keeps DivMod's two outputs distinct, and r may still be a or b.
    XCryptNumber quotient;
    return DivMod(quotient, r, a, b);
}

HRESULT XCryptNumber::MulMod(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b, const XCryptNumber& m)
{
    XCryptNumber product;
    if (XFAILED(Mul(product, a, b))) return E_FAIL;
    return Mod(r, product, m);
}

// Left to right in 2-bit digits, from a table of base, base^2 and base^3 mod m.
HRESULT XCryptNumber::ModExp(XCryptNumber& r, const XCryptNumber& base, const XCryptNumber& e, const XCryptNumber& m)
{
    if (!base.IsValid() || !e.IsValid() || !m.IsValid() || CryptIsZero(m)) return E_FAIL;
    XCryptNumber result, one;
    // Reducing 1 by m makes modulus 1 answer 0, also for a zero exponent.
    if (XFAILED(SetValue(one, 1)) || XFAILED(Mod(result, one, m))) return E_FAIL;
    if (CryptIsZero(e)) {
        Swap(r, result);
        return S_OK;
    }
    XCryptNumber table[4];
    if (XFAILED(Mod(table[1], base, m)) || XFAILED(MulMod(table[2], table[1], table[1], m)) ||
        XFAILED(MulMod(table[3], table[2], table[1], m)))
        return E_FAIL;

    const CryptWords x = CryptWordsOf(e);
    bool bStarted = false;
    for (uint32_t i = x.n; i-- > 0;) {
        for (int nDigit = 15; nDigit >= 0; --nDigit) {
            // Exponent 11 is the digits 2, 3: the result starts as base^2, two squarings make it
            // base^8, and base^3 from the table completes base^11.
            const uint32_t uDigit = (x.p[i] >> (2 * nDigit)) & 3;
            // Leading zero digits would only square 1. A non-zero exponent has some non-zero
            // digit, so the result does get started.
            if (!bStarted && uDigit == 0) continue;
            if (bStarted) {
                if (XFAILED(MulMod(result, result, result, m)) || XFAILED(MulMod(result, result, result, m)))
                    return E_FAIL;
            }
            bStarted = true;
            // table[0] is never set and would be refused as an operand, so a zero digit does the
            // squarings alone.
            if (uDigit && XFAILED(MulMod(result, result, table[uDigit], m))) return E_FAIL;
        }
    }
    Swap(r, result);
    return S_OK;
}

// The extended Euclidean algorithm with non-negative cofactors and an alternating sign.
HRESULT XCryptNumber::ModInverse(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& m)
{
    if (!a.IsValid() || !m.IsValid() || CryptIsZero(m)) return E_FAIL;
    // X and Y hold magnitudes only. After each round A equals X * a modulo m, with the sign that
    // bPositive gives, so no negative number is needed.
    XCryptNumber A(a), D(m), X, Y, q, rem, qY;
    if (XFAILED(SetValue(X, 1)) || XFAILED(SetValue(Y, 0))) return E_FAIL;
    bool bPositive = true;
    while (!CryptIsZero(D)) {
        // For a = 3, m = 7 the quotients are 0, 2 and 3; X ends as 2 with a negative sign, and 7 -
        // 2 = 5 is the inverse, as 3 * 5 = 15 = 2 * 7 + 1.
        if (XFAILED(DivMod(q, rem, A, D)) || XFAILED(Mul(qY, q, Y)) || XFAILED(Add(qY, X, qY))) return E_FAIL;
        X = Y;
        Y = qY;
        A = D;
        D = rem;
        bPositive = !bPositive;
    }
    // A is now gcd(a, m): without 1 there is no inverse.
    XCryptNumber one;
    if (XFAILED(SetValue(one, 1))) return E_FAIL;
    if (Compare(A, one) != 0) return E_FAIL;
    XCryptNumber result;
    if (XFAILED(Mod(result, X, m))) return E_FAIL;
    // A zero result, as with m = 1, is left alone: m - 0 would give m, which is not reduced.
    if (!bPositive && !CryptIsZero(result) && XFAILED(Sub(result, m, result))) return E_FAIL;
    Swap(r, result);
    return S_OK;
}

HRESULT XCryptNumber::Gcd(XCryptNumber& r, const XCryptNumber& a, const XCryptNumber& b)
{
    if (!a.IsValid() || !b.IsValid()) return E_FAIL;
    XCryptNumber x(a), y(b), rem;
    // Each round replaces (x, y) by (y, x mod y). When a < b the first round merely exchanges
    // them: (12, 18), (18, 12), (12, 6), (6, 0) gives 6.
    while (!CryptIsZero(y)) {
        if (XFAILED(Mod(rem, x, y))) return E_FAIL;
        x = y;
        y = rem;
    }
    Swap(r, x);
    return S_OK;
}

HRESULT XCryptNumber::IsProbablePrime(const XCryptNumber& n, bool* pbPrime)
{
    if (!pbPrime) return E_POINTER;
    *pbPrime = false;
    if (!n.IsValid() || CryptIsZero(n)) return E_FAIL;
    const CryptWords x = CryptWordsOf(n);
    for (uint32_t uDivisor : {3u, 5u, 7u, 11u, 13u}) {
        uint64_t uRem = 0;
        // Feeds the words in from the top and keeps only the remainder, so n needs no copy. A
        // divisible n leaves with S_OK and *pbPrime false.
        for (uint32_t i = x.n; i-- > 0;) uRem = ((uRem << 32) | x.p[i]) % uDivisor;
        if (uRem == 0) return S_OK;
    }
    XCryptNumber two, power;
    // For a prime n, 2^n mod n is 2; for n = 17, 2^17 = 131072 = 7710 * 17 + 2.
    if (XFAILED(SetValue(two, 2)) || XFAILED(ModExp(power, two, n, n))) return E_FAIL;
    *pbPrime = Compare(power, two) == 0;
    return S_OK;
}

// ---- Serialised form ----------------------------------------------------------------------------

HRESULT XCryptNumber::Write(const XCryptNumber& n, IXStream* pStream)
{
    if (!pStream || !n.IsValid()) return E_FAIL;
    const CryptWords x = CryptWordsOf(n);
    HRESULT hr = CryptWriteWord(pStream, x.n);
    // Stops at the first failed write. The number {5, 1} goes out as the words 2, 5, 1, twelve
    // bytes in all.
    for (uint32_t i = 0; i < x.n && XSUCCEEDED(hr); ++i) hr = CryptWriteWord(pStream, x.p[i]);
    return hr;
}

HRESULT XCryptNumber::Read(XCryptNumber& n, IXStream* pStream)
{
    if (!pStream) return E_FAIL;
    uint32_t nCount = 0;
    HRESULT hr = CryptReadWord(pStream, &nCount);
    if (XFAILED(hr)) return hr;
    int32_t nLimit = static_cast<int32_t>(kDefaultMaxReadWords);
    GetStaticSetting("XCrypt.MaxNumberWords", &nLimit);
    // The count comes from the stream, so it is bounded before any memory is requested for it.
    // Testing nLimit <= 0 first keeps a negative setting from turning into a huge unsigned limit.
    if (nCount == 0 || nLimit <= 0 || nCount > static_cast<uint32_t>(nLimit)) return E_FAIL;

    XCryptNumber t;
    uint32_t* pWords = nullptr;
    if (XFAILED(Allocate(t, nCount, &pWords))) return E_FAIL;
    for (uint32_t i = 0; i < nCount; ++i) {
        hr = CryptReadWord(pStream, &pWords[i]);
        if (XFAILED(hr)) return hr;
    }
    // A zero top word is refused, not trimmed, so each value has one accepted encoding; zero
    // itself is the count 1 with one zero word.
    if (nCount > 1 && pWords[nCount - 1] == 0) return E_FAIL;
    Swap(n, t);
    return S_OK;
}

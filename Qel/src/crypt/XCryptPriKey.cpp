/*
 * Generates RSA private keys, applies them and moves them to and from a stream. Generate sets up a
 * random source, and GenerateWith draws two primes through XCryptFindPrime, which filters
 * candidates with a quick test before the Miller-Rabin rounds. The derived values reach m_parts
 * only after all of them and a matching public key object are ready. Decrypt works modulo each
 * prime separately and joins the halves, and Sign is the same operation.
 */
#include "crypt/XCryptPriKey.h"

#include "crypt/XCryptHasher.h"
#include "crypt/XCryptPubKey.h"
#include "crypt/XCryptRandom.h"
#include "crypt/XCryptSymKey.h"

#include <memory>
#include <string.h>

QEL_IMPLEMENT_CLASS(XCryptPriKey, XCryptPriKey, &CLSID_XCryptPriKey);

namespace {

constexpr uint32_t kCryptPublicExponent = 65537;

// A number of nWords random words, leading zero words dropped.
HRESULT CryptRandomNumber(IXCryptRandom* pRandom, uint32_t nWords, XCryptNumber* pOut)
{
    XCryptNumber x;
    uint32_t* pWords = nullptr;
    if (XFAILED(XCryptNumber::Allocate(x, nWords, &pWords))) return E_FAIL;
    const HRESULT hr = pRandom->Generate(pWords, nWords * sizeof(uint32_t));
    if (XFAILED(hr)) return hr;
    // The top random words can come out as zero, and such a number would be refused by the
    // arithmetic until trimmed.
    XCryptNumber::Trim(x);
    XCryptNumber::Swap(*pOut, x);
    return S_OK;
}

HRESULT CryptSmall(XCryptNumber* pOut, uint32_t uValue)
{
    return XCryptNumber::SetValue(*pOut, uValue);
}

}  // namespace

// S_OK with *pbPrime false means that n is composite for certain; true means that none of the
// tried bases exposed it. Even n and n up to 3 answer E_FAIL.
HRESULT XCryptMillerRabin(IXCryptRandom* pRandom, const XCryptNumber& n, uint32_t nRounds, bool* pbPrime)
{
    *pbPrime = false;
    XCryptNumber one, two, three, nMinus1, d, range, a, x;
    if (XFAILED(CryptSmall(&one, 1)) || XFAILED(CryptSmall(&two, 2)) || XFAILED(CryptSmall(&three, 3)) ||
        XFAILED(XCryptNumber::Sub(nMinus1, n, one)))
        return E_FAIL;
    if (XCryptNumber::Compare(n, three) <= 0 || (XCryptNumber::GetWords(n)[0] & 1) == 0) return E_FAIL;
    // n - 1 = 2^s * d with d odd.
    d = nMinus1;
    uint32_t s = 0;
    while ((XCryptNumber::GetWords(d)[0] & 1) == 0) {
        if (XFAILED(XCryptNumber::ShiftRight(d, d, 1))) return E_FAIL;
        ++s;
    }
    // Taking a random value modulo n - 3 and adding 2 gives bases from 2 to n - 2, leaving out 1
    // and n - 1, which prove nothing. The check for n > 3 keeps this modulus from being zero.
    if (XFAILED(XCryptNumber::Sub(range, n, three))) return E_FAIL;
    for (uint32_t nRound = 0; nRound < nRounds; ++nRound) {
        // A base in [2, n - 2].
        HRESULT hr = CryptRandomNumber(pRandom, XCryptNumber::GetLength(n), &a);
        if (XFAILED(hr)) return hr;
        if (XFAILED(XCryptNumber::Mod(a, a, range)) || XFAILED(XCryptNumber::Add(a, a, two)) ||
            XFAILED(XCryptNumber::ModExp(x, a, d, n)))
            return E_FAIL;
        if (XCryptNumber::Compare(x, one) == 0 || XCryptNumber::Compare(x, nMinus1) == 0) continue;
        bool bWitness = true;
        // Squares at most s - 1 times, looking for n - 1. For n = 13, s = 2 and d = 3: base 2
        // gives x = 8, and one squaring gives 64 mod 13 = 12, so this base does not expose n.
        for (uint32_t i = 1; i < s && bWitness; ++i) {
            if (XFAILED(XCryptNumber::MulMod(x, x, x, n))) return E_FAIL;
            if (XCryptNumber::Compare(x, nMinus1) == 0) bWitness = false;
        }
        if (bWitness) return S_OK;
    }
    *pbPrime = true;
    return S_OK;
}

HRESULT XCryptFindPrime(IXCryptRandom* pRandom, const XCryptNumber& lower, const XCryptNumber& upper,
                        XCryptNumber* pPrime)
{
    XCryptNumber one, step, span, x, rem;
    if (XFAILED(CryptSmall(&one, 1)) || XFAILED(CryptSmall(&step, 2)) ||
        XFAILED(XCryptNumber::Sub(span, upper, lower)) || XFAILED(XCryptNumber::Add(span, span, one)))
        return E_FAIL;
    HRESULT hr = CryptRandomNumber(pRandom, XCryptNumber::GetLength(upper), &x);
    if (XFAILED(hr)) return hr;
    // An odd start in [lower, upper].
    if (XFAILED(XCryptNumber::Mod(x, x, span)) || XFAILED(XCryptNumber::Add(x, x, lower)) ||
        XFAILED(XCryptNumber::Mod(rem, x, step)) || XFAILED(XCryptNumber::Sub(x, x, rem)) ||
        XFAILED(XCryptNumber::Add(x, x, one)))
        return E_FAIL;
    if (XCryptNumber::Compare(x, lower) < 0 && XFAILED(XCryptNumber::Add(x, x, step))) return E_FAIL;
    // Rounding to odd can pass an even upper bound by one: with upper = 16, x = 16 becomes 17 and
    // is brought back to 15.
    if (XCryptNumber::Compare(x, upper) > 0 && XFAILED(XCryptNumber::Sub(x, x, step))) return E_FAIL;

    // Walks upward over the odd numbers from the random start and does not wrap round to lower, so
    // running out of candidates ends in E_FAIL.
    for (;;) {
        // Stepping past the upper bound would give a prime one bit too long.
        if (XCryptNumber::Compare(x, upper) > 0) return E_FAIL;
        bool bPrime = false;
        if (XFAILED(XCryptNumber::IsProbablePrime(x, &bPrime))) return E_FAIL;
        if (bPrime) {
            hr = XCryptMillerRabin(pRandom, x, XCryptPriKey::kMillerRabinRounds, &bPrime);
            if (XFAILED(hr)) return hr;
            if (bPrime) break;
        }
        if (XFAILED(XCryptNumber::Add(x, x, step))) return E_FAIL;
    }
    XCryptNumber::Swap(*pPrime, x);
    return S_OK;
}

HRESULT XCryptPriKey::Generate(uint32_t nBits)
{
    QelPtr<IXCryptSymKey> pKey = static_cast<XCryptSymKey*>(XCryptSymKey::c_class.CreateInstance());
    QelPtr<IXCryptHasher> pHasher = static_cast<XCryptHasher*>(XCryptHasher::c_class.CreateInstance());
    QelPtr<IXCryptRandom> pRandom = static_cast<XCryptRandom*>(XCryptRandom::c_class.CreateInstance());
    if (!pKey || !pHasher || !pRandom) return E_FAIL;
    pRandom->SetComponents(pKey, pHasher);
    // The working numbers are locals of GenerateWith and the functions it calls, so their blocks
    // are back on the spare list when FreeSpares runs, on failure as well as on success.
    const HRESULT hr = GenerateWith(pRandom, nBits);
    // No intermediate value of the key stays in memory.
    XCryptNumber::FreeSpares();
    return hr;
}

HRESULT XCryptPriKey::GenerateWith(IXCryptRandom* pRandom, uint32_t nBits)
{
    // Four bits is the least that gives both primes 2 bits, which b - 2 below needs. For an odd
    // size p gets the extra bit: 545 splits into 273 and 272.
    if (nBits < 4) return E_FAIL;
    const uint32_t nBitsP = (nBits + 1) / 2;
    const uint32_t nBitsQ = nBits - nBitsP;

    XCryptNumber e, one, primes[2];
    if (XFAILED(CryptSmall(&e, kCryptPublicExponent)) || XFAILED(CryptSmall(&one, 1))) return E_FAIL;
    for (int i = 0; i < 2; ++i) {
        // Bounds with the two top bits set: 2^(b-1) + 2^(b-2) to 2^b - 1.
        const uint32_t b = i == 0 ? nBitsP : nBitsQ;
        XCryptNumber lower, upper, top, pMinus1, gcd;
        // Each prime is at least 3 * 2^(b-2), so the product is at least 9 * 2^(nBits-4), above
        // 2^(nBits-1): the modulus has exactly nBits bits.
        if (XFAILED(XCryptNumber::SetPowerOfTwo(lower, b - 1)) || XFAILED(XCryptNumber::SetPowerOfTwo(top, b - 2)) ||
            XFAILED(XCryptNumber::Add(lower, lower, top)) || XFAILED(XCryptNumber::SetPowerOfTwo(upper, b)) ||
            XFAILED(XCryptNumber::Sub(upper, upper, one)))
            return E_FAIL;
        do {
            const HRESULT hr = XCryptFindPrime(pRandom, lower, upper, &primes[i]);
            if (XFAILED(hr)) return hr;
            // e must share no factor with p - 1 or q - 1, or it would have no inverse modulo phi;
            // such a prime is dropped and a new one drawn.
            if (XFAILED(XCryptNumber::Sub(pMinus1, primes[i], one)) || XFAILED(XCryptNumber::Gcd(gcd, pMinus1, e)))
                return E_FAIL;
        } while (XCryptNumber::Compare(gcd, one) != 0);
    }
    XCryptNumber p = primes[0], q = primes[1];
    const int nOrder = XCryptNumber::Compare(p, q);
    // Equal primes would leave q without an inverse modulo p.
    if (nOrder == 0) return E_FAIL;
    // With p the larger, the residue modulo q in Decrypt is below p as well.
    if (nOrder < 0) XCryptNumber::Swap(p, q);

    XCryptNumber parts[kPartCount], pMinus1, qMinus1, phi;
    parts[kP] = p;
    parts[kQ] = q;
    if (XFAILED(XCryptNumber::Mul(parts[kN], p, q)) || XFAILED(XCryptNumber::ModInverse(parts[kQInv], q, p)) ||
        XFAILED(XCryptNumber::Sub(pMinus1, p, one)) || XFAILED(XCryptNumber::Sub(qMinus1, q, one)) ||
        XFAILED(XCryptNumber::Mul(phi, pMinus1, qMinus1)) || XFAILED(XCryptNumber::ModInverse(parts[kD], e, phi)) ||
        XFAILED(XCryptNumber::Mod(parts[kDP], parts[kD], pMinus1)) ||
        XFAILED(XCryptNumber::Mod(parts[kDQ], parts[kD], qMinus1)))
        return E_FAIL;

    QelPtr<IXCryptPubKey> pPublic = static_cast<XCryptPubKey*>(XCryptPubKey::c_class.CreateInstance());
    if (!pPublic || XFAILED(pPublic->SetKey(e, parts[kN]))) return E_FAIL;
    // Nothing in this object changes before this point, so a failed generation keeps the previous
    // key. The old parts move into the local array and are released on return.
    for (uint32_t i = 0; i < kPartCount; ++i) XCryptNumber::Swap(m_parts[i], parts[i]);
    m_pPublicKey = pPublic;
    return S_OK;
}

HRESULT XCryptPriKey::GetModulus(XCryptNumber* pModulus)
{
    if (!pModulus) return E_POINTER;
    *pModulus = m_parts[kN];
    return S_OK;
}

// m1 = c^dP mod p, m2 = c^dQ mod q, h = (m1 - m2) qInv mod p, result = h q + m2.
HRESULT XCryptPriKey::Decrypt(const XCryptNumber& input, XCryptNumber* pOutput)
{
    if (!pOutput) return E_POINTER;
    const XCryptNumber& p = m_parts[kP];
    const XCryptNumber& q = m_parts[kQ];
    XCryptNumber c, m1, m2, t, h, result;
    // Two exponentiations with half-length moduli and exponents replace one with the full modulus.
    // For p = 11, q = 7, dP = 3, dQ = 5 and input 4: m1 = 64 mod 11 = 9 and m2 = 1024 mod 7 = 2.
    if (XFAILED(XCryptNumber::Mod(c, input, p)) || XFAILED(XCryptNumber::ModExp(m1, c, m_parts[kDP], p)) ||
        XFAILED(XCryptNumber::Mod(c, input, q)) || XFAILED(XCryptNumber::ModExp(m2, c, m_parts[kDQ], q)))
        return E_FAIL;
    // Numbers are unsigned, so a negative difference has to be formed as p minus its size: m1 = 2,
    // m2 = 6 and p = 11 give t = 11 - 4 = 7.
    if (XCryptNumber::Compare(m1, m2) >= 0) {
        if (XFAILED(XCryptNumber::Sub(t, m1, m2))) return E_FAIL;
    } else {
        // m2 may exceed p when q > p is not held: reduce the difference first.
        if (XFAILED(XCryptNumber::Sub(t, m2, m1)) || XFAILED(XCryptNumber::Mod(t, t, p))) return E_FAIL;
        // A difference of zero stays zero, since p - 0 would be p and out of range.
        if (!(XCryptNumber::GetLength(t) == 1 && XCryptNumber::GetWords(t)[0] == 0) && XFAILED(XCryptNumber::Sub(t, p, t)))
            return E_FAIL;
    }
    // Continuing with m1 = 9, m2 = 2 and qInv = 8: t = 7, h = 56 mod 11 = 1, and the result is 1 *
    // 7 + 2 = 9. As h < p and m2 < q, the result is below p * q without a further reduction.
    if (XFAILED(XCryptNumber::MulMod(h, t, m_parts[kQInv], p)) || XFAILED(XCryptNumber::Mul(result, h, q)) ||
        XFAILED(XCryptNumber::Add(result, result, m2)))
        return E_FAIL;
    XCryptNumber::Swap(*pOutput, result);
    return S_OK;
}

HRESULT XCryptPriKey::Sign(const XCryptNumber& input, XCryptNumber* pOutput)
{
    return Decrypt(input, pOutput);
}

HRESULT XCryptPriKey::Write(IXStream* pStream)
{
    // A key that was neither generated nor read has no public key object and cannot be written.
    if (!m_pPublicKey) return E_FAIL;
    // The index order of m_parts is the stream layout, with the public key last; Read goes through
    // the same sequence, so a changed part order makes stored keys unreadable.
    for (const XCryptNumber& part : m_parts) {
        const HRESULT hr = XCryptNumber::Write(part, pStream);
        if (XFAILED(hr)) return hr;
    }
    return m_pPublicKey->Write(pStream);
}

HRESULT XCryptPriKey::Read(IXStream* pStream)
{
    QelPtr<IXCryptPubKey> pPublic = static_cast<XCryptPubKey*>(XCryptPubKey::c_class.CreateInstance());
    if (!pPublic) return E_FAIL;
    m_pPublicKey = pPublic;
    for (XCryptNumber& part : m_parts) {
        const HRESULT hr = XCryptNumber::Read(part, pStream);
        if (XFAILED(hr)) return hr;
    }
    return m_pPublicKey->Read(pStream);
}

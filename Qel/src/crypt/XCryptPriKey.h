#pragma once
// An RSA key pair: generation of primes p > q with their two top bits set, public exponent
// 65537, and the private operation by the Chinese remainder theorem. Unpadded: callers give
// numbers below n.

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XCryptPriKey : public QelObject<IXCryptPriKey, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XCryptPriKey)
        QEL_INTERFACE_ENTRY(IXCryptPriKey)
    QEL_END_INTERFACE_MAP()

    // Miller-Rabin rounds every prime candidate passes on top of XCryptNumber::IsProbablePrime.
    static constexpr uint32_t kMillerRabinRounds = 32;

    XCryptPriKey() = default;

    // E_FAIL for fewer than 4 bits, or when the search finds no prime or equal primes; random
    // source failures are returned as they are.
    HRESULT Generate(uint32_t nBits) override;
    IXCryptPubKey* GetPublicKey() override { return m_pPublicKey; }
    HRESULT GetModulus(XCryptNumber* pModulus) override;
    HRESULT Decrypt(const XCryptNumber& input, XCryptNumber* pOutput) override;
    HRESULT Sign(const XCryptNumber& input, XCryptNumber* pOutput) override;
    HRESULT Write(IXStream* pStream) override;
    // Stops at the first failure, keeping the numbers read before it.
    HRESULT Read(IXStream* pStream) override;
    using QelObject::Read;
    using QelObject::Write;

    // The seven numbers, in their stored order.
    enum Part : uint32_t { kD, kN, kP, kQ, kDP, kDQ, kQInv, kPartCount };
    const XCryptNumber& GetPart(Part ePart) const { return m_parts[ePart]; }

private:
    HRESULT GenerateWith(IXCryptRandom* pRandom, uint32_t nBits);

    XCryptNumber m_parts[kPartCount];
    QelPtr<IXCryptPubKey> m_pPublicKey;
};

// A random prime in [lower, upper] found by stepping from a random odd start, or E_FAIL when
// none lies between the start and the upper bound. Candidates pass IsProbablePrime and
// kMillerRabinRounds Miller-Rabin rounds with random bases.
HRESULT XCryptFindPrime(IXCryptRandom* pRandom, const XCryptNumber& lower, const XCryptNumber& upper,
                        XCryptNumber* pPrime);
// The Miller-Rabin test with nRounds random bases; n odd and above 3.
HRESULT XCryptMillerRabin(IXCryptRandom* pRandom, const XCryptNumber& n, uint32_t nRounds, bool* pbPrime);

#pragma once
// The random source of the cipher library (see IXCryptRandom). Fresh bytes come from the
// operating system (getrandom) alone: the engine's entropy pool is not secret, and whitening it
// for every 16 bytes of output would cost far more than it adds. Tests may put a source of their
// own behind it.

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

// Fills 32 bytes; a failure ends the request that asked.
using XCryptFreshBytesFn = HRESULT (*)(uint8_t* pDest);

// Replaces the process's source of fresh bytes (null restores the system's) and answers the one
// it replaced. For tests.
XCryptFreshBytesFn XCryptSetFreshBytesSource(XCryptFreshBytesFn pfnSource);

// 32 bytes from getrandom(2).
HRESULT XCryptSystemFreshBytes(uint8_t* pDest);

class XCryptRandom : public QelObject<IXCryptRandom, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XCryptRandom)
        QEL_INTERFACE_ENTRY(IXCryptRandom)
    QEL_END_INTERFACE_MAP()

    static constexpr uint32_t kFreshBytes = 32;

    XCryptRandom() = default;

    HRESULT SetComponents(IXCryptSymKey* pKey, IXCryptHasher* pHasher) override;
    HRESULT Generate(void* pDest, uint32_t nBytes) override;

protected:
    ~XCryptRandom() override;

private:
    // New pool = SHA-256(pool, 32 fresh bytes); the pool becomes the key.
    HRESULT Rekey();

    QelPtr<IXCryptSymKey> m_pKey;
    QelPtr<IXCryptHasher> m_pHasher;
    uint8_t m_pool[IXCryptHasher::kDigestSize] = {};
    uint32_t m_nIndex = 15;
    uint8_t m_counter[IXCryptSymKey::kBlockSize] = {};
    uint8_t m_block[IXCryptSymKey::kBlockSize] = {};
};

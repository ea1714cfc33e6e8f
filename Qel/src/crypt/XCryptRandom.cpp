/*
 * Produces random bytes by enciphering a running counter under a key that is replaced for each 16
 * bytes of output. Generate calls Rekey, which hashes the pool with fresh system bytes and hands
 * the result to the cipher; the cipher's blocks are then copied out bytewise. SetComponents must
 * have supplied both cipher and hasher first.
 */
#include "crypt/XCryptRandom.h"

#include <cerrno>
#include <string.h>
#include <sys/random.h>

QEL_IMPLEMENT_CLASS(XCryptRandom, XCryptRandom, &CLSID_XCryptRandom);

namespace {

XCryptFreshBytesFn g_pfnCryptFreshBytes = &XCryptSystemFreshBytes;

}  // namespace

XCryptFreshBytesFn XCryptSetFreshBytesSource(XCryptFreshBytesFn pfnSource)
{
    const XCryptFreshBytesFn pfnOld = g_pfnCryptFreshBytes;
    g_pfnCryptFreshBytes = pfnSource ? pfnSource : &XCryptSystemFreshBytes;
    return pfnOld;
}

HRESULT XCryptSystemFreshBytes(uint8_t* pDest)
{
    if (!pDest) return E_POINTER;
    uint32_t nDone = 0;
    while (nDone < XCryptRandom::kFreshBytes) {
        const ssize_t nGot = getrandom(pDest + nDone, XCryptRandom::kFreshBytes - nDone, 0);
        if (nGot < 0) {
            // A signal may interrupt the call before it delivers anything, so it is tried again; a
            // short count just continues at nDone.
            if (errno == EINTR) continue;
            return E_FAIL;
        }
        nDone += static_cast<uint32_t>(nGot);
    }
    return S_OK;
}

XCryptRandom::~XCryptRandom()
{
    explicit_bzero(m_pool, sizeof m_pool);
    explicit_bzero(m_block, sizeof m_block);
}

HRESULT XCryptRandom::SetComponents(IXCryptSymKey* pKey, IXCryptHasher* pHasher)
{
    m_pKey = pKey;
    m_pHasher = pHasher;
    return pKey && pHasher ? S_OK : E_POINTER;
}

HRESULT XCryptRandom::Rekey()
{
    uint8_t fresh[kFreshBytes];
    const HRESULT hr = g_pfnCryptFreshBytes(fresh);
    if (XFAILED(hr)) {
        explicit_bzero(fresh, sizeof fresh);
        return hr;
    }
    m_pHasher->Reset();
    // Hashing the old pool in makes each key depend on the earlier ones as well as on the new
    // bytes.
    m_pHasher->Update(m_pool, sizeof m_pool);
    m_pHasher->Update(fresh, sizeof fresh);
    m_pHasher->Final(m_pool);
    explicit_bzero(fresh, sizeof fresh);
    // Marks the block as used up, so the next byte is enciphered under the new key.
    m_nIndex = 15;
    return m_pKey->SetKey(m_pool);
}

HRESULT XCryptRandom::Generate(void* pDest, uint32_t nBytes)
{
    if (!m_pKey || !m_pHasher) return E_FAIL;
    if (!pDest && nBytes) return E_POINTER;
    uint8_t* pOut = static_cast<uint8_t*>(pDest);
    HRESULT hr = Rekey();
    if (XFAILED(hr)) return hr;
    // For 20 bytes, the first 4 use the key set above; at i = 4, 16 remain and a new key serves
    // the rest.
    for (uint32_t i = 0; i < nBytes; ++i) {
        // Every group of 16 bytes counted back from the end comes from a key of its own.
        if ((nBytes - i) % IXCryptSymKey::kBlockSize == 0 && XFAILED(hr = Rekey())) return hr;
        if (++m_nIndex == IXCryptSymKey::kBlockSize) {
            // Little-endian increment: the carry moves on only when a byte wraps to 0. Rekeying
            // does not reset the counter.
            for (uint8_t& byte : m_counter)
                if (++byte != 0) break;
            if (XFAILED(hr = m_pKey->EncryptBlock(m_counter, m_block))) return hr;
            m_nIndex = 0;
        }
        pOut[i] = m_block[m_nIndex];
    }
    return S_OK;
}

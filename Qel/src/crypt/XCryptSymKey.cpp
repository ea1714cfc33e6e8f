/*
 * Wraps Nettle's AES-256 as a keyed object offering single blocks and a counter-mode stream.
 * SetKey prepares both schedules and must succeed before any block or stream call; ReadKey goes
 * through it too. Encrypt and Decrypt share Transform, which builds key stream in batches and XORs
 * it onto the data.
 */
#include "crypt/XCryptSymKey.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <string.h>

QEL_IMPLEMENT_CLASS(XCryptSymKey, XCryptSymKey, &CLSID_XCryptSymKey);

namespace {

// Counter blocks enciphered at once: Nettle runs faster over a run of blocks than block by block.
constexpr uint32_t kCryptBlocksPerBatch = 64;

}  // namespace

XCryptSymKey::~XCryptSymKey()
{
    explicit_bzero(m_key, sizeof m_key);
    explicit_bzero(&m_encrypt, sizeof m_encrypt);
    explicit_bzero(&m_decrypt, sizeof m_decrypt);
}

HRESULT XCryptSymKey::SetKey(const uint8_t* pKey)
{
    QELASSERT(pKey != 0);
    if (!pKey) return E_POINTER;
    // memmove because the source may overlap m_key, as when a caller passes back the pointer from
    // GetKey.
    std::memmove(m_key, pKey, kKeySize);
    aes256_set_encrypt_key(&m_encrypt, m_key);
    aes256_set_decrypt_key(&m_decrypt, m_key);
    m_bKeySet = true;
    return S_OK;
}

HRESULT XCryptSymKey::EncryptBlock(const uint8_t* pSource, uint8_t* pDest)
{
    if (!m_bKeySet || !pSource || !pDest) return E_FAIL;
    aes256_encrypt(&m_encrypt, kBlockSize, pDest, pSource);
    return S_OK;
}

HRESULT XCryptSymKey::DecryptBlock(const uint8_t* pSource, uint8_t* pDest)
{
    if (!m_bKeySet || !pSource || !pDest) return E_FAIL;
    aes256_decrypt(&m_decrypt, kBlockSize, pDest, pSource);
    return S_OK;
}

HRESULT XCryptSymKey::Encrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes)
{
    return Transform(nOffset, static_cast<const uint8_t*>(pSource), static_cast<uint8_t*>(pDest), nBytes);
}

HRESULT XCryptSymKey::Decrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes)
{
    // XOR with the same key stream undoes itself, so deciphering needs the same offset as
    // enciphering and uses the encrypt schedule.
    return Transform(nOffset, static_cast<const uint8_t*>(pSource), static_cast<uint8_t*>(pDest), nBytes);
}

// Byte i of the data meets byte (offset mod 16) + i of the key stream, which enciphers the
// counters offset, offset + 16, ... The output may be the input.
HRESULT XCryptSymKey::Transform(uint64_t nOffset, const uint8_t* pSource, uint8_t* pDest, uint32_t nBytes)
{
    if (!m_bKeySet) return E_FAIL;
    if (nBytes == 0) return S_OK;
    if (!pSource || !pDest) return E_POINTER;

    uint8_t stream[kCryptBlocksPerBatch * kBlockSize];
    uint32_t nSkip = static_cast<uint32_t>(nOffset % kBlockSize);
    // The counter starts at the offset itself, not rounded down to a block. Offset 20 gives nSkip
    // 4 and counters 20, 36, 52, so bytes 4 to 15 of the first block are used before the second
    // block.
    uint64_t nCounter = nOffset;
    uint32_t nDone = 0;
    while (nDone < nBytes) {
        const uint32_t nWanted = nBytes - nDone + nSkip;
        // Rounds up to whole blocks, skipped bytes included. For 2000 bytes at offset 20, 2004
        // bytes need 126 blocks: the first batch is capped at 64 and yields 1024 - 4 = 1020 bytes,
        // the second makes 62 blocks for the remaining 980.
        uint32_t nBlocks = (nWanted + kBlockSize - 1) / kBlockSize;
        if (nBlocks > kCryptBlocksPerBatch) nBlocks = kCryptBlocksPerBatch;
        for (uint32_t b = 0; b < nBlocks; ++b, nCounter += kBlockSize) {
            uint8_t* pBlock = stream + b * kBlockSize;
            for (int i = 0; i < 8; ++i) pBlock[i] = static_cast<uint8_t>(nCounter >> (8 * i));
            std::memset(pBlock + 8, 0, 8);
        }
        aes256_encrypt(&m_encrypt, nBlocks * kBlockSize, stream, stream);
        const uint32_t nAvailable = nBlocks * kBlockSize - nSkip;
        const uint32_t nTake = nBytes - nDone < nAvailable ? nBytes - nDone : nAvailable;
        for (uint32_t i = 0; i < nTake; ++i) pDest[nDone + i] = pSource[nDone + i] ^ stream[nSkip + i];
        nDone += nTake;
        // Only the first batch can start inside a block; later ones continue at a block boundary.
        nSkip = 0;
    }
    explicit_bzero(stream, sizeof stream);
    return S_OK;
}

HRESULT XCryptSymKey::WriteKey(IXStream* pStream)
{
    if (!pStream) return E_POINTER;
    uint32_t nWritten = 0;
    const HRESULT hr = pStream->Write(m_key, kKeySize, &nWritten);
    if (XFAILED(hr)) return hr;
    // A stream may report success after a short write; a partial key counts as failure.
    return nWritten == kKeySize ? hr : E_FAIL;
}

HRESULT XCryptSymKey::ReadKey(IXStream* pStream)
{
    if (!pStream) return E_POINTER;
    uint8_t key[kKeySize];
    uint32_t nRead = 0;
    const HRESULT hr = pStream->Read(key, kKeySize, &nRead);
    // SetKey runs only once all the bytes have arrived, so a short or failed read leaves the
    // current key in place.
    HRESULT result = XFAILED(hr) ? hr : (nRead == kKeySize ? SetKey(key) : E_FAIL);
    explicit_bzero(key, sizeof key);
    return result;
}

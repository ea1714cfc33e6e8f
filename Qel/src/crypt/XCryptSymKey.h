#pragma once
// The AES-256 key object and its counter-mode transform (see IXCryptSymKey). The block cipher is
// Nettle's; the counter blocks are the engine's own (the counter is the byte offset itself, in 8
// little-endian bytes, stepping by 16), so the stream is not the usual big-endian CTR mode.

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <nettle/aes.h>

class XCryptSymKey : public QelObject<IXCryptSymKey, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XCryptSymKey)
        QEL_INTERFACE_ENTRY(IXCryptSymKey)
    QEL_END_INTERFACE_MAP()

    XCryptSymKey() = default;

    HRESULT SetKey(const uint8_t* pKey) override;
    const uint8_t* GetKey() override { return m_key; }
    HRESULT Encrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes) override;
    HRESULT EncryptBlock(const uint8_t* pSource, uint8_t* pDest) override;
    HRESULT Decrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes) override;
    HRESULT DecryptBlock(const uint8_t* pSource, uint8_t* pDest) override;
    HRESULT WriteKey(IXStream* pStream) override;
    HRESULT ReadKey(IXStream* pStream) override;

protected:
    // Wipes the key and both schedules.
    ~XCryptSymKey() override;

private:
    HRESULT Transform(uint64_t nOffset, const uint8_t* pSource, uint8_t* pDest, uint32_t nBytes);

    uint8_t m_key[kKeySize] = {};
    aes256_ctx m_encrypt{};
    aes256_ctx m_decrypt{};
    bool m_bKeySet = false;
};

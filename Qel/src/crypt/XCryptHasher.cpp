/*
 * Streams bytes into one SHA-256 state: Update may be called repeatedly, Final writes the digest
 * and leaves the state ready for another message, and Hash does it all in one call.
 */
#include "crypt/XCryptHasher.h"

#include "XBase/QelAssert.h"

#include <string.h>

QEL_IMPLEMENT_CLASS(XCryptHasher, XCryptHasher, &CLSID_XCryptHasher);

XCryptHasher::~XCryptHasher()
{
    explicit_bzero(&m_context, sizeof m_context);
}

void XCryptHasher::Reset()
{
    sha256_init(&m_context);
}

void XCryptHasher::Update(const void* pData, uint32_t nBytes)
{
    QELASSERT(pData || nBytes == 0);
    if (!pData || nBytes == 0) return;
    sha256_update(&m_context, nBytes, static_cast<const uint8_t*>(pData));
}

void XCryptHasher::Hash(const void* pData, uint32_t nBytes, uint8_t* pDigest)
{
    Reset();
    Update(pData, nBytes);
    Final(pDigest);
}

void XCryptHasher::Final(uint8_t* pDigest)
{
    QELASSERT(pDigest != 0);
    // A null pDigest still runs the digest, into this scratch array, so that the context is reset
    // either way.
    uint8_t discard[kDigestSize];
    // Nettle's digest resets the context, as Final must.
    sha256_digest(&m_context, kDigestSize, pDigest ? pDigest : discard);
}

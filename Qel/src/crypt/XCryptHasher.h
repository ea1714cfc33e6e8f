/*
 * Wraps one running SHA-256 state as a heap-made IXCryptHasher that is ready for Update as soon as
 * it is constructed.
 */
#pragma once
// SHA-256, over Nettle's implementation.

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <nettle/sha2.h>

class XCryptHasher : public QelObject<IXCryptHasher, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XCryptHasher)
        QEL_INTERFACE_ENTRY(IXCryptHasher)
    QEL_END_INTERFACE_MAP()

    XCryptHasher() { Reset(); }

    void Reset() override;
    void Update(const void* pData, uint32_t nBytes) override;
    void Hash(const void* pData, uint32_t nBytes, uint8_t* pDigest) override;
    void Final(uint8_t* pDigest) override;

protected:
    // Protected, so code outside the class hierarchy cannot delete a hasher or put one on the
    // stack.
    ~XCryptHasher() override;

private:
    sha256_ctx m_context{};
};

/*
 * Declares a key object whose two numbers arrive together, through SetKey or Read, and then serve
 * as exponent and modulus for its operations.
 */
#pragma once
// An RSA public key (e, n): unpadded modular exponentiation of numbers.

#include "crypt/IXCrypt.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

class XCryptPubKey : public QelObject<IXCryptPubKey, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XCryptPubKey)
        QEL_INTERFACE_ENTRY(IXCryptPubKey)
    QEL_END_INTERFACE_MAP()

    XCryptPubKey() = default;

    HRESULT SetKey(const XCryptNumber& e, const XCryptNumber& n) override;
    HRESULT GetExponent(XCryptNumber* pExponent) override;
    HRESULT GetModulus(XCryptNumber* pModulus) override;
    HRESULT Encrypt(const XCryptNumber& input, XCryptNumber* pOutput) override;
    // S_OK means the exponentiation succeeded, not that a signature matches: the caller checks the
    // number in pOutput.
    HRESULT Verify(const XCryptNumber& input, XCryptNumber* pOutput) override;
    HRESULT Write(IXStream* pStream) override;
    HRESULT Read(IXStream* pStream) override;
    using QelObject::Read;
    using QelObject::Write;

private:
    XCryptNumber m_e;
    XCryptNumber m_n;
};

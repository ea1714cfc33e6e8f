/*
 * Runs RSA public operations as a single modular exponentiation of the caller's number with the
 * stored pair, and streams that pair as exponent, then modulus.
 */
#include "crypt/XCryptPubKey.h"

QEL_IMPLEMENT_CLASS(XCryptPubKey, XCryptPubKey, &CLSID_XCryptPubKey);

HRESULT XCryptPubKey::SetKey(const XCryptNumber& e, const XCryptNumber& n)
{
    m_e = e;
    m_n = n;
    return S_OK;
}

HRESULT XCryptPubKey::GetExponent(XCryptNumber* pExponent)
{
    if (!pExponent) return E_POINTER;
    *pExponent = m_e;
    return S_OK;
}

HRESULT XCryptPubKey::GetModulus(XCryptNumber* pModulus)
{
    if (!pModulus) return E_POINTER;
    *pModulus = m_n;
    return S_OK;
}

HRESULT XCryptPubKey::Encrypt(const XCryptNumber& input, XCryptNumber* pOutput)
{
    if (!pOutput) return E_POINTER;
    return XCryptNumber::ModExp(*pOutput, input, m_e, m_n);
}

HRESULT XCryptPubKey::Verify(const XCryptNumber& input, XCryptNumber* pOutput)
{
    // Both directions raise to e modulo n; comparing the recovered number with the expected one is
    // left to the caller.
    return Encrypt(input, pOutput);
}

HRESULT XCryptPubKey::Write(IXStream* pStream)
{
    const HRESULT hr = XCryptNumber::Write(m_e, pStream);
    return XFAILED(hr) ? hr : XCryptNumber::Write(m_n, pStream);
}

HRESULT XCryptPubKey::Read(IXStream* pStream)
{
    // Must follow the order Write uses; a failure at n returns with e already read.
    const HRESULT hr = XCryptNumber::Read(m_e, pStream);
    return XFAILED(hr) ? hr : XCryptNumber::Read(m_n, pStream);
}

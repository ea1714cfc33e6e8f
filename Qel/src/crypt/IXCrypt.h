#pragma once
// The cipher library's interfaces: the AES-256 key with its counter-mode transform, the SHA-256
// hasher, the random source and the RSA key pair. Objects are made by class id through the
// object manager (or their class records) with a count of 0; the creator takes the first
// reference. Each object is used by one thread at a time.

#include "crypt/XCryptNumber.h"

#include "XBase/IXStream.h"
#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID IID_IXCryptSymKey = QelMakeGuid("{7D02AEAB-4B38-4BA0-B23E-BE2C88B71B3E}");
inline constexpr GUID IID_IXCryptHasher = QelMakeGuid("{8E84EE20-CCB5-4FD7-BC1D-24A55EA78214}");
inline constexpr GUID IID_IXCryptRandom = QelMakeGuid("{8AA1358E-4E94-4F35-BED3-715E1A28B52F}");
inline constexpr GUID IID_IXCryptPubKey = QelMakeGuid("{150F9F9F-226B-42E5-B039-598154C0383A}");
inline constexpr GUID IID_IXCryptPriKey = QelMakeGuid("{CB54291C-8190-4956-B188-2F620BED5FF6}");

inline constexpr GUID CLSID_XCryptSymKey = QelMakeGuid("{9A2B6498-D611-4AC3-A41D-AC92105A8B47}");
inline constexpr GUID CLSID_XCryptHasher = QelMakeGuid("{DB3FBC73-068C-4B9D-A9DC-E522A31B626E}");
inline constexpr GUID CLSID_XCryptRandom = QelMakeGuid("{FB9A303E-BA81-4376-8567-35860400D0AE}");
inline constexpr GUID CLSID_XCryptPubKey = QelMakeGuid("{3CC32C26-933C-4878-9817-CAC88CEF588D}");
inline constexpr GUID CLSID_XCryptPriKey = QelMakeGuid("{9A4B805F-BFBA-4BC8-AFE3-5C373A746222}");

// AES-256 (standard block byte order) and the engine's counter mode: for a transform at offset o,
// the key stream is the encipherment of the counter blocks o, o + 16, o + 32, ... (each the
// counter in 8 little-endian bytes and 8 zero bytes), starting at byte o mod 16 of the first.
// Key material is used as given: callers build it (a pass phrase zero-padded to 32 bytes).
class IXCryptSymKey : public IXUnknown
{
public:
    static constexpr uint32_t kKeySize = 32;
    static constexpr uint32_t kBlockSize = 16;

    // Copies the 32 bytes and computes both schedules. A null key is reported and answered
    // E_POINTER; the key stays as it was.
    virtual HRESULT SetKey(const uint8_t* pKey) = 0;
    // The stored 32 key bytes.
    virtual const uint8_t* GetKey() = 0;
    // The counter-mode transform of nBytes from pSource to pDest (which may be the same buffer).
    // E_FAIL while no key is set.
    virtual HRESULT Encrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes) = 0;
    virtual HRESULT EncryptBlock(const uint8_t* pSource, uint8_t* pDest) = 0;
    // The same transform as Encrypt.
    virtual HRESULT Decrypt(uint64_t nOffset, const void* pSource, void* pDest, uint32_t nBytes) = 0;
    virtual HRESULT DecryptBlock(const uint8_t* pSource, uint8_t* pDest) = 0;
    // The 32 key bytes, as they are.
    virtual HRESULT WriteKey(IXStream* pStream) = 0;
    // Takes 32 bytes as the new key; a short or failed read answers E_FAIL (or the read's error)
    // and keeps the key.
    virtual HRESULT ReadKey(IXStream* pStream) = 0;
};

// SHA-256.
class IXCryptHasher : public IXUnknown
{
public:
    static constexpr uint32_t kDigestSize = 32;

    virtual void Reset() = 0;
    virtual void Update(const void* pData, uint32_t nBytes) = 0;
    // Reset, Update and Final in one.
    virtual void Hash(const void* pData, uint32_t nBytes, uint8_t* pDigest) = 0;
    // Writes the digest of what was added since the last reset, and resets.
    virtual void Final(uint8_t* pDigest) = 0;
};

// Random bytes: a counter enciphered under a key that is derived afresh, through the hasher,
// from a pool and 32 new bytes of the operating system's random source for every 16 bytes of
// output (counted back from the end of each request).
class IXCryptRandom : public IXUnknown
{
public:
    // Keeps both (one reference each); the caller supplies fresh objects.
    virtual HRESULT SetComponents(IXCryptSymKey* pKey, IXCryptHasher* pHasher) = 0;
    // E_FAIL without components or when the system source fails; bytes already written stay.
    virtual HRESULT Generate(void* pDest, uint32_t nBytes) = 0;
};

// An RSA public key: unpadded operations on numbers below the modulus.
class IXCryptPubKey : public IXUnknown
{
public:
    virtual HRESULT SetKey(const XCryptNumber& e, const XCryptNumber& n) = 0;
    virtual HRESULT GetExponent(XCryptNumber* pExponent) = 0;
    virtual HRESULT GetModulus(XCryptNumber* pModulus) = 0;
    // input^e mod n.
    virtual HRESULT Encrypt(const XCryptNumber& input, XCryptNumber* pOutput) = 0;
    virtual HRESULT Verify(const XCryptNumber& input, XCryptNumber* pOutput) = 0;
    // e, then n, in the numbers' serialised form.
    virtual HRESULT Write(IXStream* pStream) = 0;
    virtual HRESULT Read(IXStream* pStream) = 0;
};

// An RSA key pair; the private operations use the Chinese remainder theorem.
class IXCryptPriKey : public IXUnknown
{
public:
    // A new pair with an nBits-bit modulus and public exponent 65537.
    virtual HRESULT Generate(uint32_t nBits) = 0;
    // The pair's public key; no reference added. Null before Generate or Read.
    virtual IXCryptPubKey* GetPublicKey() = 0;
    virtual HRESULT GetModulus(XCryptNumber* pModulus) = 0;
    virtual HRESULT Decrypt(const XCryptNumber& input, XCryptNumber* pOutput) = 0;
    virtual HRESULT Sign(const XCryptNumber& input, XCryptNumber* pOutput) = 0;
    // d, n, p, q, dP, dQ, qInv, then the public key's e and n.
    virtual HRESULT Write(IXStream* pStream) = 0;
    virtual HRESULT Read(IXStream* pStream) = 0;
};

#pragma once
// Static tokens: small integers standing for names given as string literals, so that tables can
// be indexed by name. The first lookup of an address hashes its text (Gui::Hash); later lookups
// of the same address are answered from an address cache. Equal texts (by hash) at different
// addresses share one token. Tokens are numbered 0, 1, 2 ... in the order new texts are first
// seen, never by address, so every peer numbers alike.
//
// New tokens belong to one writing phase at start-up (the Postmaster opens and closes it); the
// write state only goes forward: empty, writing, closed. The tables live for the whole run and
// own none of the strings, which must be literals.
//
// A token value is one int32, copied by value.

#include <cstdint>

class StaticToken
{
public:
    static constexpr int32_t kCacheSize = 8192;

    enum WriteState : int32_t
    {
        kSTWS_Empty = 0,
        kSTWS_Writing = 1,
        kSTWS_Closed = 2,
    };

    StaticToken() = default;
    explicit StaticToken(const char* pszLiteral) : m_nToken(Get(pszLiteral)) {}

    int32_t GetValue() const { return m_nToken; }
    void SetValue(int32_t nToken) { m_nToken = nToken; }
    operator int32_t() const { return m_nToken; }

    // The token of the text at this address. A new non-empty text outside the writing phase is
    // reported and made all the same. At either limit (8192 tokens, or an address cache without
    // a free slot) the lookup is reported ("g_Count != kCacheSize") and answers -1, writing
    // nothing.
    static int32_t Get(const char* pszLiteral);
    // The address that created the token; null for a token never made.
    static const char* GetString(int32_t nToken);
    static int32_t GetCount();

    // Wrong-state calls are reported and the state is set anyway.
    static void BeginWriting();
    static void EndWriting();
    static bool IsWriteEmpty();
    static WriteState GetWriteState();

private:
    int32_t m_nToken = -1;
};

#pragma once
// A script value: a kind and its payload. Stack slots, script globals, constants and the values
// that the game enters in the script store are all values.
//
// Conversions: the numeric kinds (unsigned, signed, float) convert among themselves when the
// value fits the target: towards an integer kind a negative number (for unsigned), a number out
// of range, or a float that is not a whole finite number fails. Bool converts only from bool,
// text only from the two text kinds. A failed reader reports
// "QelScript::Value::Get<Name> : *** FAILURE ***\n\t...cannot convert <kind> to <target>\n",
// answers E_FAIL and leaves its output as it was.
//
// A reference value stands for the value it refers to: readers read the referred value and
// writers write it. References live only for one native call (the slots a script passes for a
// native's results); nobody keeps one after the call returns.
//
// Texts are counted: copies share them, and the value releases its text when it is overwritten
// or cleared.

#include "QelScript/Text.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <cstring>

namespace QelScript {

class Stack;

// A native function: reads its arguments from the stack's frame by name and writes its results
// there. Answers S_OK, a failure (the call fails, the fibre ends) or E_ABORT (a script exception).
using NativeThunk = HRESULT (*)(Stack& stack);

// The numbers are part of chunk files and of the machine state.
enum class ValueKind : uint8_t
{
    None = 0,        // uninitialised
    Bool = 1,
    Text = 2,
    Unsigned = 3,
    Signed = 4,
    Float = 5,
    Identifier = 6,  // a text that names something
    Method = 7,      // a native function
    Reference = 8,   // stands for another value
};

class Value
{
public:
    Value() : m_eKind(ValueKind::None), m_uBits(0) {}
    Value(const Value& other) : m_eKind(ValueKind::None), m_uBits(0) { *this = other; }
    // Copies the value as it stands (a reference stays a reference); the old text is released.
    Value& operator=(const Value& other)
    {
        // The interpreter copies values all the time: values without texts take the short way.
        if (IsText() || other.IsText()) return AssignText(other);
        std::memcpy(&m_uBits, &other.m_uBits, sizeof(m_uBits));
        m_eKind = other.m_eKind;
        return *this;
    }
    ~Value() { Clear(); }

    // Values made whole, for the interpreter, tables and tests.
    static Value FromBool(bool b) { return Value(ValueKind::Bool, &b, sizeof(b)); }
    static Value FromUint(uint32_t u) { return Value(ValueKind::Unsigned, &u, sizeof(u)); }
    static Value FromSint(int32_t s) { return Value(ValueKind::Signed, &s, sizeof(s)); }
    // Any float, non-finite included.
    static Value FromFloat(float f) { return Value(ValueKind::Float, &f, sizeof(f)); }
    static Value FromText(const char* pszText);
    static Value FromText(const Text& text, ValueKind eKind = ValueKind::Text);
    static Value FromReference(Value* pTarget);

    ValueKind GetKind() const { return m_eKind; }
    bool IsText() const { return m_eKind == ValueKind::Text || m_eKind == ValueKind::Identifier; }
    // The value a reference stands for, or this value.
    const Value& Target() const { return m_eKind == ValueKind::Reference ? *m_pRef : *this; }
    Value& Target() { return m_eKind == ValueKind::Reference ? *m_pRef : *this; }

    // Payload access without conversion, for the interpreter and the state writer; each assumes
    // its kind.
    bool AsBool() const { return m_b; }
    uint32_t AsUint() const { return m_u; }
    int32_t AsSint() const { return m_s; }
    float AsFloat() const { return m_f; }
    const Text& AsText() const { return m_text; }
    NativeThunk AsMethod() const { return m_pfnThunk; }
    Value* AsReference() const { return m_pRef; }

    // ---- Readers ----------------------------------------------------------------------------
    HRESULT GetUint(uint32_t& uOut) const;
    HRESULT GetSint(int32_t& nOut) const;
    HRESULT GetFloat(float& fOut) const;
    HRESULT GetBool(bool& bOut) const;
    // A counted text that shares the value's; the caller releases it (Text::Release or its end).
    HRESULT GetText(Text& out) const;
    // A text: the index of the first name equal to it without regard to case. A number: that
    // index when it is below the name count. Anything else, or no match, reports
    // "QelScript::Value::GetUint : *** FAILURE ***\n\t...'<text or number>' is not a valid
    // enumerant\n" and answers E_FAIL, the output untouched.
    HRESULT GetEnum(uint32_t& uIndex, const char* const* ppNames, uint32_t uCount) const;
    template <uint32_t N>
    HRESULT GetEnum(uint32_t& uIndex, const char* const (&names)[N]) const
    {
        return GetEnum(uIndex, names, N);
    }

    // ---- Writers: each writes the referred value when this is a reference -------------------
    HRESULT SetBool(bool b);
    HRESULT SetUint(uint32_t u);
    // A plain integer: the unsigned kind.
    HRESULT SetScalar(uint32_t u) { return SetUint(u); }
    HRESULT SetSint(int32_t s);
    // Refuses NaN and the infinities ("...non-finite value"), E_FAIL, the value unchanged.
    HRESULT SetFloat(float f);
    // A copy of the text; null gives the empty text.
    HRESULT SetText(const char* pszText);
    // Shares the text; eKind is Text or Identifier.
    HRESULT SetText(const Text& text, ValueKind eKind = ValueKind::Text);
    // A native-function value holding the thunk.
    HRESULT SetMethod(NativeThunk pfnThunk);
    // Writes a copy of the source's target (never a reference) into this value's target.
    void Store(const Value& source);

    // Makes this value refer to the target of pTarget, replacing what it held. References never
    // refer to references.
    void SetReference(Value* pTarget);
    // Releases a text (the shared empty text is never freed) and makes the value uninitialised.
    void Clear()
    {
        if (IsText()) m_text.~Text();
        m_eKind = ValueKind::None;
        m_uBits = 0;
    }

    // The kind's name in reports: "uninitialised", "bool", "text", "unsigned" ...
    static const char* KindName(ValueKind eKind);

private:
    // A scalar kind with the payload's bytes, the rest of the payload zero.
    Value(ValueKind eKind, const void* pPayload, size_t uBytes) : m_eKind(eKind), m_uBits(0)
    {
        std::memcpy(&m_uBits, pPayload, uBytes);
    }
    Value& AssignText(const Value& other);

    ValueKind m_eKind;
    union {
        bool m_b;
        uint32_t m_u;
        int32_t m_s;
        float m_f;
        NativeThunk m_pfnThunk;
        Value* m_pRef;
        uint64_t m_uBits;  // the whole payload of the kinds without a text, copied as one
        Text m_text;       // alive exactly while the kind is Text or Identifier
    };
};

// Reads an unsigned value for a native's argument: a failure of the conversion is passed on,
// else the value is written out and the answer is 0.
HRESULT GetUintArgument(const Value& value, uint32_t& uOut);

}  // namespace QelScript

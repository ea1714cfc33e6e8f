#pragma once
// A data page: the one message and record type of the platform layer. A page is of a kind, a
// data form (Impl/DataFormImpl.h), which fixes its fields; fields are addressed by the code of
// their name (DataCode.h). Fixed-width values sit in the page; strings, byte blocks and lists are
// shared counted blocks and pages nest by handle, so reading a large field costs one reference.
//
// Typed access answers a result code (XBase/Result.h), checking in this order: the field's name
// (kResult_DataPage_InvalidName), its width against the accessor's (kResult_DataPage_InvalidSize;
// String, Buffer, Vector and every object kind have width 4, like Uint32, Sint32 and Float32), then
// its kind (kResult_DataPage_InvalidType). A failed access changes nothing, on the page or in the
// caller's variable. Each successful set adds 1 to the change count, which starts at 1 and is the
// first word of the page's encoding.
//
// The value type picks the kind: bool, uint8_t, uint16_t, uint32_t, uint64_t, int8_t, int16_t,
// int32_t, int64_t, float, double, XString, DataBuffer, Handle<DataPageImpl> and HandleVector.
// Getters hand out shared blocks: a later set replaces the page's block and leaves the copy alone.
//
// Slots are logical in the form (a counted field takes 4 bytes there) and physical here: every
// field has an 8-byte slot of its own, holding either the bits of a fixed-width value or one
// counted holder. Nothing locks a page: it belongs to one thread at a time, and pipes hand it over.

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataFormImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/Result.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace QelPlatform {

class DataPageImpl;

// A Buffer field's bytes.
using DataBuffer = XtsVector<uint8_t>;

// The field kind of each value type of the typed accessors.
template <class T>
struct DataValueKind;
template <> struct DataValueKind<bool> { static constexpr ClassIdEnum kKind = kClassId_Bool; };
template <> struct DataValueKind<uint8_t> { static constexpr ClassIdEnum kKind = kClassId_Uint8; };
template <> struct DataValueKind<uint16_t> { static constexpr ClassIdEnum kKind = kClassId_Uint16; };
template <> struct DataValueKind<uint32_t> { static constexpr ClassIdEnum kKind = kClassId_Uint32; };
template <> struct DataValueKind<uint64_t> { static constexpr ClassIdEnum kKind = kClassId_Uint64; };
template <> struct DataValueKind<int8_t> { static constexpr ClassIdEnum kKind = kClassId_Sint8; };
template <> struct DataValueKind<int16_t> { static constexpr ClassIdEnum kKind = kClassId_Sint16; };
template <> struct DataValueKind<int32_t> { static constexpr ClassIdEnum kKind = kClassId_Sint32; };
template <> struct DataValueKind<int64_t> { static constexpr ClassIdEnum kKind = kClassId_Sint64; };
template <> struct DataValueKind<float> { static constexpr ClassIdEnum kKind = kClassId_Float32; };
template <> struct DataValueKind<double> { static constexpr ClassIdEnum kKind = kClassId_Float64; };
template <> struct DataValueKind<XString> { static constexpr ClassIdEnum kKind = kClassId_String; };
template <> struct DataValueKind<DataBuffer> { static constexpr ClassIdEnum kKind = kClassId_Buffer; };
template <> struct DataValueKind<Handle<DataPageImpl>> { static constexpr ClassIdEnum kKind = kClassId_DataPage; };
template <> struct DataValueKind<HandleVector> { static constexpr ClassIdEnum kKind = kClassId_Vector; };

class DataPageImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataPage;

    // A page of the form with every value zero or empty and the change count 1. A null form
    // reports "m_Form != 0" and answers a null handle.
    static Handle<DataPageImpl> Create(const Handle<DataFormImpl>& form);
    ~DataPageImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // The page body of the encoding: the change count, then every field in form order.
    bool WriteTo(StreamImpl& stream) const override;
    bool ReadFrom(StreamImpl& stream) override;

    // ---- Typed access ------------------------------------------------------------------------
    template <class T>
    QelResult Set(uint32_t uCode, const T& value)
    {
        Slot* pSlot = nullptr;
        const QelResult Res = Locate(uCode, DataValueKind<T>::kKind, pSlot);
        if (Res != kResult_Success) return Res;
        Store(*pSlot, value);
        ++m_ChangeCount;
        return kResult_Success;
    }

    template <class T>
    QelResult Get(uint32_t uCode, T& value) const
    {
        Slot* pSlot = nullptr;
        const QelResult Res = Locate(uCode, DataValueKind<T>::kKind, pSlot);
        if (Res == kResult_Success) Load(*pSlot, value);
        return Res;
    }

    QelResult Set(uint32_t uCode, const char* pszText) { return Set(uCode, XString(pszText)); }

    template <class T>
    QelResult Set(const char* pszName, const T& value)
    {
        return Set(CodeOf(pszName), value);
    }
    QelResult Set(const char* pszName, const char* pszText) { return Set(CodeOf(pszName), XString(pszText)); }
    template <class T>
    QelResult Get(const char* pszName, T& value) const
    {
        return Get(CodeOf(pszName), value);
    }

    // For fields the form must have: a failure reports "Res == kResult_Success" and is answered.
    template <class T>
    QelResult CheckedSet(const char* pszName, const T& value)
    {
        const QelResult Res = Set(pszName, value);
        QELASSERT(Res == kResult_Success);
        return Res;
    }
    template <class T>
    QelResult CheckedGet(const char* pszName, T& value) const
    {
        const QelResult Res = Get(pszName, value);
        QELASSERT(Res == kResult_Success);
        return Res;
    }

    // ---- The page ----------------------------------------------------------------------------
    const Handle<DataFormImpl>& GetForm() const { return m_Form; }
    uint32_t GetFormCode() const { return m_Form->GetCode(); }
    // True when the code is the page's form's or that of a form it inherits from.
    bool IsForm(uint32_t uCode) const { return m_Form->IsForm(uCode); }
    uint32_t GetChangeCount() const { return m_ChangeCount; }

    // Takes every value and the change count of a page of the same form: strings, blocks and
    // lists are shared (a later set on either page replaces its own), nested pages by handle. A
    // page of another form is reported ("Source.GetForm() == m_Form") and nothing changes.
    bool CopyValuesOf(const DataPageImpl& Source);

    // Debug text of the page, one line a field, nested pages and lists one tab deeper.
    XString Describe(uint32_t uIndent = 0) const;

protected:
    explicit DataPageImpl(const Handle<DataFormImpl>& form);

private:
    // One field's physical slot: the bits of a fixed-width value (the low bytes of its width,
    // zero above), or the one counted holder of a String, Buffer, Vector or object field. The
    // member in use follows from the field's kind.
    union Slot
    {
        Slot() : uBits(0) {}
        ~Slot() {}
        uint64_t uBits;
        XString String;
        DataBuffer Buffer;
        HandleVector Vector;
        Handle<ObjectImpl> Object;
    };
    static_assert(sizeof(Slot) == 8, "every counted holder is one pointer");

    // Calls visit with the counted holder of every field that has one, in form order.
    template <class Visit>
    void ForEachHolder(Visit visit);

    // The field's slot when the kind may access it; the result of the access otherwise.
    QelResult Locate(uint32_t uCode, ClassIdEnum eKind, Slot*& pSlot) const;

    template <class T>
    static void Store(Slot& slot, const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            slot.uBits = value ? 1 : 0;
        else if constexpr (std::is_integral_v<T>)
            slot.uBits = static_cast<std::make_unsigned_t<T>>(value);
        else if constexpr (std::is_same_v<T, float>)
            slot.uBits = std::bit_cast<uint32_t>(value);
        else if constexpr (std::is_same_v<T, double>)
            slot.uBits = std::bit_cast<uint64_t>(value);
        else if constexpr (std::is_same_v<T, XString>)
            slot.String = value;
        else if constexpr (std::is_same_v<T, DataBuffer>)
            slot.Buffer = value;
        else if constexpr (std::is_same_v<T, HandleVector>)
            slot.Vector = value;
        else
            slot.Object = value;
    }

    template <class T>
    static void Load(const Slot& slot, T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            value = (slot.uBits & 0xFF) != 0;
        else if constexpr (std::is_integral_v<T>)
            value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(slot.uBits));
        else if constexpr (std::is_same_v<T, float>)
            value = std::bit_cast<float>(static_cast<uint32_t>(slot.uBits));
        else if constexpr (std::is_same_v<T, double>)
            value = std::bit_cast<double>(slot.uBits);
        else if constexpr (std::is_same_v<T, XString>)
            value = slot.String;
        else if constexpr (std::is_same_v<T, DataBuffer>)
            value = slot.Buffer;
        else if constexpr (std::is_same_v<T, HandleVector>)
            value = slot.Vector;
        else
            value = KindCast<DataPageImpl>(slot.Object);
    }

    bool WriteField(StreamImpl& stream, ClassIdEnum eKind, const Slot& slot) const;
    bool ReadField(StreamImpl& stream, ClassIdEnum eKind, Slot& slot);
    void DescribeField(XString& text, const XString& indent, const DataDescImpl& desc, const Slot& slot,
                       uint32_t uIndent) const;
    void DescribeList(XString& text, const XString& indent, const HandleVector& list, uint32_t uIndent) const;

    Handle<DataFormImpl> m_Form;
    Slot* m_pSlots;
    uint32_t m_ChangeCount = 1;
};

}  // namespace QelPlatform

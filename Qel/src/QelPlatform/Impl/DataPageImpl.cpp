#include "QelPlatform/Impl/DataPageImpl.h"

#include "QelPlatform/Impl/DataSizeImpl.h"
#include "QelPlatform/Impl/StreamImpl.h"

#include "XBase/StandardWrappers.h"

#include <memory>
#include <new>
#include <type_traits>

namespace QelPlatform {

namespace {

enum class SlotUse
{
    kBits,
    kString,
    kBuffer,
    kVector,
    kObject,
};

SlotUse SlotUseOf(ClassIdEnum eKind)
{
    if (IsFixedKind(eKind)) return SlotUse::kBits;
    switch (eKind) {
    case kClassId_String:
        return SlotUse::kString;
    case kClassId_Buffer:
        return SlotUse::kBuffer;
    case kClassId_Vector:
        return SlotUse::kVector;
    default:
        // Every object kind, and the unknown kind, which holds a null object for good.
        return SlotUse::kObject;
    }
}

// A string's length on the wire is the size of its text block: the text and its zero, or 0 for
// the empty string that has no block of its own.
uint32_t WireLength(const XString& text)
{
    return text.GetHeader() == XString::c_Empty.GetHeader() ? 0 : text.GetLength() + 1;
}

}  // namespace

Handle<DataPageImpl> DataPageImpl::Create(const Handle<DataFormImpl>& form)
{
    if (!form) {
        QelAssertFailed(__FILE__, __LINE__, "m_Form != 0");
        return Handle<DataPageImpl>();
    }
    return Handle<DataPageImpl>(new DataPageImpl(form));
}

template <class Visit>
void DataPageImpl::ForEachHolder(Visit visit)
{
    const uint32_t uCount = m_Form->GetCount();
    const Handle<DataDescImpl>* pFields = m_Form->GetFields().Begin();
    for (uint32_t i = 0; i < uCount; ++i) {
        Slot& slot = m_pSlots[i];
        switch (SlotUseOf(pFields[i]->GetKind())) {
        case SlotUse::kBits:
            break;
        case SlotUse::kString:
            visit(slot.String);
            break;
        case SlotUse::kBuffer:
            visit(slot.Buffer);
            break;
        case SlotUse::kVector:
            visit(slot.Vector);
            break;
        case SlotUse::kObject:
            visit(slot.Object);
            break;
        }
    }
}

DataPageImpl::DataPageImpl(const Handle<DataFormImpl>& form) : m_Form(form), m_pSlots(new Slot[form->GetCount()])
{
    ForEachHolder([](auto& holder) { ::new (static_cast<void*>(&holder)) std::remove_reference_t<decltype(holder)>(); });
}

DataPageImpl::~DataPageImpl()
{
    ForEachHolder([](auto& holder) { std::destroy_at(&holder); });
    delete[] m_pSlots;
}

bool DataPageImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum DataPageImpl::GetClassId() const
{
    return kClassId;
}

bool DataPageImpl::CopyValuesOf(const DataPageImpl& Source)
{
    if (!(Source.GetForm() == m_Form)) {
        QelAssertFailed(__FILE__, __LINE__, "Source.GetForm() == m_Form");
        return false;
    }
    const uint32_t uCount = m_Form->GetCount();
    const Handle<DataDescImpl>* pFields = m_Form->GetFields().Begin();
    for (uint32_t i = 0; i < uCount; ++i) {
        Slot& slot = m_pSlots[i];
        const Slot& from = Source.m_pSlots[i];
        switch (SlotUseOf(pFields[i]->GetKind())) {
        case SlotUse::kBits:
            slot.uBits = from.uBits;
            break;
        case SlotUse::kString:
            slot.String = from.String;
            break;
        case SlotUse::kBuffer:
            slot.Buffer = from.Buffer;
            break;
        case SlotUse::kVector:
            slot.Vector = from.Vector;
            break;
        case SlotUse::kObject:
            slot.Object = from.Object;
            break;
        }
    }
    m_ChangeCount = Source.m_ChangeCount;
    return true;
}

QelResult DataPageImpl::Locate(uint32_t uCode, ClassIdEnum eKind, Slot*& pSlot) const
{
    const int32_t nIndex = m_Form->IndexOf(uCode);
    if (nIndex < 0) return kResult_DataPage_InvalidName;
    const ClassIdEnum eFieldKind = m_Form->GetFields().Begin()[nIndex]->GetKind();
    if (KindWidth(eFieldKind) != KindWidth(eKind)) return kResult_DataPage_InvalidSize;
    if (eFieldKind != eKind) return kResult_DataPage_InvalidType;
    pSlot = &m_pSlots[nIndex];
    return kResult_Success;
}

// ---- Encoding -------------------------------------------------------------------------------

bool DataPageImpl::WriteTo(StreamImpl& stream) const
{
    if (!stream.WriteUint32(m_ChangeCount)) return false;
    const uint32_t uCount = m_Form->GetCount();
    const Handle<DataDescImpl>* pFields = m_Form->GetFields().Begin();
    for (uint32_t i = 0; i < uCount; ++i)
        if (!WriteField(stream, pFields[i]->GetKind(), m_pSlots[i])) return false;
    return true;
}

bool DataPageImpl::WriteField(StreamImpl& stream, ClassIdEnum eKind, const Slot& slot) const
{
    switch (SlotUseOf(eKind)) {
    case SlotUse::kBits:
        return stream.WriteBits(slot.uBits, KindWidth(eKind));
    case SlotUse::kString: {
        const uint32_t uLength = WireLength(slot.String);
        return stream.WriteUint32(uLength) && stream.WriteBytes(slot.String.CStr(), uLength);
    }
    case SlotUse::kBuffer: {
        const uint32_t uLength = slot.Buffer.GetTailSize();
        return stream.WriteUint32(uLength) && stream.WriteBytes(slot.Buffer.Begin(), uLength);
    }
    case SlotUse::kVector: {
        if (!stream.WriteUint32(slot.Vector.GetTailSize())) return false;
        for (const Handle<ObjectImpl>* p = slot.Vector.Begin(); p != slot.Vector.End(); ++p)
            if (!stream.WriteObject(*p)) return false;
        return true;
    }
    case SlotUse::kObject:
        return stream.WriteObject(slot.Object);
    }
    return false;
}

bool DataPageImpl::ReadFrom(StreamImpl& stream)
{
    if (!stream.ReadUint32(m_ChangeCount)) return false;
    const uint32_t uCount = m_Form->GetCount();
    const Handle<DataDescImpl>* pFields = m_Form->GetFields().Begin();
    for (uint32_t i = 0; i < uCount; ++i)
        if (!ReadField(stream, pFields[i]->GetKind(), m_pSlots[i])) return false;
    return true;
}

// Every length comes from outside: it must fit in the bytes the stream still holds before
// anything is made for it.
bool DataPageImpl::ReadField(StreamImpl& stream, ClassIdEnum eKind, Slot& slot)
{
    switch (SlotUseOf(eKind)) {
    case SlotUse::kBits:
        return stream.ReadBits(slot.uBits, KindWidth(eKind));
    case SlotUse::kString: {
        uint32_t uLength = 0;
        if (!stream.ReadUint32(uLength) || uLength > stream.GetReadable()) return false;
        if (uLength == 0) {
            slot.String = XString::c_Empty;
            return true;
        }
        char* pText = nullptr;
        slot.String.GetBufferSetLength(uLength, &pText);
        if (!stream.ReadBytes(pText, uLength)) return false;
        // The block keeps the received zero; a text sent without one gains it (the buffer's own).
        if (pText[uLength - 1] == 0) slot.String.Truncate(uLength - 1);
        return true;
    }
    case SlotUse::kBuffer: {
        uint32_t uLength = 0;
        if (!stream.ReadUint32(uLength) || uLength > stream.GetReadable()) return false;
        DataBuffer bytes;
        if (uLength && !stream.ReadBytes(bytes.SetSize(uLength), uLength)) return false;
        slot.Buffer = bytes;
        return true;
    }
    case SlotUse::kVector: {
        // Each object takes at least its tag byte.
        uint32_t uCount = 0;
        if (!stream.ReadUint32(uCount) || uCount > stream.GetReadable()) return false;
        HandleVector objects;
        if (uCount) {
            Handle<ObjectImpl>* pObjects = objects.SetSize(uCount);
            for (uint32_t i = 0; i < uCount; ++i)
                if (!stream.ReadObject(pObjects[i])) return false;
        }
        slot.Vector = objects;
        return true;
    }
    case SlotUse::kObject: {
        // A field of no known kind has no encoding of its own: it travels as a null object.
        if (eKind == kClassId_Limit) {
            uint64_t uTag = 0;
            return stream.ReadBits(uTag, 1) && uTag == DataSizeImpl::kNullTag;
        }
        return stream.ReadObject(slot.Object);
    }
    }
    return false;
}

// ---- Description ----------------------------------------------------------------------------

XString DataPageImpl::Describe(uint32_t uIndent) const
{
    XString indent;
    for (uint32_t i = 0; i < uIndent; ++i) indent.Append('\t');
    XString text;
    text.AppendFormat("%s...%s =\n", indent.CStr(), kDebugName);
    text.AppendFormat("%s...{\n", indent.CStr());
    const uint32_t uCount = m_Form->GetCount();
    const Handle<DataDescImpl>* pFields = m_Form->GetFields().Begin();
    for (uint32_t i = 0; i < uCount; ++i) DescribeField(text, indent, *pFields[i], m_pSlots[i], uIndent);
    text.AppendFormat("%s...}\n", indent.CStr());
    return text;
}

// Names and texts are appended whole, never formatted: a formatting keeps a bounded number of
// bytes, and field names come from configuration text.
void DataPageImpl::DescribeField(XString& text, const XString& indent, const DataDescImpl& desc, const Slot& slot,
                                 uint32_t uIndent) const
{
    const uint64_t uBits = slot.uBits;
    const uint32_t uHigh = static_cast<uint32_t>(uBits >> 32);
    const uint32_t uLow = static_cast<uint32_t>(uBits);
    char value[64] = {};
    const char* pszSuffix = ";\n";
    const char* pszOperator = " = ";
    switch (desc.GetKind()) {
    case kClassId_Bool:
        QelStrcpy(value, (uBits & 0xFF) ? "true" : "false");
        break;
    case kClassId_Uint8:
    case kClassId_Uint16:
    case kClassId_Uint32:
        QelSnprintf(value, sizeof value, "%u", uLow);
        break;
    case kClassId_Sint8:
        QelSnprintf(value, sizeof value, "%d", int32_t{static_cast<int8_t>(uBits)});
        break;
    case kClassId_Sint16:
        QelSnprintf(value, sizeof value, "%d", int32_t{static_cast<int16_t>(uBits)});
        break;
    case kClassId_Sint32:
        QelSnprintf(value, sizeof value, "%d", static_cast<int32_t>(uLow));
        break;
    case kClassId_Uint64:
        QelSnprintf(value, sizeof value, "0x%.8X%.8X", uHigh, uLow);
        break;
    case kClassId_Sint64:
        QelSnprintf(value, sizeof value, "%s0x%.8X%.8X", static_cast<int64_t>(uBits) < 0 ? "-" : "+", uHigh, uLow);
        break;
    case kClassId_Float32:
        QelSnprintf(value, sizeof value, "%f", double{std::bit_cast<float>(uLow)});
        break;
    case kClassId_Float64:
        QelSnprintf(value, sizeof value, "%f", std::bit_cast<double>(uBits));
        break;
    case kClassId_Buffer:
        pszOperator = "[] = ";
        QelSnprintf(value, sizeof value, "%u bytes", slot.Buffer.GetTailSize());
        break;
    case kClassId_String:
    case kClassId_Vector:
        break;
    default:
        QelStrcpy(value, slot.Object ? kDebugName : "[null]");
        pszSuffix = "\n";
        break;
    }

    text.Append(indent.CStr());
    text.Append("\t...");
    text.Append(desc.GetName().CStr());
    if (desc.GetKind() == kClassId_String) {
        text.Append(" = \"");
        text.Append(slot.String.CStr());
        text.Append("\";\n");
        return;
    }
    if (desc.GetKind() == kClassId_Vector) {
        text.Append("[] =\n");
        DescribeList(text, indent, slot.Vector, uIndent);
        return;
    }
    text.Append(pszOperator);
    text.Append(value);
    text.Append(pszSuffix);
    // A held page is described in place; one that holds itself stops where encoding would.
    const Handle<DataPageImpl> page = KindCast<DataPageImpl>(SlotUseOf(desc.GetKind()) == SlotUse::kObject
                                                                 ? slot.Object
                                                                 : Handle<ObjectImpl>());
    if (page && uIndent + 1 < DataSizeImpl::kMaxDepth) text.Append(page->Describe(uIndent + 1).CStr());
}

void DataPageImpl::DescribeList(XString& text, const XString& indent, const HandleVector& list, uint32_t uIndent) const
{
    text.Append(indent.CStr());
    text.Append("\t...{\n");
    for (const Handle<ObjectImpl>* p = list.Begin(); p != list.End(); ++p) {
        const Handle<DataPageImpl> page = KindCast<DataPageImpl>(*p);
        if (page && uIndent + 2 < DataSizeImpl::kMaxDepth) {
            text.Append(page->Describe(uIndent + 2).CStr());
            continue;
        }
        text.Append(indent.CStr());
        text.Append("\t\t...[");
        text.Append(*p ? Name((*p)->GetClassId()) : "null");
        text.Append("]\n");
    }
    text.Append(indent.CStr());
    text.Append("\t...}\n");
}

}  // namespace QelPlatform

/*
 * Copies math structures between fields and sets chosen components of them from float channels.
 * Both paths go through Get and Set, which use the field's accessor functions when it has them and
 * otherwise copy bytes at its offset. SetFromFloats picks its method at compile time from the
 * Floats parameter, builds a complete value and stores it with one Set. The member definitions
 * live here, so the instantiations at the end supply them to other source files.
 */
#include "XCtr/XMathFields.h"

#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>

template <class T, uint32_t MaxMask, XMathFloats Floats>
XSFMathDescriptor<T, MaxMask, Floats>* XSFMathDescriptor<T, MaxMask, Floats>::Create(const XFieldRecord& record,
                                                                                    XContainerClass* pClass)
{
    auto* pDescriptor = new XSFMathDescriptor(record);
    pClass->AddDescriptor(pDescriptor);
    return pDescriptor;
}

template <class T, uint32_t MaxMask, XMathFloats Floats>
T XSFMathDescriptor<T, MaxMask, Floats>::Get(const XContainer* pCtr) const
{
    T value{};
    // The getter and the setter are tested separately, so a field may have one accessor and use
    // direct access for the other direction.
    if (m_pfnGet)
        m_pfnGet(pCtr, &value);
    else
        std::memcpy(&value, AddressIn(pCtr), sizeof(T));
    return value;
}

template <class T, uint32_t MaxMask, XMathFloats Floats>
void XSFMathDescriptor<T, MaxMask, Floats>::Set(XContainer* pCtr, const T& value) const
{
    if (m_pfnSet)
        m_pfnSet(pCtr, &value);
    else
        std::memcpy(AddressIn(pCtr), &value, sizeof(T));
}

template <class T, uint32_t MaxMask, XMathFloats Floats>
void XSFMathDescriptor<T, MaxMask, Floats>::CopyValue(XContainer* pDest, const XContainer* pSrc,
                                                      XFieldDescriptor* pSrcFD)
{
    // Fields of one type record are described by this same class, unless the source is an array
    // of that type; any other source would be read as something it is not.
    if (pSrcFD->GetType() != GetType() || pSrcFD->IsMField()) {
        QelAssertFailed(__FILE__, __LINE__, "pSrcFD->GetType() == GetType()");
        return;
    }
    // The source descriptor reads and this one writes, because the two fields can differ in offset
    // and accessors even though their type is the same.
    Set(pDest, static_cast<XSFMathDescriptor*>(pSrcFD)->Get(pSrc));
}

template <class T, uint32_t MaxMask, XMathFloats Floats>
HRESULT XSFMathDescriptor<T, MaxMask, Floats>::SetFromFloats(XContainer* pCtr, uint32_t nMask, float* pfValues)
{
    if constexpr (Floats == XMathFloats::kNone) {
        return XSFDescriptor::SetFromFloats(pCtr, nMask, pfValues);
    } else {
        // A bad mask is reported but does not stop the call; the line after it drops the extra
        // bits. For a three-component vector, 0x9 becomes 0x1 and only the first component is set.
        if (!((nMask & kMaxMask) && !(nMask & ~kMaxMask)))
            QelAssertFailed(__FILE__, __LINE__, "(nMask & kMaxMask) && !(nMask & ~kMaxMask)");
        nMask &= kMaxMask;

        if constexpr (Floats == XMathFloats::kFloats) {
            constexpr uint32_t kComponents = sizeof(T) / sizeof(float);
            // The component count comes from the structure's size, so padding or a member that is
            // not a float would break the mapping of mask bits to floats.
            static_assert(kComponents * sizeof(float) == sizeof(T));
            // With mask 0x5 on a three-component vector, pfValues[1] is overwritten with the
            // stored second component, and the whole buffer is then stored. pfValues must
            // therefore be writable and have room for every component, not just the selected ones.
            // A mask of 0 stores the current value back.
            if (nMask != kMaxMask) {
                const T current = Get(pCtr);
                float components[kComponents];
                std::memcpy(components, &current, sizeof(T));
                for (uint32_t i = 0; i < kComponents; ++i)
                    if (!(nMask & (1u << i))) pfValues[i] = components[i];
            }
            T value;
            std::memcpy(&value, pfValues, sizeof(T));
            Set(pCtr, value);
        } else if constexpr (Floats == XMathFloats::kBytes) {
            uint8_t components[sizeof(T)] = {};
            // Unselected bytes must come from the field, since the whole structure is stored
            // below. A full mask replaces them all, so the read is skipped.
            if (nMask != kMaxMask) {
                const T current = Get(pCtr);
                std::memcpy(components, &current, sizeof(T));
            }
            // With mask 0x2 and pfValues[1] of 12.9, only the second byte changes, to 12. Floats
            // of unselected components are not read.
            for (uint32_t i = 0; i < sizeof(T); ++i)
                if (nMask & (1u << i)) components[i] = static_cast<uint8_t>(XFloatToInt32(std::trunc(pfValues[i])));
            T value;
            std::memcpy(&value, components, sizeof(T));
            Set(pCtr, value);
        } else {
            // The kind has a single mask bit, so after masking the value is either replaced from
            // pfValues[0] or, for 0, read and stored back unchanged. 65537.9 becomes 65537 and
            // keeps 1 in its 16 bits.
            T value = nMask != kMaxMask ? Get(pCtr) : T{};
            if (nMask) value.color = static_cast<uint16_t>(XFloatToInt32(std::trunc(pfValues[0])));
            Set(pCtr, value);
        }
        return S_OK;
    }
}

// Each combination named by an alias in the header needs a line here with the same arguments, or
// its users fail to link. A mask has one bit per component, such as 0xFFF for the twelve floats of
// XMatrix43f.
template class XSFMathDescriptor<XVector2f, 0x3, XMathFloats::kFloats>;
template class XSFMathDescriptor<XVector3f, 0x7, XMathFloats::kFloats>;
template class XSFMathDescriptor<XVector4f, 0xF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XCoord1f, 0x1, XMathFloats::kFloats>;
template class XSFMathDescriptor<XCoord2f, 0x3, XMathFloats::kFloats>;
template class XSFMathDescriptor<XCoord3f, 0x7, XMathFloats::kFloats>;
template class XSFMathDescriptor<XCoord4f, 0xF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XNormal2f, 0x3, XMathFloats::kFloats>;
template class XSFMathDescriptor<XNormal3f, 0x7, XMathFloats::kFloats>;
template class XSFMathDescriptor<XNormal4f, 0xF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XColor1f, 0x1, XMathFloats::kFloats>;
template class XSFMathDescriptor<XColor2f, 0x3, XMathFloats::kFloats>;
template class XSFMathDescriptor<XColor3f, 0x7, XMathFloats::kFloats>;
template class XSFMathDescriptor<XColor4f, 0xF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XColor1ub, 0x1, XMathFloats::kBytes>;
template class XSFMathDescriptor<XColor2ub, 0x3, XMathFloats::kBytes>;
template class XSFMathDescriptor<XColor3ub, 0x7, XMathFloats::kBytes>;
template class XSFMathDescriptor<XColor4ub, 0xF, XMathFloats::kBytes>;
template class XSFMathDescriptor<XColor4444, 0x1, XMathFloats::kPacked>;
template class XSFMathDescriptor<XColor1555, 0x1, XMathFloats::kPacked>;
template class XSFMathDescriptor<XMatrix3f, 0x1FF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XMatrix43f, 0xFFF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XMatrix4f, 0xFFFF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XBoundSphere, 0xF, XMathFloats::kFloats>;
template class XSFMathDescriptor<XBoundBox, 0x3F, XMathFloats::kFloats>;
// The zero mask is never consulted, because kNone passes the call straight to the base class.
template class XSFMathDescriptor<XFrustum, 0, XMathFloats::kNone>;
template class XSFMathDescriptor<XRay, 0, XMathFloats::kNone>;
template class XSFMathDescriptor<XQuat, 0xF, XMathFloats::kFloats>;

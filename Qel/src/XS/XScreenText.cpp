/*
 * Keeps lines of screen text as four parallel arrays plus one referenced font. AddText grows the
 * arrays through the Edit methods, Clear empties them the same way, and IsValid compares their
 * counts, since a single Edit call can leave them unequal. The font field's setter checks the
 * class and then goes through SetFont, so the reference is exchanged in one place.
 */
#include "XS/XScreenText.h"

#include "XBase/QelAssert.h"

#include "XS/XSClassSetup.h"
#include "XS/XTexFont.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XScreenText, XGeometry, &CLSID_XScreenText, &XScreenText::Setup);

namespace {

constexpr XFieldTypeParams kScreenTextFontParams = {"XTexFont", 0, nullptr};

}  // namespace

// The numbers 2 to 6 in the records are not places in this table: Font is number 2 but
// c_fields[0], and Setup indexes by place.
const XFieldRecord XScreenText::c_fields[] = {
    XS::MakeRecord("Font", XCTR_FIELD_OFFSET(XScreenText, m_Font), 2, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kScreenTextFontParams, nullptr, 0, &XScreenText::GetFontField, &XScreenText::SetFontField),
    XS::MakeRecord("Text", XCTR_FIELD_OFFSET(XScreenText, m_Text), 3, XS::kArray, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XScreenText, m_Color), 4, XS::kArray, &XMath::XColor4fTypeInfo::c_type),
    XS::MakeRecord("FontSize", XCTR_FIELD_OFFSET(XScreenText, m_FontSize), 5, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Position", XCTR_FIELD_OFFSET(XScreenText, m_Position), 6, XS::kArray,
                   &XMath::XCoord2fTypeInfo::c_type),
};

XScreenText::XScreenText(XContainerClass& cls)
    : XGeometry(cls),
      m_Font(nullptr),
      m_Text(QelStringArrayManager::c_manager.GetInitialValue()),
      m_Color(QelArrayManager::c_manager.GetInitialValue()),
      m_FontSize(QelArrayManager::c_manager.GetInitialValue()),
      m_Position(QelArrayManager::c_manager.GetInitialValue())
{
}

XScreenText::~XScreenText()
{
    XS::ReleaseReference(m_Font);
    for (QelArray* pArray : {m_Text, m_Color, m_FontSize, m_Position}) pArray->Release();
}

HRESULT XScreenText::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XMFStringDescriptor::Create(&c_class, c_fields[1]);
    XMFColor4fDescriptor::Create(&c_class, c_fields[2]);
    XMFUint16Descriptor::Create(&c_class, c_fields[3]);
    XMFCoord2fDescriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTexFont* XScreenText::GetFont() const
{
    // The cast checks nothing itself: it relies on SetFont's parameter type and on the class test
    // in SetFontField.
    return static_cast<XTexFont*>(m_Font);
}

void XScreenText::SetFont(XTexFont* pFont)
{
    XS::AssignReference(m_Font, pFont);
}

void XScreenText::GetFontField(const XContainer* pCtr, void* pValue)
{
    *static_cast<XContainer**>(pValue) = static_cast<const XScreenText*>(pCtr)->m_Font;
}

// Null passes the test and clears the font. An object of another class is reported and dropped,
// and the font held before stays.
void XScreenText::SetFontField(XContainer* pCtr, const void* pValue)
{
    XContainer* pFont = *static_cast<XContainer* const*>(pValue);
    // Whatever holds the font draws with it as a font.
    if (pFont && !pFont->GetClass()->IsKindOf(&XTexFont::c_class)) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return;
    }
    static_cast<XScreenText*>(pCtr)->SetFont(static_cast<XTexFont*>(pFont));
}

XString* XScreenText::EditText(uint32_t nCount)
{
    // Resize gets the member's address because it may put a different array there, so do not use a
    // pointer from an earlier call after this one.
    return static_cast<XString*>(QelArray::Resize(&m_Text, nCount, sizeof(XString), 0));
}

XColor4f* XScreenText::EditColor(uint32_t nCount)
{
    return static_cast<XColor4f*>(QelArray::Resize(&m_Color, nCount, sizeof(XColor4f), 0));
}

uint16_t* XScreenText::EditFontSize(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_FontSize, nCount, sizeof(uint16_t), 0));
}

XCoord2f* XScreenText::EditPosition(uint32_t nCount)
{
    return static_cast<XCoord2f*>(QelArray::Resize(&m_Position, nCount, sizeof(XCoord2f), 0));
}

namespace {

template <class T, class Edit>
void AppendEntry(uint32_t nTextCount, uint32_t nOldCount, Edit edit, const T& value)
{
    // A mismatch is reported but does not stop the append. With 3 texts and 2 colours before
    // AddText, the new colour goes to index 2, leaving 4 texts and 3 colours.
    if (nOldCount != nTextCount) QelAssertFailed(__FILE__, __LINE__, "nOldCount == nOldCount2");
    edit(nOldCount + 1)[nOldCount] = value;
}

}  // namespace

void XScreenText::AddText(const XString& text, const XCoord2f& position, uint16_t uFontSize, const XColor4f& color)
{
    // Taken before Text grows: n is both the new line's index and the count the other arrays are
    // compared with.
    const uint32_t n = GetTextCount();
    EditText(n + 1)[n] = text;
    AppendEntry(n, GetPositionCount(), [this](uint32_t c) { return EditPosition(c); }, position);
    AppendEntry(n, GetFontSizeCount(), [this](uint32_t c) { return EditFontSize(c); }, uFontSize);
    AppendEntry(n, GetColorCount(), [this](uint32_t c) { return EditColor(c); }, color);
}

void XScreenText::Clear()
{
    EditText(0);
    EditPosition(0);
    EditFontSize(0);
    EditColor(0);
}

bool XScreenText::IsValid() const
{
    // Equal counts are what make one index good for all four arrays; four empty arrays pass too.
    const uint32_t nCount = GetTextCount();
    return GetColorCount() == nCount && GetFontSizeCount() == nCount && GetPositionCount() == nCount;
}

/*
 * Stores sprites as parallel arrays, one for each property, and registers the set classes built on
 * that storage. A template over the frame-number and size types does the shared work: it owns the
 * arrays, hands out read pointers and counts, resizes an array for writing while flagging the
 * geometry as changed, and checks that the lengths agree. The frame-number array sets the sprite
 * count, and the others are measured against it. The concrete sets supply the field records, as
 * the template has none. A caller sizes arrays through the Edit functions, fills them, and can
 * then ask IsValid.
 */
#include "XS/XSpriteSets.h"

#include "XS/XImage.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

// The registered base is XGeometry, although the C++ base is the XSpriteArrays template. The
// template is not registered, so each set that derives straight from it must list the six arrays
// in its own records.
XCTR_IMPLEMENT_CLASS(XSpriteSet, XGeometry, &CLSID_XSpriteSet, &XSpriteSet::Setup);
XCTR_IMPLEMENT_CLASS(XBillboardSpriteSet, XSpriteSet, &CLSID_XBillboardSpriteSet,
                     &XS::SetupWithoutFields<XBillboardSpriteSet>);
XCTR_IMPLEMENT_CLASS(XPlaneAlignedSpriteSet, XSpriteSet, &CLSID_XPlaneAlignedSpriteSet, &XPlaneAlignedSpriteSet::Setup);
XCTR_IMPLEMENT_CLASS(XDepthSpriteSet, XGeometry, &CLSID_XDepthSpriteSet, &XDepthSpriteSet::Setup);
XCTR_IMPLEMENT_CLASS_EX(XMultiPageSpriteSet, XGeometry, &CLSID_XMultiPageSpriteSet, &XMultiPageSpriteSet::Setup, 2,
                        XContainerClass::kCategory);

namespace {

// Resizes the array in the slot to nCount elements of T and returns them for writing. The slot's
// address is passed so that Resize can put another array there; use the returned pointer, not one
// read before the call. The element size comes from T: 10 frames of uint16_t take 20 bytes.
template <class T>
T* EditSpriteArray(QelArray** ppSlot, uint32_t nCount)
{
    return static_cast<T*>(QelArray::Resize(ppSlot, nCount, sizeof(T), 0));
}

// The cast is unchecked, so T must be the type the array was sized with; a different one would
// misread the elements without any error.
template <class T>
const T* SpriteArrayElements(const QelArray* pArray)
{
    return static_cast<const T*>(pArray->GetElements());
}

constexpr XFieldTypeParams kDepthSpriteImageParams = {"XImage", 0, nullptr};

constexpr const char* kGradientFlagsNames[] = {"kGradientNone", "kGradientTop", "kGradientBottom", "kGradientBoth",
                                               nullptr};
constexpr XFieldTypeParams kGradientFlagsParams = {"GradientFlags", 0, kGradientFlagsNames};

// The descriptors of fields 2 to 7 of a set's field records: the arrays, in the order the records
// list them.
void CreateSpriteArrayDescriptors(XContainerClass* pClass, const XFieldRecord* pRecords, uint32_t nRecords)
{
    // pRecords need not be the start of a table: XDepthSpriteSet passes c_fields + 2 and a count
    // of 5 to cover Position to Enable. Every record in the run must be an array.
    for (uint32_t i = 0; i < nRecords; ++i) XMFDescriptor::Create(pClass, pRecords[i]);
}

}  // namespace

// ---- The arrays every set has --------------------------------------------------------------------

template <class TFrame, class TSize>
XSpriteArrays<TFrame, TSize>::XSpriteArrays(XContainerClass& cls)
    : XGeometry(cls),
      m_FrameNumber(QelArrayManager::c_manager.GetInitialValue()),
      m_Position(QelArrayManager::c_manager.GetInitialValue()),
      m_Rotation(QelArrayManager::c_manager.GetInitialValue()),
      m_Size(QelArrayManager::c_manager.GetInitialValue()),
      m_Color(QelArrayManager::c_manager.GetInitialValue()),
      m_Enable(QelArrayManager::c_manager.GetInitialValue()),
      m_RenderHints(0),
      m_GeometryChanged(1)
{
}

// Each slot holds an array from construction on, so none is tested for null. An array member added
// to the class must join this list as well as the constructor's.
template <class TFrame, class TSize>
XSpriteArrays<TFrame, TSize>::~XSpriteArrays()
{
    for (QelArray* pArray : {m_FrameNumber, m_Position, m_Rotation, m_Size, m_Color, m_Enable}) pArray->Release();
}

// The length of the frame-number array is the number of sprites. While a caller is still resizing,
// the other arrays may disagree with it, and even in a valid set some of them may be empty or hold
// a single element.
template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetSpriteCount() const
{
    return m_FrameNumber->GetCount();
}

template <class TFrame, class TSize>
const TFrame* XSpriteArrays<TFrame, TSize>::GetFrameNumbers() const
{
    return SpriteArrayElements<TFrame>(m_FrameNumber);
}

template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetPositionCount() const
{
    return m_Position->GetCount();
}

template <class TFrame, class TSize>
const XCoord3f* XSpriteArrays<TFrame, TSize>::GetPositions() const
{
    return SpriteArrayElements<XCoord3f>(m_Position);
}

// A valid set has either no rotations or one for each sprite, so test for 0 before indexing by
// sprite.
template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetRotationCount() const
{
    return m_Rotation->GetCount();
}

template <class TFrame, class TSize>
const float* XSpriteArrays<TFrame, TSize>::GetRotations() const
{
    return SpriteArrayElements<float>(m_Rotation);
}

// In a valid set this may be 0, 1 or the sprite count. Index the sizes by sprite only when the two
// counts are equal; a single size is shared by the whole set. Colours follow the same rule.
template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetSizeCount() const
{
    return m_Size->GetCount();
}

template <class TFrame, class TSize>
const TSize* XSpriteArrays<TFrame, TSize>::GetSizes() const
{
    return SpriteArrayElements<TSize>(m_Size);
}

template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetColorCount() const
{
    return m_Color->GetCount();
}

template <class TFrame, class TSize>
const XColor4ub* XSpriteArrays<TFrame, TSize>::GetColors() const
{
    return SpriteArrayElements<XColor4ub>(m_Color);
}

// Unlike sizes and colours, enables cannot be shared: a count of 1 is valid only in a set of one
// sprite.
template <class TFrame, class TSize>
uint32_t XSpriteArrays<TFrame, TSize>::GetEnableCount() const
{
    return m_Enable->GetCount();
}

template <class TFrame, class TSize>
const uint8_t* XSpriteArrays<TFrame, TSize>::GetEnables() const
{
    return SpriteArrayElements<uint8_t>(m_Enable);
}

// Changes the sprite count itself and leaves the other arrays alone. Going from 4 sprites to 6
// therefore also means resizing the positions to 6, and any rotations, enables or per-sprite sizes
// and colours, before IsValid passes again.
template <class TFrame, class TSize>
TFrame* XSpriteArrays<TFrame, TSize>::EditFrameNumbers(uint32_t nCount)
{
    // The flag is raised when the pointer is handed out, not when data is written. Writing later
    // through a kept pointer does not raise it again, so call the Edit function for each round of
    // changes.
    m_GeometryChanged = 1;
    return EditSpriteArray<TFrame>(&m_FrameNumber, nCount);
}

template <class TFrame, class TSize>
XCoord3f* XSpriteArrays<TFrame, TSize>::EditPositions(uint32_t nCount)
{
    m_GeometryChanged = 1;
    return EditSpriteArray<XCoord3f>(&m_Position, nCount);
}

template <class TFrame, class TSize>
float* XSpriteArrays<TFrame, TSize>::EditRotations(uint32_t nCount)
{
    m_GeometryChanged = 1;
    return EditSpriteArray<float>(&m_Rotation, nCount);
}

// Pass 1 for one size shared by all sprites, or the sprite count for one each. TSize has a third
// component only in XDepthSpriteSet.
template <class TFrame, class TSize>
TSize* XSpriteArrays<TFrame, TSize>::EditSizes(uint32_t nCount)
{
    m_GeometryChanged = 1;
    return EditSpriteArray<TSize>(&m_Size, nCount);
}

template <class TFrame, class TSize>
XColor4ub* XSpriteArrays<TFrame, TSize>::EditColors(uint32_t nCount)
{
    m_GeometryChanged = 1;
    return EditSpriteArray<XColor4ub>(&m_Color, nCount);
}

template <class TFrame, class TSize>
uint8_t* XSpriteArrays<TFrame, TSize>::EditEnables(uint32_t nCount)
{
    m_GeometryChanged = 1;
    return EditSpriteArray<uint8_t>(&m_Enable, nCount);
}

// Compares lengths only, not contents. With 4 frame numbers it wants 4 positions, 0 or 4 rotations
// and enables, and 0, 1 or 4 sizes and colours. A set without sprites is valid if it has no
// positions, rotations or enables, even when one shared size or colour remains.
template <class TFrame, class TSize>
bool XSpriteArrays<TFrame, TSize>::IsValid() const
{
    const uint32_t n = GetSpriteCount();
    const auto eachOrNone = [n](const QelArray* pArray) { return pArray->GetCount() == 0 || pArray->GetCount() == n; };
    const auto shared = [&eachOrNone](const QelArray* pArray) { return pArray->GetCount() == 1 || eachOrNone(pArray); };
    return m_Position->GetCount() == n && eachOrNone(m_Rotation) && shared(m_Size) && shared(m_Color) &&
           eachOrNone(m_Enable);
}

// Also requires every frame number to lie below nFontFrames. Frames count from 0, so with 128
// frames 127 passes and 128 fails. With nFontFrames at 0, only a set without sprites can pass.
template <class TFrame, class TSize>
bool XSpriteArrays<TFrame, TSize>::IsValid(uint32_t nFontFrames) const
{
    if (!IsValid()) return false;
    const TFrame* pFrames = GetFrameNumbers();
    for (uint32_t i = 0; i < GetSpriteCount(); ++i)
        if (pFrames[i] >= nFontFrames) return false;
    return true;
}

// The template's members are defined in this source file, so other files can link only to the
// combinations instantiated here. They serve XSpriteSet, XDepthSpriteSet and XMultiPageSpriteSet
// in that order; another pairing of frame and size types needs its own line.
template class XSpriteArrays<uint8_t, XVector2f>;
template class XSpriteArrays<uint8_t, XVector3f>;
template class XSpriteArrays<uint16_t, XVector2f>;

// ---- XSpriteSet ----------------------------------------------------------------------------------

const XFieldRecord XSpriteSet::c_fields[] = {
    XS::MakeRecord("FrameNumber", XCTR_FIELD_OFFSET(XSpriteSet, m_FrameNumber), 2, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Position", XCTR_FIELD_OFFSET(XSpriteSet, m_Position), 3, XS::kArray, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Rotation", XCTR_FIELD_OFFSET(XSpriteSet, m_Rotation), 4, XS::kArray, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Size", XCTR_FIELD_OFFSET(XSpriteSet, m_Size), 5, XS::kArray, &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XSpriteSet, m_Color), 6, XS::kArray, &XMath::XColor4ubTypeInfo::c_type),
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XSpriteSet, m_Enable), 7, XS::kArray, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("CurrentVBStride", XCTR_FIELD_OFFSET(XSpriteSet, m_CurrentVBStride), 8, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("IndexAPIHandle", XCTR_FIELD_OFFSET(XSpriteSet, m_IndexAPIHandle), 9, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CurrentMaxSpriteCount", XCTR_FIELD_OFFSET(XSpriteSet, m_CurrentMaxSpriteCount), 10,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("RenderHints", XCTR_FIELD_OFFSET(XSpriteSet, m_RenderHints), 11, XS::kTransientSingle,
                   &XBase::Uint8TypeInfo::c_type),
};

XSpriteSet::XSpriteSet(XContainerClass& cls)
    : XSpriteArrays(cls), m_CurrentVBStride(0), m_IndexAPIHandle(0), m_CurrentMaxSpriteCount(0)
{
}

HRESULT XSpriteSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Records 0 to 5 are the arrays; the four after them are single values that need typed
    // descriptors. An index is the field number less 2, so RenderHints, field 11, is c_fields[9].
    CreateSpriteArrayDescriptors(&c_class, c_fields, 6);
    XSFUint32Descriptor::Create(c_fields[6], &c_class);
    XSFUint32Descriptor::Create(c_fields[7], &c_class);
    XSFUint32Descriptor::Create(c_fields[8], &c_class);
    XSFUint8Descriptor::Create(c_fields[9], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XPlaneAlignedSpriteSet ----------------------------------------------------------------------

const XFieldRecord XPlaneAlignedSpriteSet::c_fields[] = {
    XS::MakeRecord("PlaneXAxis", XCTR_FIELD_OFFSET(XPlaneAlignedSpriteSet, m_PlaneXAxis), 12, XS::kTransientSingle,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("PlaneYAxis", XCTR_FIELD_OFFSET(XPlaneAlignedSpriteSet, m_PlaneYAxis), 13, XS::kTransientSingle,
                   &XMath::XVector3fTypeInfo::c_type),
};

XPlaneAlignedSpriteSet::XPlaneAlignedSpriteSet(XContainerClass& cls)
    : XSpriteSet(cls), m_PlaneXAxis{0.0f, 0.0f, 0.0f}, m_PlaneYAxis{0.0f, 0.0f, 0.0f}
{
}

// Describes only the two axes. The inherited fields 2 to 11 are set up by XSpriteSet for its own
// class, and the numbers here go on from there.
HRESULT XPlaneAlignedSpriteSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XSFVector3fDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XDepthSpriteSet -----------------------------------------------------------------------------

const XFieldRecord XDepthSpriteSet::c_fields[] = {
    XS::MakeRecord("FrameNumber", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_FrameNumber), 2, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("DepthImage", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_DepthImage), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kDepthSpriteImageParams),
    XS::MakeRecord("Position", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_Position), 4, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Rotation", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_Rotation), 5, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Size", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_Size), 6, XS::kArray, &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_Color), 7, XS::kArray,
                   &XMath::XColor4ubTypeInfo::c_type),
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_Enable), 8, XS::kArray, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("CurrentVBStride", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_CurrentVBStride), 9, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("IndexAPIHandle", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_IndexAPIHandle), 10, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CurrentMaxSpriteCount", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_CurrentMaxSpriteCount), 11,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("RenderHints", XCTR_FIELD_OFFSET(XDepthSpriteSet, m_RenderHints), 12, XS::kTransientSingle,
                   &XBase::Uint8TypeInfo::c_type),
};

XDepthSpriteSet::XDepthSpriteSet(XContainerClass& cls)
    : XSpriteArrays(cls), m_DepthImage(nullptr), m_CurrentVBStride(0), m_IndexAPIHandle(0), m_CurrentMaxSpriteCount(0)
{
}

// Releases only the image; the arrays are released by the XSpriteArrays destructor, which runs
// after this one.
XDepthSpriteSet::~XDepthSpriteSet()
{
    XS::ReleaseReference(m_DepthImage);
}

HRESULT XDepthSpriteSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // DepthImage is at index 1, between the frame numbers and the other arrays, so one run of the
    // helper cannot cover all six arrays. The frame numbers and the image get their own calls and
    // the helper takes records 2 to 6, which keeps the descriptors in table order.
    XMFUint8Descriptor::Create(&c_class, c_fields[0]);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    CreateSpriteArrayDescriptors(&c_class, c_fields + 2, 5);
    XSFUint32Descriptor::Create(c_fields[7], &c_class);
    XSFUint32Descriptor::Create(c_fields[8], &c_class);
    XSFUint32Descriptor::Create(c_fields[9], &c_class);
    XSFUint8Descriptor::Create(c_fields[10], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XImage* XDepthSpriteSet::GetDepthImage() const
{
    return static_cast<XImage*>(m_DepthImage);
}

void XDepthSpriteSet::SetDepthImage(XImage* pImage)
{
    XS::AssignReference(m_DepthImage, pImage);
}

// ---- XMultiPageSpriteSet -------------------------------------------------------------------------

const XFieldRecord XMultiPageSpriteSet::c_fields[] = {
    XS::MakeRecord("FrameNumber", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_FrameNumber), 2, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Position", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_Position), 3, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Rotation", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_Rotation), 4, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Size", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_Size), 5, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_Color), 6, XS::kArray,
                   &XMath::XColor4ubTypeInfo::c_type),
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_Enable), 7, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("RenderHints", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_RenderHints), 8, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("GradientSettings", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_GradientSettings), 9, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kGradientFlagsParams, XS::kSchemaFrom2),
    XS::MakeRecord("TopColor", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_TopColor), 10, XS::kSingle,
                   &XMath::XColor4ubTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("BottomColor", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_BottomColor), 11, XS::kSingle,
                   &XMath::XColor4ubTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("FirstGradientCharacter", XCTR_FIELD_OFFSET(XMultiPageSpriteSet, m_FirstGradientCharacter), 12,
                   XS::kSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

// Starts with no gradient and both colours zero, alpha included. The gradient fields entered the
// records at version 2, so older archives carry no values for them.
XMultiPageSpriteSet::XMultiPageSpriteSet(XContainerClass& cls)
    : XSpriteArrays(cls), m_GradientSettings(kGradientNone), m_TopColor{0, 0, 0, 0}, m_BottomColor{0, 0, 0, 0},
      m_FirstGradientCharacter(0)
{
}

HRESULT XMultiPageSpriteSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    CreateSpriteArrayDescriptors(&c_class, c_fields, 6);
    // RenderHints is an ordinary kSingle field in this set, while XSpriteSet and XDepthSpriteSet
    // record it as transient.
    XSFUint8Descriptor::Create(c_fields[6], &c_class);
    XSFEnumDescriptor::Create(c_fields[7], &c_class);
    XSFColor4ubDescriptor::Create(c_fields[8], &c_class);
    XSFColor4ubDescriptor::Create(c_fields[9], &c_class);
    XSFUint32Descriptor::Create(c_fields[10], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

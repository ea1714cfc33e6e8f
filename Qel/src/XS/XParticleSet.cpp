/*
 * Registers the particle geometry class and manages its five parallel arrays. Each array is
 * resized by its own Edit method, independently of the others, so the counts can disagree while a
 * set is being filled. IsValid checks them against the number of positions once the filling is
 * done.
 */
#include "XS/XParticleSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XParticleSet, XGeometry, &CLSID_XParticleSet, &XParticleSet::Setup);

// The field numbers run from 2 to 6, but Setup uses array indexes 0 to 4: Alpha has number 3 and
// is c_fields[1].
const XFieldRecord XParticleSet::c_fields[] = {
    XS::MakeRecord("PositionSize", XCTR_FIELD_OFFSET(XParticleSet, m_PositionSize), 2, XS::kArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Alpha", XCTR_FIELD_OFFSET(XParticleSet, m_Alpha), 3, XS::kArray, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XParticleSet, m_Color), 4, XS::kArray, &XMath::XColor4fTypeInfo::c_type),
    XS::MakeRecord("Frame", XCTR_FIELD_OFFSET(XParticleSet, m_Frame), 5, XS::kArray, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Rotation", XCTR_FIELD_OFFSET(XParticleSet, m_Rotation), 6, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

// The members start on the array manager's initial array rather than null, so the count getters
// work on a new set.
XParticleSet::XParticleSet(XContainerClass& cls)
    : XGeometry(cls),
      m_PositionSize(QelArrayManager::c_manager.GetInitialValue()),
      m_Alpha(QelArrayManager::c_manager.GetInitialValue()),
      m_Color(QelArrayManager::c_manager.GetInitialValue()),
      m_Frame(QelArrayManager::c_manager.GetInitialValue()),
      m_Rotation(QelArrayManager::c_manager.GetInitialValue())
{
}

XParticleSet::~XParticleSet()
{
    // Each member gives up its own reference, even where several still hold the same array.
    for (QelArray* pArray : {m_PositionSize, m_Alpha, m_Color, m_Frame, m_Rotation}) pArray->Release();
}

HRESULT XParticleSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCoord4fDescriptor::Create(&c_class, c_fields[0]);
    XMFFloat32Descriptor::Create(&c_class, c_fields[1]);
    XMFColor4fDescriptor::Create(&c_class, c_fields[2]);
    XMFFloat32Descriptor::Create(&c_class, c_fields[3]);
    XMFFloat32Descriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Sets the particle count without touching the other arrays. Shrinking 100 particles to 50 while
// Alpha holds 100 entries makes IsValid false until Alpha is resized to 50 or emptied. Resize gets
// the member's address and may replace the array, so pointers fetched earlier must be fetched
// again.
XCoord4f* XParticleSet::EditPositionSize(uint32_t nCount)
{
    return static_cast<XCoord4f*>(QelArray::Resize(&m_PositionSize, nCount, sizeof(XCoord4f), 0));
}

float* XParticleSet::EditAlpha(uint32_t nCount)
{
    return static_cast<float*>(QelArray::Resize(&m_Alpha, nCount, sizeof(float), 0));
}

XColor4f* XParticleSet::EditColor(uint32_t nCount)
{
    return static_cast<XColor4f*>(QelArray::Resize(&m_Color, nCount, sizeof(XColor4f), 0));
}

float* XParticleSet::EditFrame(uint32_t nCount)
{
    return static_cast<float*>(QelArray::Resize(&m_Frame, nCount, sizeof(float), 0));
}

float* XParticleSet::EditRotation(uint32_t nCount)
{
    return static_cast<float*>(QelArray::Resize(&m_Rotation, nCount, sizeof(float), 0));
}

bool XParticleSet::IsValid() const
{
    const uint32_t nCount = GetParticleCount();
    // PositionSize is left out because it supplies the count. With 3 particles, an Alpha of 3 and
    // an empty Color pass, while an Alpha of 1 fails; with no particles, the four must be empty.
    for (const QelArray* pArray : {m_Alpha, m_Color, m_Frame, m_Rotation})
        if (pArray->GetCount() != 0 && pArray->GetCount() != nCount) return false;
    return true;
}

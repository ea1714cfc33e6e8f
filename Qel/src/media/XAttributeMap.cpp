/*
 * Registers a container class with four array fields and gives typed access to them. The field
 * table goes to the class setup, while the accessors convert each generic array to its element
 * type. Each member holds a reference from construction on, an edit may put another array in its
 * place, and the destructor releases what is there at the end.
 */
#include "media/XAttributeMap.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

MEDIA_IMPLEMENT_CLASS(XAttributeMap, XContainer, &CLSID_XAttributeMap, &XAttributeMap::Setup, 0, &g_XSAnimUnit);

// Each record's type must match the element type its accessors use below: strings for the paths, 8
// bits for Field and SubEntry, 16 bits for Flags.
const XFieldRecord XAttributeMap::c_fields[] = {
    XS::MakeRecord("NodePath", XCTR_FIELD_OFFSET(XAttributeMap, m_NodePath), 0, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Field", XCTR_FIELD_OFFSET(XAttributeMap, m_Field), 1, XS::kArray, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("SubEntry", XCTR_FIELD_OFFSET(XAttributeMap, m_SubEntry), 2, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XAttributeMap, m_Flags), 3, XS::kArray, &XBase::Uint16TypeInfo::c_type),
};

// No array starts as null, since the count getters and the destructor dereference the members
// unchecked.
XAttributeMap::XAttributeMap(XContainerClass& cls)
    : XContainer(cls),
      m_NodePath(QelStringArrayManager::c_manager.GetInitialValue()),
      m_Field(QelArrayManager::c_manager.GetInitialValue()),
      m_SubEntry(QelArrayManager::c_manager.GetInitialValue()),
      m_Flags(QelArrayManager::c_manager.GetInitialValue())
{
}

XAttributeMap::~XAttributeMap()
{
    for (QelArray* pArray : {m_NodePath, m_Field, m_SubEntry, m_Flags}) pArray->Release();
}

HRESULT XAttributeMap::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

const XString* XAttributeMap::GetNodePaths() const { return Media::ArrayElements<XString>(m_NodePath); }
// EditArray gets the member's address and can replace the array, so fetch element pointers again
// after an edit.
XString* XAttributeMap::EditNodePaths(uint32_t nCount) { return Media::EditArray<XString>(&m_NodePath, nCount); }
const uint8_t* XAttributeMap::GetFields() const { return Media::ArrayElements<uint8_t>(m_Field); }
uint8_t* XAttributeMap::EditFields(uint32_t nCount) { return Media::EditArray<uint8_t>(&m_Field, nCount); }
const uint8_t* XAttributeMap::GetSubEntries() const { return Media::ArrayElements<uint8_t>(m_SubEntry); }
uint8_t* XAttributeMap::EditSubEntries(uint32_t nCount) { return Media::EditArray<uint8_t>(&m_SubEntry, nCount); }
const uint16_t* XAttributeMap::GetFlags() const { return Media::ArrayElements<uint16_t>(m_Flags); }
uint16_t* XAttributeMap::EditFlags(uint32_t nCount) { return Media::EditArray<uint16_t>(&m_Flags, nCount); }

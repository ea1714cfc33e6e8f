/*
 * Implements a node that stores four separate lists of strings, each as one array field. Setup
 * makes a string array descriptor for every record in the field table. Reads and writes both go
 * through Slot, which turns a list number into the member that holds its array, and SetStrings
 * replaces a whole list at a time.
 */
#include "XRm/XBundleStringTables.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XBundleStringTables, XInteriorNode, &CLSID_XBundleStringTables, &XBundleStringTables::Setup);

const XFieldRecord XBundleStringTables::c_fields[] = {
    XS::MakeRecord("BundleNames", XCTR_FIELD_OFFSET(XBundleStringTables, m_BundleNames), 5, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("SceneNames", XCTR_FIELD_OFFSET(XBundleStringTables, m_SceneNames), 6, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("CallbackFunctions", XCTR_FIELD_OFFSET(XBundleStringTables, m_CallbackFunctions), 7, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("CustomData", XCTR_FIELD_OFFSET(XBundleStringTables, m_CustomData), 8, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
};

// The string array manager supplies the starting arrays because the elements are XString objects,
// which SetStrings later assigns to.
XBundleStringTables::XBundleStringTables(XContainerClass& cls)
    : XInteriorNode(cls),
      m_BundleNames(QelStringArrayManager::c_manager.GetInitialValue()),
      m_SceneNames(QelStringArrayManager::c_manager.GetInitialValue()),
      m_CallbackFunctions(QelStringArrayManager::c_manager.GetInitialValue()),
      m_CustomData(QelStringArrayManager::c_manager.GetInitialValue())
{
}

XBundleStringTables::~XBundleStringTables()
{
    for (QelArray* pArray : {m_BundleNames, m_SceneNames, m_CallbackFunctions, m_CustomData}) pArray->Release();
}

HRESULT XBundleStringTables::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // All the fields are string arrays, so one loop serves; a field of another type would need its
    // own descriptor call.
    for (const XFieldRecord& record : c_fields) XMFStringDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Any value other than the first three, including kNumLists, selects m_CustomData.
QelArray* const& XBundleStringTables::Slot(List eList) const
{
    switch (eList) {
    case kBundleNames: return m_BundleNames;
    case kSceneNames: return m_SceneNames;
    case kCallbackFunctions: return m_CallbackFunctions;
    default: return m_CustomData;
    }
}

void XBundleStringTables::SetStrings(List eList, const std::vector<XString>& strings)
{
    // Resize gets the address of the member itself, so it can put another array there. Order is
    // kept: with three strings the list is resized to 3 and strings[2] becomes element 2, the
    // index by which others refer to it.
    auto* pStrings = static_cast<XString*>(
        QelArray::Resize(&Slot(eList), static_cast<uint32_t>(strings.size()), sizeof(XString), 0));
    std::copy(strings.begin(), strings.end(), pStrings);
}

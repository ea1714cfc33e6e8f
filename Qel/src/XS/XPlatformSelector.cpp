/*
 * Stores which platforms a subtree is meant for and gives the value a readable name in text
 * archives. The name table, the field record and the constructor all depend on the numbering of
 * PlatformEnum: a name's position in the table is its value. Setup registers the single field
 * through an enumeration descriptor that draws on that table.
 */
#include "XS/XPlatformSelector.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

#include <iterator>

XCTR_IMPLEMENT_CLASS(XPlatformSelector, XInteriorNode, &CLSID_XPlatformSelector, &XPlatformSelector::Setup);

namespace {

// Indexed by value.
constexpr const char* kPlatformNames[] = {
    "kPlatformNone",
    "kPlatformPC",
    "kPlatformPS2",
    "kPlatformPC_PS2",
    "kPlatformXbox",
    "kPlatformPC_Xbox",
    "kPlatformPS2_Xbox",
    "kPlatformPC_PS2_Xbox",
    "kPlatformPSP",
    "kPlatformPC_PSP",
    "kPlatformPSP_PS2",
    "kPlatformPSP_PC_PS2",
    "kPlatformPSP_Xbox",
    "kPlatformPSP_PC_Xbox",
    "kPlatformPSP_PS2_Xbox",
    "kPlatformPSP_PS2_Xbox_PC",
    "kPlatformXb360",
    "kPlatformXb360_PC",
    "kPlatformXb360_PS2",
    "kPlatformXb360_PC_PS2",
    "kPlatformXb360_XBox",
    "kPlatformXb360_XBox_PC",
    "kPlatformXb360_XBox_PS2",
    "kPlatformXb360_XBox_PS2_PC",
    "kPlatformXb360_PSP",
    "kPlatformXb360_PSP_PC",
    "kPlatformXb360_PSP_PS2",
    "kPlatformXb360_PSP_PC_PS2",
    "kPlatformXb360_PSP_XBox",
    "kPlatformXb360_PSP_XBox_PC",
    "kPlatformXb360_PSP_XBox_PS2",
    "kPlatformXb360_PSP_XBox_PS2_PC",
    "kPlatformPS3",
    "kPlatformPS3_PC",
    "kPlatformPS3_PS2",
    "kPlatformPS3_PC_PS2",
    "kPlatformPS3_XBox",
    "kPlatformPS3_XBox_PC",
    "kPlatformPS3_XBox_PS2",
    "kPlatformPS3_XBox_PS2_PC",
    "kPlatformPS3_PSP",
    "kPlatformPS3_PSP_PC",
    "kPlatformPS3_PSP_PS2",
    "kPlatformPS3_PSP_PC_PS2",
    "kPlatformPS3_PSP_XBox",
    "kPlatformPS3_PSP_XBox_PC",
    "kPlatformPS3_PSP_XBox_PS2",
    "kPlatformPS3_PSP_XBox_PS2_PC",
    "kPlatformXb360_PS3",
    "kPlatformXb360_PS3_PC",
    "kPlatformXb360_PS3_PS2",
    "kPlatformXb360_PS3_PC_PS2",
    "kPlatformXb360_PS3_XBox",
    "kPlatformXb360_PS3_XBox_PC",
    "kPlatformXb360_PS3_XBox_PS2",
    "kPlatformXb360_PS3_XBox_PS2_PC",
    "kPlatformXb360_PS3_PSP",
    "kPlatformXb360_PS3_PSP_PC",
    "kPlatformXb360_PS3_PSP_PS2",
    "kPlatformXb360_PS3_PSP_PC_PS2",
    "kPlatformXb360_PS3_PSP_XBox",
    "kPlatformXb360_PS3_PSP_XBox_PC",
    "kPlatformXb360_PS3_PSP_XBox_PS2",
    "kPlatformXb360_PS3_PSP_XBox_PS2_PC",
    "kPlatformAll",
    nullptr,
};
// 64 names for the sets 0 to 63, one for kPlatformAll at 64 and the closing null make 66 entries,
// which is 64 + 2. The check catches a missing or extra name but not two that have changed places.
// To verify an entry, add up its bits: kPlatformPSP_PS2 is 8 + 2 and stands at position 10.
static_assert(std::size(kPlatformNames) == kPlatformAll + 2);

constexpr XFieldTypeParams kPlatformParams = {"PlatformEnum", 0, kPlatformNames};

}  // namespace

// The record's default and the constructor's start value are both kPlatformAll and should change
// together.
const XFieldRecord XPlatformSelector::c_fields[] = {
    XS::MakeRecord("Platform", XCTR_FIELD_OFFSET(XPlatformSelector, m_Platform), 5, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kPlatformParams, nullptr, kPlatformAll),
};

// kPlatformAll is 64 and does not contain the PC bit (64 & 1 is 0), which is why TakesPartHere
// tests for it separately. A value of 3 takes part by its PC bit; 6 and 0 do not.
XPlatformSelector::XPlatformSelector(XContainerClass& cls) : XInteriorNode(cls), m_Platform(kPlatformAll) {}

HRESULT XPlatformSelector::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

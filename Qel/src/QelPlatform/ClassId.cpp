/*
 * Translates class ids to their names and back through one constant table indexed by the id. Both
 * directions go through EnumNameTable, so they share the same bounds and the same empty slots.
 */
#include "QelPlatform/ClassId.h"

#include "QelPlatform/EnumNameTable.h"

#include <iterator>

namespace QelPlatform {

namespace {

// The position is the id, so a new id needs its name at the same place as in the enum. The null
// slots are the reserved ids 23, 26 and 39. The assertion below checks the number of slots, not
// their order: two swapped names would still compile.
constexpr const char* kClassIdNames[] = {
    "kClassId_Bool",     "kClassId_Uint8",    "kClassId_Uint16",   "kClassId_Uint32",  "kClassId_Uint64",
    "kClassId_Sint8",    "kClassId_Sint16",   "kClassId_Sint32",   "kClassId_Sint64",  "kClassId_Float32",
    "kClassId_Float64",  "kClassId_String",   "kClassId_Buffer",   "kClassId_Vector",  "kClassId_Object",
    "kClassId_Stream",   "kClassId_DataDesc", "kClassId_DataForm", "kClassId_DataDict", "kClassId_DataPage",
    "kClassId_DataSize", "kClassId_DataBuff", "kClassId_Gopher",   nullptr,            "kClassId_Common",
    "kClassId_Online",   nullptr,             "kClassId_System",   "kClassId_Switch",  "kClassId_Target",
    "kClassId_Persist",  "kClassId_Method",   "kClassId_Matron",   "kClassId_Bridge",  "kClassId_Login",
    "kClassId_Portal",   "kClassId_Gamer",    "kClassId_Buddy",    "kClassId_Block",   nullptr,
    "kClassId_Finder",   "kClassId_Match",    "kClassId_Confab",   "kClassId_Rival",   "kClassId_Umpire",
    "kClassId_Storage",  "kClassId_FileData", "kClassId_Window",   "kClassId_Socket",  "kClassId_Looper",
    "kClassId_Remote",   "kClassId_Osk",      "kClassId_Awarder",
};
static_assert(std::size(kClassIdNames) == kClassId_Limit, "one name slot per class id");

constexpr EnumNameTable kClassIdTable{kClassIdNames, "[Invalid ClassIdEnum]"};

}  // namespace

const char* Name(ClassIdEnum eId)
{
    return kClassIdTable.Name(eId);
}

template <>
ClassIdEnum Value<ClassIdEnum>(const char* pszName)
{
    // For an unknown name the table answers its size, 53, which the assertion keeps equal to
    // kClassId_Limit.
    return static_cast<ClassIdEnum>(kClassIdTable.Value(pszName));
}

}  // namespace QelPlatform

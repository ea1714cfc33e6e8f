#pragma once
// The class ids of the platform layer: one number per platform class, which is also the kind of
// a data-page field. Ids 0 to 13 are value kinds that no class answers; the object kinds follow;
// kClassId_Limit means none, and tags a null object in the page encoding.

#include <cstdint>

namespace QelPlatform {

enum ClassIdEnum : uint32_t
{
    kClassId_Bool = 0,
    kClassId_Uint8 = 1,
    kClassId_Uint16 = 2,
    kClassId_Uint32 = 3,
    kClassId_Uint64 = 4,
    kClassId_Sint8 = 5,
    kClassId_Sint16 = 6,
    kClassId_Sint32 = 7,
    kClassId_Sint64 = 8,
    kClassId_Float32 = 9,
    kClassId_Float64 = 10,
    kClassId_String = 11,
    kClassId_Buffer = 12,
    kClassId_Vector = 13,
    kClassId_Object = 14,
    kClassId_Stream = 15,
    kClassId_DataDesc = 16,
    kClassId_DataForm = 17,
    kClassId_DataDict = 18,
    kClassId_DataPage = 19,
    kClassId_DataSize = 20,
    kClassId_DataBuff = 21,
    kClassId_Gopher = 22,
    // 23 is reserved.
    kClassId_Common = 24,
    kClassId_Online = 25,
    // 26 is reserved.
    kClassId_System = 27,
    kClassId_Switch = 28,
    kClassId_Target = 29,
    kClassId_Persist = 30,
    kClassId_Method = 31,
    kClassId_Matron = 32,
    kClassId_Bridge = 33,
    kClassId_Login = 34,
    kClassId_Portal = 35,
    kClassId_Gamer = 36,
    kClassId_Buddy = 37,
    kClassId_Block = 38,
    // 39 is reserved.
    kClassId_Finder = 40,
    kClassId_Match = 41,
    kClassId_Confab = 42,
    kClassId_Rival = 43,
    kClassId_Umpire = 44,
    kClassId_Storage = 45,
    kClassId_FileData = 46,
    kClassId_Window = 47,
    kClassId_Socket = 48,
    kClassId_Looper = 49,
    kClassId_Remote = 50,
    kClassId_Osk = 51,
    kClassId_Awarder = 52,
    kClassId_Limit = 53,
};

// True for the kinds whose values sit inline in a page (Bool to Float64).
constexpr bool IsFixedKind(ClassIdEnum eKind)
{
    return eKind <= kClassId_Float64;
}

// The logical width of a field of the kind in bytes, which the typed accessors compare and the
// slot layout of a form rounds to. Every counted kind (String, Buffer, Vector, any object, and
// the unknown kind kClassId_Limit) has width 4, whatever a pointer takes in memory.
constexpr uint32_t KindWidth(ClassIdEnum eKind)
{
    switch (eKind) {
    case kClassId_Bool:
    case kClassId_Uint8:
    case kClassId_Sint8:
        return 1;
    case kClassId_Uint16:
    case kClassId_Sint16:
        return 2;
    case kClassId_Uint64:
    case kClassId_Sint64:
    case kClassId_Float64:
        return 8;
    default:
        return 4;
    }
}

// "kClassId_Uint32" for 3; "[Invalid ClassIdEnum]" for the reserved ids and kClassId_Limit.
const char* Name(ClassIdEnum eId);

template <class E>
E Value(const char* pszName);

// The id whose name equals the text without regard to case; kClassId_Limit when none does.
template <>
ClassIdEnum Value<ClassIdEnum>(const char* pszName);

}  // namespace QelPlatform

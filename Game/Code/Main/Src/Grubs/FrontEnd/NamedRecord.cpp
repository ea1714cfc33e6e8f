/*
 * Builds the texts the front-end screens show and hands the principal user's bindings to a script
 * datum. Nothing is kept between calls except the fields of a NamedRecord, whose slot mesh is
 * derived from its class.
 */
#include "Grubs/FrontEnd/NamedRecord.h"

#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "port/input/KeyboardLayout.h"

#include <vector>

namespace {

XString SlotMeshOf(const XString& ClassName)
{
    return XString(UserDataCache::FindClassIcon(ClassName.CStr()));
}

}  // namespace

NamedRecord::NamedRecord(const XString& Name, const XString& ClassName)
    : m_Name(Name), m_Class(ClassName), m_SlotMesh(SlotMeshOf(ClassName))
{
}

void NamedRecord::SetClass(const XString& ClassName)
{
    m_Class = ClassName;
    // Looked up again with each new class, so the mesh never belongs to the previous one.
    m_SlotMesh = SlotMeshOf(ClassName);
}

XString KeyScanCodeToText(int32_t nScanCode)
{
    if (nScanCode < 0 || nScanCode > 0xFF) return XString();
    // The layout is read at every call: the user may switch it while the game runs.
    const port::input::KeyboardLayout layout;
    const std::string text = layout.GetCharacter(static_cast<uint8_t>(nScanCode), false);
    if (text.empty()) return XString();
    // UTF-8 never takes fewer bytes than UTF-16 units, so the byte count plus a terminator is
    // enough: four bytes give at most two units.
    std::vector<char16_t> wide(text.size() + 1);
    XString::UTF8ToWide(text.c_str(), wide.data());
    const char16_t first[2] = {wide[0], 0};
    XString out;
    out.FromWide(first);
    return out;
}

void ExportActiveBinder(QelScript::Datum* pParent)
{
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    // The range test comes first, so no id from kMaxPeeps upwards reaches IsPeepActive.
    if (uPrincipal >= kMaxPeeps || !UserMan::IsPeepActive(uPrincipal)) return;
    if (const InputBinder* pBinder = UserMan::GetBinder(uPrincipal)) InputSystem::ExportBinders(pBinder, pParent);
}

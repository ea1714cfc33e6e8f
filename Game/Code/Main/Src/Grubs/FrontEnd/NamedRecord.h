#pragma once
// Texts the front-end screens share: the texts of one creature of a team (its name, a second name
// that is shown in its place when set, its class and the player-slot mesh of the class), the
// character a keyboard key types in the user's layout, and the active user's bindings for the
// control prompts.

#include "XBase/XString.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

class NamedRecord
{
public:
    NamedRecord() = default;
    // The slot mesh is the class's.
    NamedRecord(const XString& Name, const XString& ClassName);

    // The class name and its slot mesh, empty for a name that is no creature class.
    void SetClass(const XString& ClassName);

    XString GetName() const { return m_Name; }
    // The second name when it is set, else the name.
    XString GetDisplayName() const { return m_SecondName.IsEmpty() ? m_Name : m_SecondName; }
    XString GetClass() const { return m_Class; }
    XString GetSlotMesh() const { return m_SlotMesh; }

private:
    XString m_Name;
    XString m_SecondName;
    XString m_Class;
    XString m_SlotMesh;
};

// What the key of the scan code (set 1) types without modifiers in the user's keyboard layout:
// the first UTF-16 unit of its text only, so a key of several characters gives its first. Empty
// for -1 (no key, the layout is not consulted) and for a key that types nothing.
XString KeyScanCodeToText(int32_t nScanCode);

// The principal user's input binder as a "Binder" datum appended to pParent; nothing without a
// principal user or a binder.
void ExportActiveBinder(QelScript::Datum* pParent);

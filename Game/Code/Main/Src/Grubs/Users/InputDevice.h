#pragma once
// A kind of input hardware as the game sees it: a name and a fixed list of actions, each with a
// name and a numeric code ("Keyboard" with "Space" 57, "GamePad" with "A" 0x80000001). An
// action's index is its place in the list, which sources and bindings use; codes are what device
// messages carry. Names match ignoring ASCII case.
//
// A device is built from a configuration tree: the tree's name is the device's, each child an
// action whose value is its code (decimal or "0x" hexadecimal; all ones only as "4294967295" or
// "0xFFFFFFFF"). Device trees also come from replay files, so a child whose value is no unsigned
// number is reported ("XSUCCEEDED(Result)") and left out rather than given a made-up code.

#include "XBase/QelAutoObject.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelScript {
class Datum;
}

class InputDevice : public QelAutoObject
{
public:
    // A null tree gives a device with no name and no actions. A tree with actions of one code is
    // reported once ("m_Head[i].m_Code != m_Head[j].m_Code"); lookups by code, as by name, find
    // the first of them.
    explicit InputDevice(const QelScript::Datum* pDatum);

    const XString& GetName() const { return m_Name; }
    uint32_t GetActionCount() const { return static_cast<uint32_t>(m_Actions.size()); }
    // An index past the end is reported ("m_Head + Index < m_Tail") and gives 0 or the empty name.
    uint32_t GetActionCode(uint32_t Index) const;
    const XString& GetActionName(uint32_t Index) const;

    // By name (ignoring case) or by code; E_FAIL when no action matches, the output untouched.
    HRESULT FindAction(const char* pszName, uint32_t& uIndex) const;
    HRESULT GetCode(const char* pszName, uint32_t& uCode) const;
    HRESULT FindActionByCode(uint32_t uCode, uint32_t& uIndex) const;
    HRESULT GetNameByCode(uint32_t uCode, XString& name) const;

private:
    struct Action
    {
        XString m_Name;
        uint32_t m_Code;
    };

    bool IsIndexValid(uint32_t Index) const;

    XString m_Name;
    std::vector<Action> m_Actions;
    // Action indices in order of code, and of name ignoring case, ties by index: trees from
    // replays may be long, and lookups are binary searches.
    std::vector<uint32_t> m_ByCode;
    std::vector<uint32_t> m_ByName;
};

#pragma once
// The tuning trees of every equipment item, and the lookups of equipment and gadget kinds by name.
//
// An item's tree is "scripts:/scripts/equip/<Name>.txt" (all 71 rows of the equipment table,
// "Nothing" and the padding rows included) merged over the shared defaults: a "Gadget" child with
// the gadget's tweaks, "Payload" children with the tuning of the payloads it launches, "Poser"
// children with the holder's pose settings, and item keys such as "CanHoldInCave". The data are
// loaded by reference: the first Load reads them, later ones only count, and the last Release
// lets them go. Loading files each tree, then each of its "Poser" children, with the tweak cache,
// in row order, so that gadgets and payloads restored from state blocks find their trees again by
// their keys.
//
// The files may be changed by players: a file that is missing or does not read is reported once
// and its entry stays null, which every user takes as "no such item".
//
// The names, kinds, prompt keys and categories of the rows are EquipTable's
// (Grubs/Match/EquipTable.h).

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class EquipData
{
public:
    static void Load();
    // Not below 0; at 0 every tree leaves the tweak cache and is released.
    static void Release();
    static uint32_t GetLoadCount();

    // The tree of an item; null for an entry that did not load (or while nothing is loaded), and
    // null after reporting "(0 <= EquipID) && (EquipID < kEquip_Max)" for an id out of range.
    static QelPtr<const QelScript::Datum> Get(int32_t EquipID);

    // The boolean "CanHoldInCave" of the item's tree: whether it may be held on a cavern
    // landscape. E_FAIL when the item has no tree or the key does not read (reported by the reader).
    static HRESULT CanHoldInCave(int32_t EquipID, bool& bCanHold);

    // Whether the item can be played: the "Enabled" value of the resource group of kind
    // "EquipEnabled" whose name has the same hash as the item's name (QelScript::HashName, any
    // case). False without such a group, and false after reporting "XSUCCEEDED(Result)" for a
    // group whose "Enabled" does not read.
    static bool IsEquipEnabled(const char* pszName);
};

// The equipment id of a name, letters of either case alike; kEquip_Max (71) for a name that is no
// equipment. The name index is built at the first call and kept.
int32_t EquipIdFromName(const char* pszName);

// The gadget kind of a kind name ("kGadget_Toss", any case); kGadget_Max (49) for none.
int32_t GadgetIdFromName(const char* pszName);

// Category bits of an item: bit 0 weapon, bit 1 utility. An id out of range is reported by the
// equipment table and has neither.
bool IsWeapon(int32_t EquipID);
bool IsUtility(int32_t EquipID);

// Whether no payload of the item can be launched now: never for an item without a payload kind or
// whose pool recycles; otherwise when its pool is empty or wholly in play. False while there is no
// payload manager. The girder is exhausted when none of the girder manager's 16 is free (false
// without that manager).
bool IsEquipExhausted(int32_t EquipID);

#pragma once
// The tuning trees of the payloads dropped without a gadget: crates, barrels and the explosion
// tool. Each is "scripts:/scripts/equip/<Name>.txt" merged over the shared defaults
// ("scripts:/scripts/equip/defaults.txt"); it stands in for the gadget's equipment tree in a
// launch record, and its "Payload" children carry the payload tuning.
//
// The data are loaded by reference: the first Load reads them, later ones only count, and the last
// Release lets them go. Loading files each tree with the tweak cache, so that a payload restored
// from a state block finds its tree again by its key. The files may be changed by players: a file
// that is missing or does not read is reported once and its entry stays null, which every user
// takes as "no such payload".

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <cstdint>

// Standalone payload identifiers, in file order.
enum kSP : int32_t
{
    kSP_HealthCrate,
    kSP_WeaponCrate,
    kSP_UtilityCrate,
    kSP_CoinCrate,
    kSP_VitalCrate,
    kSP_Barrel,
    kSP_ExplosionTool,
    kSP_Max
};

class PayloadData
{
public:
    static void Load();
    // Not below 0; at 0 every tree leaves the tweak cache and is released.
    static void Release();
    static uint32_t GetLoadCount();

    // The tree of an identifier; null for an entry that did not load, and null after reporting
    // "(0 <= PayloadID) && (PayloadID < kSP_Max)" for an identifier out of range.
    static QelPtr<const QelScript::Datum> Get(int32_t PayloadID);
    // A new tree whose children are the identifier's "Payload" children, in order (shared, not
    // copied); null as Get.
    static QelPtr<QelScript::Datum> GetPayloadList(int32_t PayloadID);
};

// Merges a defaults tree into a loaded tree: each child of the defaults is merged into every child
// of the target with its name (without regard to case), or appended to the target when it has
// none. Appended children are the defaults' own nodes, shared with every other tree merged over
// the same defaults: merged trees are read-only.
void MergeDefaults(QelScript::Datum* pTarget, QelScript::Datum* pDefaults);

// The identifier of a standalone payload name (any case); kSP_Max when it names none.
int32_t StandalonePayloadIdFromName(const char* pszName);

/*
 * Builds script paths from item names and loads their trees. An item's tree is named first and
 * then merged over the defaults; a failed load is reported and gives null.
 */
#include "Grubs/Payloads/EquipFiles.h"

#include "Grubs/Payloads/PayloadData.h"

#include "XBase/QelAssert.h"

#include <string>

using QelScript::Datum;

namespace {

constexpr const char* kEquipFolder = "scripts:/scripts/equip/";

}  // namespace

QelPtr<Datum> LoadEquipDefaults()
{
    // The temporary string lives until the full expression ends, so the pointer stays valid
    // throughout Load.
    QelPtr<Datum> pDefaults = Datum::Load((std::string(kEquipFolder) + "defaults.txt").c_str());
    if (!pDefaults) QelAssertFailed(__FILE__, __LINE__, "pDefaults != 0");
    return pDefaults;
}

QelPtr<Datum> LoadEquipTree(const char* pszName, Datum* pDefaults, const char* pszMissing)
{
    QelPtr<Datum> pTree = Datum::Load((std::string(kEquipFolder) + pszName + ".txt").c_str());
    if (!pTree) {
        QelAssertFailed(__FILE__, __LINE__, pszMissing);
        return nullptr;
    }
    pTree->SetName(pszName);
    MergeDefaults(pTree, pDefaults);
    return pTree;
}

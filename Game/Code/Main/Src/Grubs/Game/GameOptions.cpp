/*
 * Holds the option tree and gives typed access to it by path. Setters turn their values into text
 * and pass through Write, which makes the tree if needed and raises the generation; readers parse
 * that text again at each call. Two kinds of value are kept outside the tree: the flame and grave
 * numbers, refreshed only by Load, and the Camera and Interest sub-trees, found again once the
 * generation has changed. A switch that must survive Load therefore needs a name that the file
 * lacks at top level.
 */
#include "Grubs/Game/GameOptions.h"

#include "Grubs/Flow/Interest.h"

#include "QelScript/Token.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

using QelScript::Datum;

void GameOptions::Create()
{
    // The new pool reference is taken before the old tree's is given back, so the count does not
    // reach zero in between while the new root is in use.
    Datum::AddPoolRef();
    QelPtr<Datum> pOld = s_pTree;
    s_pTree = Datum::AllocNode();
    s_pCamera = nullptr;
    s_pInterest = nullptr;
    ++s_uGeneration;
    if (pOld) {
        // The old nodes are let go before their pool reference; Release keeps the same order.
        pOld = nullptr;
        Datum::ReleasePoolRef();
    }
}

void GameOptions::Release()
{
    // Each tree owns one pool reference, so a second Release must not give back another.
    if (!s_pTree) return;
    s_pCamera = nullptr;
    s_pInterest = nullptr;
    s_pTree = nullptr;
    ++s_uGeneration;
    Datum::ReleasePoolRef();
}

Datum* GameOptions::GetTree()
{
    return s_pTree;
}

void GameOptions::Load()
{
    QelPtr<Datum> Options = Datum::Load(kFileName);
    QELASSERT(Options != 0);
    if (Options) MergeTopLevelEntries(Options);
    // Runs even when the file is missing, so values that switches wrote into the tree still reach
    // the copied fields.
    ReadCopiedValues();
}

void GameOptions::MergeTopLevelEntries(const Datum* pLoaded)
{
    if (!s_pTree) Create();
    for (uint32_t i = 0; i < pLoaded->GetCount(); ++i) {
        Datum* pEntry = const_cast<Datum*>(pLoaded->GetAt(i));
        // Whole entries are replaced, not merged child by child: if the tree has Camera with ten
        // children and the file's Camera has two, two remain. The replacement goes to the end of
        // the root's list.
        if (const Datum* pOld = s_pTree->FindNext(pEntry->GetName().CStr())) s_pTree->RemoveChild(pOld);
        s_pTree->AppendChild(pEntry);
    }
    // Entries were replaced: cached sub-trees must be found again.
    ++s_uGeneration;
}

namespace {

// Reads into a local copy, so a failed conversion reports through the assert and leaves value as
// it was.
template <class T>
void ReadGameOption(const Datum* pTree, const char* pszName, T& value)
{
    T read = value;
    const HRESULT Result = QelScript::ToNumber(pszName, pTree, read);
    QELASSERT(XSUCCEEDED(Result));
    if (XSUCCEEDED(Result)) value = read;
}

}  // namespace

void GameOptions::ReadCopiedValues()
{
    const Datum* pTree = s_pTree;
    ReadGameOption(pTree, "FlameInitialSpeed", s_FlameInitialSpeed);
    ReadGameOption(pTree, "FlameObjectDamage", s_FlameObjectDamage);
    ReadGameOption(pTree, "FlameObjectPush", s_FlameObjectPush);
    ReadGameOption(pTree, "FlameLandBurnTime", s_FlameLandBurnTime);
    ReadGameOption(pTree, "FlameLandBurnSpeed", s_FlameLandBurnSpeed);
    ReadGameOption(pTree, "FlameMass", s_FlameMass);
    // The field holds the complement, so it is turned back before the read and again after it. A
    // file value of 0.25 is stored as 0.75; if the read fails, a stored 0.75 goes out as 0.25 and
    // comes back as 0.75.
    float fAirResistance = 1.0f - s_FlameAirResistance;
    ReadGameOption(pTree, "FlameAirResistance", fAirResistance);
    s_FlameAirResistance = 1.0f - fAirResistance;
    ReadGameOption(pTree, "FlameCollisionRadius", s_FlameCollisionRadius);
    ReadGameOption(pTree, "FlameDamageRadius", s_FlameDamageRadius);
    ReadGameOption(pTree, "FlameEmberGravityFactor", s_FlameEmberGravityFactor);
    ReadGameOption(pTree, "FlameEmberWindFactor", s_FlameEmberWindFactor);
    ReadGameOption(pTree, "FlameInitialEnergy", s_FlameInitialEnergy);
    ReadGameOption(pTree, "FlameFriction", s_FlameFriction);
    ReadGameOption(pTree, "GraveMass", s_GraveMass);
    ReadGameOption(pTree, "GraveRestitution", s_GraveRestitution);
}

// This and the three similar getters below read the tree at each call, so a later write shows at
// once, unlike the values copied by Load.
uint32_t GameOptions::GetNumFireFromBarrels()
{
    uint32_t uValue = 0;
    ReadGameOption(s_pTree, "NumFireFromBarrels", uValue);
    return uValue;
}

int32_t GameOptions::GetDudMineChance()
{
    int32_t nValue = 0;
    ReadGameOption(s_pTree, "DudMineChance", nValue);
    return nValue;
}

int32_t GameOptions::GetScienceHealthCrateBuff()
{
    int32_t nValue = 0;
    ReadGameOption(s_pTree, "ScienceHealthCrateBuff", nValue);
    return nValue;
}

uint32_t GameOptions::GetLifeFireFromBarrels()
{
    uint32_t uValue = 0;
    ReadGameOption(s_pTree, "LifeFireFromBarrels", uValue);
    return uValue;
}

HRESULT GameOptions::FindOption(const char* pszPath, const Datum*& pOut)
{
    // On failure pOut is set to null, so an earlier pointer in it does not survive.
    pOut = s_pTree ? s_pTree->FindPath(pszPath) : nullptr;
    return pOut ? S_OK : E_FAIL;
}

HRESULT GameOptions::GetText(const char* pszPath, XString& out)
{
    return QelScript::ToString(pszPath, s_pTree, out);
}

HRESULT GameOptions::GetFloat(const char* pszPath, float& out)
{
    return QelScript::ToNumber(pszPath, s_pTree, out);
}

HRESULT GameOptions::GetInt32(const char* pszPath, int32_t& out)
{
    return QelScript::ToNumber(pszPath, s_pTree, out);
}

HRESULT GameOptions::GetUnsigned(const char* pszPath, uint32_t& out)
{
    return QelScript::ToNumber(pszPath, s_pTree, out);
}

HRESULT GameOptions::GetBool(const char* pszPath, bool& out)
{
    return QelScript::ToBool(pszPath, s_pTree, out);
}

void GameOptions::Write(const char* pszName, const char* pszValue)
{
    if (!s_pTree) Create();
    if (Datum* pEntry = s_pTree->MakePath(pszName)) pEntry->SetValue(pszValue);
    // Raised even for a plain value change, since MakePath may have added entries; the cost is one
    // new search per cached sub-tree.
    ++s_uGeneration;
}

void GameOptions::SetFloat(const char* pszName, float fValue)
{
    XString text;
    // "%f" keeps six decimals: 1.5 is stored as "1.500000", and 0.0000001 as "0.000000", which
    // reads back as 0.
    text.Format("%f", static_cast<double>(fValue));
    Write(pszName, text.CStr());
}

void GameOptions::SetInt(const char* pszName, int32_t nValue)
{
    XString text;
    text.Format("%d", nValue);
    Write(pszName, text.CStr());
}

void GameOptions::SetUnsigned(const char* pszName, uint32_t uValue)
{
    XString text;
    text.Format("%u", uValue);
    Write(pszName, text.CStr());
}

void GameOptions::SetTrue(const char* pszName)
{
    Write(pszName, "true");
}

void GameOptions::SetText(const char* pszName, const char* pszValue)
{
    Write(pszName, pszValue);
}

void GameOptions::DisableMovies()
{
    XString text;
    text.Format("%u", 0u);
    Write("ShowMovies", text.CStr());
}

// A null result is cached too, so a missing sub-tree is not searched for again until the next
// write. The cached generations start at 0xFFFFFFFF while the tree's starts at 0, which forces the
// first search.
const Datum* GameOptions::FindCached(const char* pszName, QelPtr<const Datum>& cache, uint32_t& uCachedGeneration)
{
    if (uCachedGeneration != s_uGeneration) {
        cache = s_pTree ? s_pTree->FindNext(pszName) : nullptr;
        uCachedGeneration = s_uGeneration;
    }
    return cache;
}

const Datum* GameOptions::GetCameraTweak(const char* pszKind, const char* pszSub, const char* pszValue,
                                         const char* pszVariant)
{
    const Datum* pBase = FindCached("Camera", s_pCamera, s_uCameraGeneration);
    if (!pBase) return nullptr;
    const Datum* pNode = pszKind ? pBase->FindNext(pszKind) : pBase;
    if (!pNode) return nullptr;
    const Datum* pParent = pBase;
    // A sub that is not found is ignored, and the search goes on from the kind.
    if (pszSub) {
        if (const Datum* pSub = pNode->FindNext(pszSub)) {
            pParent = pNode;
            pNode = pSub;
        }
    }
    if (pszValue) {
        const Datum* pFound = pNode->FindNext(pszValue);
        // With the sub found, pParent is the kind: for kind A, sub B and value C the order is
        // A.B.C, then A.C, then A itself.
        if (!pFound) pFound = pParent->FindNext(pszValue);
        pNode = pFound ? pFound : pParent;
    }
    if (pszVariant) {
        // A missing variant is no failure; the entry found so far is the answer.
        if (const Datum* pVariant = pNode->FindNext(pszVariant)) return pVariant;
    }
    return pNode;
}

HRESULT GameOptions::GetCameraBool(bool& out, const char* pszKind, const char* pszSub, const char* pszValue,
                                   const char* pszVariant)
{
    const Datum* pEntry = GetCameraTweak(pszKind, pszSub, pszValue, pszVariant);
    // E_FAIL may also come from the conversion, so a failure alone does not prove that the entry
    // is missing.
    return pEntry ? QelScript::Token::ToBool(pEntry->GetValue().CStr(), out) : E_FAIL;
}

HRESULT GameOptions::GetCameraUnsigned(uint32_t& out, const char* pszKind, const char* pszSub,
                                       const char* pszValue, const char* pszVariant)
{
    const Datum* pEntry = GetCameraTweak(pszKind, pszSub, pszValue, pszVariant);
    return pEntry ? QelScript::Token::ToNumber(pEntry->GetValue().CStr(), out) : E_FAIL;
}

HRESULT GameOptions::GetCameraFloat(float& out, const char* pszKind, const char* pszSub, const char* pszValue,
                                    const char* pszVariant)
{
    const Datum* pEntry = GetCameraTweak(pszKind, pszSub, pszValue, pszVariant);
    return pEntry ? QelScript::Token::ToNumber(pEntry->GetValue().CStr(), out) : E_FAIL;
}

const Datum* GameOptions::GetInterestTree(const char* pszName)
{
    const Datum* pInterest = FindCached("Interest", s_pInterest, s_uInterestGeneration);
    if (!pInterest || !pszName) return pInterest;
    return pInterest->FindNext(pszName);
}

uint32_t GetInterestTweak(const char* pszName)
{
    const Datum* pEntry = GameOptions::GetInterestTree(pszName);
    // The entry's text is itself an interest name, which is then turned into its number.
    return pEntry ? InterestIdFromName(pEntry->GetValue().CStr()) : kInterestMax;
}

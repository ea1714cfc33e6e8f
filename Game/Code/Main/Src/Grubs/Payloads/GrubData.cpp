#include "Grubs/Payloads/GrubData.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <type_traits>

using QelScript::Datum;

namespace {

QelPtr<Datum>& GrubTree()
{
    static QelPtr<Datum> s_pData;
    return s_pData;
}

// Reads one key of the tree with the reader; every failure is reported.
template <class T>
HRESULT ReadGrubValue(const char* pszKey, T& out)
{
    const Datum* pData = GrubTree();
    if (!pData) {
        QelAssertFailed(__FILE__, __LINE__, "g_Data != 0");
        return E_FAIL;
    }
    HRESULT Result = E_FAIL;
    if constexpr (std::is_same_v<T, XVector2f> || std::is_same_v<T, XVector3f>) {
        Result = QelScript::ToVector(pszKey, pData, out);
    } else {
        Result = QelScript::ToNumber(pszKey, pData, out);
    }
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

}  // namespace

void GrubData::Load()
{
    Datum::AddPoolRef();
    QelPtr<Datum> pData = Datum::Load("scripts:/Scripts/Grub.txt");
    if (!pData) QelAssertFailed(__FILE__, __LINE__, "g_Data != 0");
    // One pool reference while a tree is held: the one taken for the old tree (when there was
    // one) and the one taken here become one, or none without a new tree.
    uint32_t uSurplus = GrubTree() ? 1 : 0;
    if (!pData) ++uSurplus;
    GrubTree() = pData;
    for (; uSurplus > 0; --uSurplus) Datum::ReleasePoolRef();
}

void GrubData::Release()
{
    if (!GrubTree()) return;
    GrubTree() = nullptr;
    Datum::ReleasePoolRef();
}

const Datum* GrubData::GetTree()
{
    return GrubTree();
}

HRESULT GrubData::GetNumber(const char* pszKey, float& fOut)
{
    return ReadGrubValue(pszKey, fOut);
}

HRESULT GrubData::GetInteger(const char* pszKey, int32_t& nOut)
{
    return ReadGrubValue(pszKey, nOut);
}

HRESULT GrubData::GetVector2(const char* pszKey, XVector2f& vOut)
{
    return ReadGrubValue(pszKey, vOut);
}

HRESULT GrubData::GetVector3(const char* pszKey, XVector3f& vOut)
{
    return ReadGrubValue(pszKey, vOut);
}

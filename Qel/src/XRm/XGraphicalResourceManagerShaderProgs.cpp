// The graphical resource manager's shader program library: loading and merging library files,
// lookups by name and index, skinned variants made on demand, and live replacement.
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTexFont.h"
#include "XS/XResourceRequestHandler.h"
#include "XS/XSClassSetup.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cstring>
#include <string_view>

namespace {

// The marker of a skinned variant's name, which ends in two digits: the bone count.
constexpr std::string_view kSkinnedMarker = ".Skinned.";

bool IsShaderProgDrivePath(const char* pszPath)
{
    const char* pszColon = std::strchr(pszPath, ':');
    if (!pszColon || pszColon == pszPath) return false;
    for (const char* p = pszPath; p != pszColon; ++p)
        if (*p == '/' || *p == '\\') return false;
    return true;
}

// The bone count a skinned variant's name asks for: its last two characters, both digits, 1 to
// 99; 0 for any other ending.
uint16_t SkinnedBoneCount(std::string_view name)
{
    if (name.size() < 2) return 0;
    const char cTens = name[name.size() - 2];
    const char cOnes = name[name.size() - 1];
    if (cTens < '0' || cTens > '9' || cOnes < '0' || cOnes > '9') return 0;
    return static_cast<uint16_t>((cTens - '0') * 10 + (cOnes - '0'));
}

bool EntryNamed(XShaderProgLibraryReference* pEntry, std::string_view name)
{
    const XString& entryName = pEntry->GetName();
    return std::string_view(entryName.CStr(), entryName.GetLength()) == name;
}

// A new object of the object's own class holding a copy of its fields, held.
template <class T>
QelPtr<T> CloneShaderProgObject(T* pObject)
{
    QelPtr<XContainer> pCopy(pObject->Clone());
    return static_cast<T*>(static_cast<XContainer*>(pCopy));
}

// Every live programmable-shader instance and shape forgets the parameter handles its programs
// gave it: the programs are about to change.
void ForgetShaderProgBindings()
{
    const auto resetInstance = [](XPsShaderInstance* pInstance) { XPsShaderInstance::ResetUniformHandles(pInstance); };
    XS::ForEachLive<XPsShaderInstance>(resetInstance);
    XS::ForEachLive<XPsTexFont>(resetInstance);
    XS::ForEachLive<XPsMultiTexFontPage>(resetInstance);
    const auto invalidate = [](XPsShape* pShape) { pShape->InvalidateParameterHandles(); };
    XS::ForEachLive<XPsShape>(invalidate);
    XS::ForEachLive<XPsSkinShape>(invalidate);
    XS::ForEachLive<XPsMultiShape>(invalidate);
}

}  // namespace

HRESULT XGraphicalResourceManager::LoadShaderProgLibrary(const char* pszPath, IXStream* pStream)
{
    // Program text is code: a library comes only from the game's own drives.
    if (!pStream) {
        if (!pszPath || !IsShaderProgDrivePath(pszPath)) {
            QelAssertFailed(__FILE__, __LINE__, "pszPath on a drive && \"a shader program library comes from a drive\"");
            return E_INVALIDARG;
        }
        const HRESULT hrName = XResourceRequestHandler::CheckName(pszPath);
        if (XFAILED(hrName)) return hrName;
    }

    IXSerializable* pRead = nullptr;
    const HRESULT hRes = ReadObjectFile(pszPath, pStream, &pRead);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    if (XFAILED(hRes)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        return hRes;
    }
    if (!pRoot) return E_FAIL;
    auto* pFolder = QelDynamicCast<XShaderProgLibraryFolder>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));
    if (!pFolder) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return E_FAIL;
    }

    if (!m_pShaderProgLibrary) {
        m_pShaderProgLibrary = pFolder;
        return hRes;
    }
    for (uint32_t i = 0; i < pFolder->GetEntryCount(); ++i) {
        XShaderProgLibraryReference* pEntry = pFolder->GetEntry(i);
        if (pEntry && !FindShaderProgEntry(pEntry->GetName().CStr())) m_pShaderProgLibrary->AppendEntry(pEntry);
    }
    return hRes;
}

XShaderProgLibraryReference* XGraphicalResourceManager::FindShaderProgEntry(const char* pszName) const
{
    if (!m_pShaderProgLibrary) return nullptr;
    const std::string_view name(pszName);
    for (uint32_t i = 0; i < m_pShaderProgLibrary->GetEntryCount(); ++i) {
        XShaderProgLibraryReference* pEntry = m_pShaderProgLibrary->GetEntry(i);
        if (pEntry && EntryNamed(pEntry, name)) return pEntry;
    }
    return nullptr;
}

XPsProg* XGraphicalResourceManager::GetShaderProg(const char* pszName)
{
    if (!pszName) {
        QelAssertFailed(__FILE__, __LINE__, "pszSearchIn && pszSearchFor && \"QelStrstr does not handle NULL strings\"");
        return nullptr;
    }
    if (!m_pShaderProgLibrary) return nullptr;
    if (XShaderProgLibraryReference* pEntry = FindShaderProgEntry(pszName)) return pEntry->GetProg();
    if (std::string_view(pszName).find(kSkinnedMarker) == std::string_view::npos) return nullptr;
    return MakeSkinnedShaderProg(pszName);
}

XPsProg* XGraphicalResourceManager::MakeSkinnedShaderProg(const char* pszName)
{
    // A variant is a skinned program for 1 to 99 bones: any other ending, or a template of
    // another kind, makes nothing (its bone count would be nonsense, or written into a program
    // that has none).
    const std::string_view name(pszName);
    const uint16_t uBones = SkinnedBoneCount(name);
    if (uBones == 0) return nullptr;
    const std::string_view prefix = name.substr(0, name.size() - 2);

    XShaderProgLibraryReference* pTemplate = nullptr;
    for (uint32_t i = 0; i < m_pShaderProgLibrary->GetEntryCount() && !pTemplate; ++i) {
        XShaderProgLibraryReference* pEntry = m_pShaderProgLibrary->GetEntry(i);
        const XString* pEntryName = pEntry ? &pEntry->GetName() : nullptr;
        if (pEntryName && std::string_view(pEntryName->CStr(), pEntryName->GetLength()).starts_with(prefix))
            pTemplate = pEntry;
    }
    auto* pTemplateProg = pTemplate ? QelDynamicCast<XPsSkinnedVertProg>(pTemplate->GetProg()) : nullptr;
    if (!pTemplateProg) return nullptr;

    QelPtr<XShaderProgLibraryReference> pEntry = CloneShaderProgObject(pTemplate);
    QelPtr<XPsSkinnedVertProg> pProgram = CloneShaderProgObject(pTemplateProg);
    if (!pEntry || !pProgram) return nullptr;
    // The copy has compiled nothing of its own yet.
    pProgram->SetApiHandle(0);
    pProgram->SetCompiled(false);
    pProgram->SetBoneCount(uBones);
    pProgram->SetChanged();
    pEntry->SetName(pszName);
    pEntry->SetProg(pProgram);
    m_pShaderProgLibrary->AppendEntry(pEntry);
    return pProgram;
}

XPsProg* XGraphicalResourceManager::GetShaderProgByIndex(uint32_t uProgIndex)
{
    if (!m_pShaderProgLibrary) return nullptr;
    const uint32_t uNumShaderProgs = m_pShaderProgLibrary->GetEntryCount();
    if (uProgIndex >= uNumShaderProgs) {
        QelAssertFailed(__FILE__, __LINE__, "uProgIndex < uNumShaderProgs");
        return nullptr;
    }
    XShaderProgLibraryReference* pEntry = m_pShaderProgLibrary->GetEntry(uProgIndex);
    return pEntry ? pEntry->GetProg() : nullptr;
}

uint32_t XGraphicalResourceManager::GetNumShaderProgs() const
{
    return m_pShaderProgLibrary ? m_pShaderProgLibrary->GetEntryCount() : 0;
}

HRESULT XGraphicalResourceManager::AddShaderProg(const char* pszName, XPsProg* pProgram)
{
    if (!c_bLiveReloadAllowed) {
        QelAssertFailed(__FILE__, __LINE__, "c_bLiveReloadAllowed && \"library programs are replaced by live reload only\"");
        return E_FAIL;
    }
    if (!pszName || !pProgram) {
        QelAssertFailed(__FILE__, __LINE__, "pszName && pProgram");
        return E_INVALIDARG;
    }
    if (!m_pShaderProgLibrary) {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XShaderProgLibraryFolder));
        m_pShaderProgLibrary = QelDynamicCast<XShaderProgLibraryFolder>(
            static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
        if (!m_pShaderProgLibrary) return E_FAIL;
    }

    // Every holder keeps its program object: only the text changes, and the program compiles
    // again at its next use.
    const std::string_view name(pszName);
    bool bReplaced = false;
    for (uint32_t i = 0; i < m_pShaderProgLibrary->GetEntryCount(); ++i) {
        XShaderProgLibraryReference* pEntry = m_pShaderProgLibrary->GetEntry(i);
        if (!pEntry || !EntryNamed(pEntry, name)) continue;
        pEntry->GetProg()->SetShaderProg(pProgram->GetShaderProg());
        bReplaced = true;
    }
    if (bReplaced) {
        ForgetShaderProgBindings();
        return S_OK;
    }

    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XShaderProgLibraryReference));
    QelPtr<XShaderProgLibraryReference> pEntry = QelDynamicCast<XShaderProgLibraryReference>(
        static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
    if (!pEntry) return E_FAIL;
    pEntry->SetName(pszName);
    pEntry->SetProg(pProgram);
    m_pShaderProgLibrary->AppendEntry(pEntry);
    return S_OK;
}

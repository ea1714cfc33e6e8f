#include "Content/ShaderLibraryContent.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XPsProg.h"
#include "XS/XShaderProgLibrary.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using QelScript::Datum;

constexpr std::string_view kShaderProgSkinnedMarker = ".Skinned.";

bool ReadShaderFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A file inside the listing's folder: relative, without "." or ".." parts, a shader text.
bool IsListedShaderFile(const std::string& file)
{
    const std::filesystem::path path(file);
    if (file.empty() || path.is_absolute() || path.extension() != ".glsl") return false;
    for (const std::filesystem::path& part : path)
        if (part == ".." || part == "." || part.empty()) return false;
    return file.find('\\') == std::string::npos;
}

// Holds the tree pool while a listing is read.
class ShaderListingPool
{
public:
    ShaderListingPool() { Datum::AddPoolRef(); }
    ~ShaderListingPool() { Datum::ReleasePoolRef(); }
    ShaderListingPool(const ShaderListingPool&) = delete;
    ShaderListingPool& operator=(const ShaderListingPool&) = delete;
};

template <class T>
QelPtr<T> NewShaderContentObject(QelClass* pClass)
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*pClass->GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

void ReportShaderProgLibrary(const char* pszWhat, const std::string& name)
{
    QelScript::ReportFailure("ContentCheck::ShaderProgLibrary : *** FAILURE ***\n\t...'%s' %s\n", name.c_str(), pszWhat);
}

}  // namespace

QelClass* ShaderProgClassOf(std::string_view name, uint16_t* puBones)
{
    *puBones = 0;
    const size_t nMarker = name.rfind(kShaderProgSkinnedMarker);
    if (nMarker != std::string_view::npos && nMarker + kShaderProgSkinnedMarker.size() + 2 == name.size()) {
        const char cTens = name[name.size() - 2];
        const char cOnes = name[name.size() - 1];
        const bool bDigits = cTens >= '0' && cTens <= '9' && cOnes >= '0' && cOnes <= '9';
        *puBones = bDigits ? static_cast<uint16_t>((cTens - '0') * 10 + (cOnes - '0')) : 0;
        return *puBones ? &XPsSkinnedVertProg::c_class : nullptr;
    }
    if (name.ends_with(".Vert")) return &XPsVertProg::c_class;
    if (name.ends_with(".Frag")) return &XPsFragProg::c_class;
    return nullptr;
}

bool ReadShaderProgListing(const std::string& source, std::vector<ShaderProgListingEntry>& entries, std::string& error)
{
    std::string text;
    if (!ReadShaderFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    const ShaderListingPool pool;
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    const QelPtr<Datum> pTree = Datum::Load(pStream, source.c_str());
    if (!pTree) {
        error = source + ": cannot be read as a configuration tree";
        return false;
    }
    std::set<std::string> names;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        const std::string where = source + "(" + std::to_string(pEntry->GetLine()) + "): ";
        XString name, file;
        if (std::strcmp(pEntry->GetName().CStr(), "Program") != 0 || !pEntry->FindNext("Name") ||
            !pEntry->FindNext("File") || XFAILED(QelScript::ToString("Name", pEntry, name)) ||
            XFAILED(QelScript::ToString("File", pEntry, file))) {
            error = where + "each entry is a Program with a Name and a File";
            return false;
        }
        uint16_t uBones = 0;
        if (!ShaderProgClassOf(name.CStr(), &uBones)) {
            error = where + name.CStr() + " ends in none of .Vert, .Frag and .Skinned.01 to .Skinned.99";
            return false;
        }
        if (!names.insert(name.CStr()).second) {
            error = where + name.CStr() + " is listed twice";
            return false;
        }
        if (!IsListedShaderFile(file.CStr())) {
            error = where + file.CStr() + " is no .glsl file inside the listing's folder";
            return false;
        }
        entries.push_back({name.CStr(), file.CStr()});
    }
    return true;
}

std::string ShaderProgSourceFileName(const std::string& source, const ShaderProgListingEntry& entry)
{
    const std::filesystem::path folder = std::filesystem::path(source).parent_path();
    return "content/" + folder.filename().generic_string() + "/" + entry.file;
}

bool ProduceShaderProgLibrary(const std::string& source, const std::string& folder, std::string& error,
                              std::vector<std::string>& inputs)
{
    std::vector<ShaderProgListingEntry> entries;
    if (!ReadShaderProgListing(source, entries, error)) return false;
    QelPtr<XShaderProgLibraryFolder> pLibrary =
        NewShaderContentObject<XShaderProgLibraryFolder>(&XShaderProgLibraryFolder::c_class);
    for (const ShaderProgListingEntry& entry : entries) {
        const std::filesystem::path path = std::filesystem::path(source).parent_path() / entry.file;
        inputs.push_back(path.string());
        std::string text;
        if (!ReadShaderFile(path, text)) {
            error = source + ": " + entry.file + " cannot be read";
            return false;
        }
        uint16_t uBones = 0;
        QelPtr<XPsProg> pProgram = NewShaderContentObject<XPsProg>(ShaderProgClassOf(entry.name, &uBones));
        QelPtr<XShaderProgLibraryReference> pEntry =
            NewShaderContentObject<XShaderProgLibraryReference>(&XShaderProgLibraryReference::c_class);
        if (!pProgram || !pEntry) {
            error = source + ": the program classes are not registered";
            return false;
        }
        pProgram->SetShaderProg(XString(text.data(), static_cast<uint32_t>(text.size())));
        pProgram->SetSrcFileName(ShaderProgSourceFileName(source, entry).c_str());
        if (uBones) static_cast<XPsSkinnedVertProg*>(static_cast<XPsProg*>(pProgram))->SetBoneCount(uBones);
        pEntry->SetName(entry.name.c_str());
        pEntry->SetProg(pProgram);
        pLibrary->AppendEntry(pEntry);
    }

    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary))) {
        error = source + ": the library cannot be written";
        return false;
    }
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    std::ofstream out(std::filesystem::path(folder) / "ShaderProgLibrary.qel", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    if (out) return true;
    error = "ShaderProgLibrary.qel: cannot be written";
    return false;
}

void CheckShaderProgLibrary(const char* pszName, const char* pszSource)
{
    std::vector<ShaderProgListingEntry> entries;
    std::string error;
    if (!ReadShaderProgListing(pszSource, entries, error)) {
        ReportShaderProgLibrary(error.c_str(), pszSource);
        return;
    }
    const QelPtr<IXUnknown> pHeld(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager));
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadShaderProgLibrary(pszName);
    QELASSERT(XSUCCEEDED(hr));

    for (const ShaderProgListingEntry& entry : entries) {
        uint16_t uBones = 0;
        const QelClass* pClass = ShaderProgClassOf(entry.name, &uBones);
        XPsProg* pProgram = pManager->GetShaderProg(entry.name.c_str());
        if (!pProgram || pProgram->GetClass() != pClass) {
            ReportShaderProgLibrary("is not in the library as a program of its kind", entry.name);
            continue;
        }
        if (pProgram->GetSrcFileName().Compare(ShaderProgSourceFileName(pszSource, entry).c_str()) != 0)
            ReportShaderProgLibrary("does not name its text's file", entry.name);
        if (!uBones) continue;
        const std::string variant = entry.name.substr(0, entry.name.size() - 2) + "24";
        auto* pVariant = QelDynamicCast<XPsSkinnedVertProg>(pManager->GetShaderProg(variant.c_str()));
        if (!pVariant || pVariant->GetBoneCount() != 24 ||
            pVariant->GetShaderProg().Compare(pProgram->GetShaderProg().CStr()) != 0)
            ReportShaderProgLibrary("makes no skinned variant for 24 bones", entry.name);
    }
}

/*
 * Turns text listings of shaders into the engine's shader libraries, and checks the built
 * libraries against the same listings. A producer reads its listing into plain entries, loads the
 * program texts beside it, builds the library objects in memory and has XBundleWriter put them
 * into a memory stream, whose bytes become the output file. A checker reads the listing again
 * through the same reader, loads the built library and compares it entry by entry, so a rule on
 * what a listing may hold belongs in the readers. Producers stop at the first error and hand back
 * its text, while checkers go on to the next entry after a mismatch.
 */
#include "Content/ShaderLibraryContent.h"

#include "Content/ContentSourceFile.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XUniform.h"

#include "Grubs/Landscape/SmokeEffect.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Token.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/QelObjectFile.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

using QelScript::Datum;

// Both dots belong to the marker, so the two digits of the bone count follow it directly, as in
// "Root.Skinned.24".
constexpr std::string_view kShaderProgSkinnedMarker = ".Skinned.";

// Holds the tree pool while a listing is read.
class ShaderListingPool
{
public:
    ShaderListingPool() { Datum::AddPoolRef(); }
    ~ShaderListingPool() { Datum::ReleasePoolRef(); }
    // A copy would release the pool a second time for a single AddPoolRef, so the guard can be
    // neither copied nor assigned.
    ShaderListingPool(const ShaderListingPool&) = delete;
    ShaderListingPool& operator=(const ShaderListingPool&) = delete;
};

// Creates an object from its class's GUID and casts it down to T. The casts are unchecked, so T
// must be the class behind pClass or a base of it, as when XPsProg is asked for with a vertex
// program's class. pClass must not be null; a null object stays null through the casts.
template <class T>
QelPtr<T> NewShaderContentObject(QelClass* pClass)
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*pClass->GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

void ReportShaderProgLibrary(const char* pszWhat, const std::string& name)
{
    // The name is printed before pszWhat, so callers word pszWhat as the rest of a sentence, such
    // as "is not in the library". When the listing itself fails, its error text takes that place.
    QelScript::ReportFailure("ContentCheck::ShaderProgLibrary : *** FAILURE ***\n\t...'%s' %s\n", name.c_str(), pszWhat);
}

void ReportShaderInstanceLibrary(const char* pszWhat, const std::string& name)
{
    QelScript::ReportFailure("ContentCheck::ShaderInstanceLibrary : *** FAILURE ***\n\t...'%s' %s\n", name.c_str(),
                             pszWhat);
}

// A file inside the listing's folder: relative, without "." or ".." parts, a shader text.
bool IsListedShaderFile(const std::string& file)
{
    const std::filesystem::path path(file);
    // The extension test is case-sensitive, and an empty name is refused along with absolute
    // paths.
    if (file.empty() || path.is_absolute() || path.extension() != ".glsl") return false;
    // Whole path parts are compared, so "../a.glsl" is refused while "a..b.glsl" passes.
    for (const std::filesystem::path& part : path)
        if (part == ".." || part == "." || part.empty()) return false;
    // Where a backslash is an ordinary character, "..\a.glsl" would be one part and pass the loop
    // above. Refusing the backslash outright gives the same answer on every platform.
    return file.find('\\') == std::string::npos;
}

// The repository path of a listed file: "content/<drive folder>/<file>".
std::string ShaderTextSourceFileName(const std::string& source, const std::string& file)
{
    // Only the last folder of the listing's path is kept, so the result does not depend on where
    // the repository lies. A listing in ".../bundles" and the file
    // "ShaderProgLibrary/Root.Movie.Vert.glsl" give
    // "content/bundles/ShaderProgLibrary/Root.Movie.Vert.glsl".
    const std::filesystem::path folder = std::filesystem::path(source).parent_path();
    return "content/" + folder.filename().generic_string() + "/" + file;
}

// The library its writer puts into a memory stream, written as the folder's file of that name.
template <class Write>
bool WriteShaderLibraryOutput(const std::string& source, const std::string& folder, const std::string& name,
                              std::string& error, Write write)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(write(static_cast<IXStream*>(pStream)))) {
        error = source + ": the library cannot be written";
        return false;
    }
    XStreamMapping mapping{};
    XStreamStats stats{};
    // Mapping and size are taken only after the writer has finished. The string is built with an
    // explicit length, so zero bytes inside the library do not cut it short, and it holds its own
    // copy of the stream's bytes.
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return WriteContentOutput(folder, name, std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize), error);
}

// The listing as a configuration tree (the pool must be held); null with the reason in error.
QelPtr<Datum> LoadShaderListing(const std::string& source, std::string& error)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return nullptr;
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<Datum> pTree = Datum::Load(pStream, source.c_str());
    if (!pTree) error = source + ": cannot be read as a configuration tree";
    return pTree;
}

// Empty parts are kept: "Root||A" gives "Root", "" and "A", which lets the listing's reader refuse
// such a path. The result has at least one part even for an empty path, so its first and last
// elements can be used without a test.
std::vector<std::string> SplitShaderPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar = path.find('|'); bar != std::string::npos; bar = path.find('|', start)) {
        parts.push_back(path.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

// The listing's uniform: a name and the four values of its Value block.
bool ReadShaderInstanceUniform(const Datum* pUniform, ShaderInstanceUniform& uniform)
{
    XString name;
    const Datum* pValue = pUniform->FindNext("Value");
    // The presence of Name is tested before its conversion, and a missing Value block ends the
    // read before the axes are looked up in it.
    if (!pUniform->FindNext("Name") || XFAILED(QelScript::ToString("Name", pUniform, name)) || !pValue) return false;
    uniform.name = name.CStr();
    static const char* const kAxes[] = {"x", "y", "z", "w"};
    // The axes are found by name, so their order in the block does not matter: x goes to value[0]
    // and w to value[3]. A missing or non-numeric axis fails the whole uniform instead of
    // defaulting to zero, and the values read so far stay in it.
    for (uint32_t i = 0; i < 4; ++i) {
        const Datum* pAxis = pValue->FindNext(kAxes[i]);
        if (!pAxis || XFAILED(QelScript::Token::ToNumber(pAxis->GetValue().CStr(), uniform.value[i]))) return false;
    }
    return true;
}

// Finds the direct child folder of that name or appends a new one, so entries with a common prefix
// share their folders: "Root|SmokeFluid|A" and "Root|SmokeFluid|B" end up in one SmokeFluid. The
// comparison is on the folder's own name, not its path.
QelPtr<XShaderLibraryFolder> ShaderLibraryFolderOf(XShaderLibraryFolder* pParent, const std::string& name)
{
    for (uint32_t i = 0; i < pParent->GetNodeCount(); ++i) {
        // Shader leaves are children too; the cast passes over them, so a leaf is not taken for a
        // folder.
        auto* pFolder = QelDynamicCast<XShaderLibraryFolder>(pParent->GetNode(i));
        if (pFolder && pFolder->GetName().Compare(name.c_str()) == 0) return pFolder;
    }
    QelPtr<XShaderLibraryFolder> pFolder =
        NewShaderContentObject<XShaderLibraryFolder>(&XShaderLibraryFolder::c_class);
    pFolder->SetName(name.c_str());
    pParent->AppendNode(pFolder);
    return pFolder;
}

}  // namespace

QelClass* ShaderProgClassOf(std::string_view name, uint16_t* puBones)
{
    *puBones = 0;
    const size_t nMarker = name.rfind(kShaderProgSkinnedMarker);
    // The position test ties the marker to the end of the name. In "Root.Skinned.24" the marker
    // starts at 4, and 4 + 9 + 2 is the length of 15. A marker elsewhere falls through to the
    // suffix tests, so "Root.Skinned.Cloth.Vert" is a plain vertex program.
    if (nMarker != std::string_view::npos && nMarker + kShaderProgSkinnedMarker.size() + 2 == name.size()) {
        const char cTens = name[name.size() - 2];
        const char cOnes = name[name.size() - 1];
        const bool bDigits = cTens >= '0' && cTens <= '9' && cOnes >= '0' && cOnes <= '9';
        *puBones = bDigits ? static_cast<uint16_t>((cTens - '0') * 10 + (cOnes - '0')) : 0;
        // Zero stands for both "00" and two characters that are not digits, and either makes the
        // name invalid. '2' and '4' give 2 * 10 + 4 = 24. Callers rely on a non-zero count meaning
        // the skinned class.
        return *puBones ? &XPsSkinnedVertProg::c_class : nullptr;
    }
    if (name.ends_with(".Vert")) return &XPsVertProg::c_class;
    if (name.ends_with(".Frag")) return &XPsFragProg::c_class;
    return nullptr;
}

bool ReadShaderProgListing(const std::string& source, std::vector<ShaderProgListingEntry>& entries, std::string& error)
{
    // The guard is declared before the tree so that it is destroyed after it, and the pool
    // outlives the tree's nodes. The entries take string copies and stay valid once both are gone.
    const ShaderListingPool pool;
    const QelPtr<Datum> pTree = LoadShaderListing(source, error);
    if (!pTree) return false;
    std::set<std::string> names;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        // Puts the listing's name and the entry's line number in front of each message about that
        // entry.
        const std::string where = source + "(" + std::to_string(pEntry->GetLine()) + "): ";
        XString name, file;
        if (std::strcmp(pEntry->GetName().CStr(), "Program") != 0 || !pEntry->FindNext("Name") ||
            !pEntry->FindNext("File") || XFAILED(QelScript::ToString("Name", pEntry, name)) ||
            XFAILED(QelScript::ToString("File", pEntry, file))) {
            error = where + "each entry is a Program with a Name and a File";
            return false;
        }
        uint16_t uBones = 0;
        // Only the validity of the name matters here and the bone count is dropped. The producer
        // and the checker use the class without a null test because names of no kind are stopped
        // at this point.
        if (!ShaderProgClassOf(name.CStr(), &uBones)) {
            error = where + name.CStr() + " ends in none of .Vert, .Frag and .Skinned.01 to .Skinned.99";
            return false;
        }
        // Programs are looked up by name, so a name may occur once; two names may still share one
        // file.
        if (!names.insert(name.CStr()).second) {
            error = where + name.CStr() + " is listed twice";
            return false;
        }
        if (!IsListedShaderFile(file.CStr())) {
            error = where + file.CStr() + " is no .glsl file inside the listing's folder";
            return false;
        }
        // Entries are appended as they pass, so after a failure the vector holds those before the
        // bad one and the caller must not use it.
        entries.push_back({name.CStr(), file.CStr()});
    }
    return true;
}

std::string ShaderProgSourceFileName(const std::string& source, const ShaderProgListingEntry& entry)
{
    return ShaderTextSourceFileName(source, entry.file);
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
        // The path is recorded before the read, so a text that cannot be read is still among the
        // inputs. The listing itself is not added here.
        inputs.push_back(path.string());
        std::string text;
        if (!ReadContentFile(path, text)) {
            error = source + ": " + entry.file + " cannot be read";
            return false;
        }
        uint16_t uBones = 0;
        // The static type is the common base of the three program kinds; the object's real class
        // comes from the name.
        QelPtr<XPsProg> pProgram = NewShaderContentObject<XPsProg>(ShaderProgClassOf(entry.name, &uBones));
        QelPtr<XShaderProgLibraryReference> pEntry =
            NewShaderContentObject<XShaderProgLibraryReference>(&XShaderProgLibraryReference::c_class);
        if (!pProgram || !pEntry) {
            error = source + ": the program classes are not registered";
            return false;
        }
        pProgram->SetShaderProg(XString(text.data(), static_cast<uint32_t>(text.size())));
        // The comparison is by content because entry.name is a std::string. For a listed name the
        // text is also written unchanged as "<name>.glsl", and a failed write ends the build with
        // the error that WriteContentOutput was given to fill.
        if (std::find(std::begin(kShaderProgFilePrograms), std::end(kShaderProgFilePrograms), entry.name) !=
                std::end(kShaderProgFilePrograms) &&
            !WriteContentOutput(folder, entry.name + ".glsl", text, error))
            return false;
        // The repository path is stored rather than the path just read, so the library does not
        // vary with the build folder. The checker computes the same string and compares it.
        pProgram->SetSrcFileName(ShaderProgSourceFileName(source, entry).c_str());
        // The unchecked cast holds because ShaderProgClassOf gives a bone count only together with
        // the skinned class.
        if (uBones) static_cast<XPsSkinnedVertProg*>(static_cast<XPsProg*>(pProgram))->SetBoneCount(uBones);
        pEntry->SetName(entry.name.c_str());
        pEntry->SetProg(pProgram);
        pLibrary->AppendEntry(pEntry);
    }

    return WriteShaderLibraryOutput(source, folder, "ShaderProgLibrary.qel", error, [&](IXStream* pStream) {
        return XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary);
    });
}

void CheckShaderProgLibrary(const char* pszName, const char* pszSource)
{
    std::vector<ShaderProgListingEntry> entries;
    std::string error;
    if (!ReadShaderProgListing(pszSource, entries, error)) {
        ReportShaderProgLibrary(error.c_str(), pszSource);
        return;
    }
    // The reference is held to the end of the function, since pManager is only a raw pointer to
    // the manager.
    const QelPtr<IXUnknown> pHeld(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager));
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadShaderProgLibrary(pszName);
    // A failed load does not return. Where the assertion lets execution go on, the loop below
    // still runs and reports the programs it cannot find.
    QELASSERT(XSUCCEEDED(hr));

    for (const ShaderProgListingEntry& entry : entries) {
        uint16_t uBones = 0;
        const QelClass* pClass = ShaderProgClassOf(entry.name, &uBones);
        XPsProg* pProgram = pManager->GetShaderProg(entry.name.c_str());
        // The class must match exactly. A derived class does not pass, so a skinned program under
        // a ".Vert" name would be reported.
        if (!pProgram || pProgram->GetClass() != pClass) {
            ReportShaderProgLibrary("is not in the library as a program of its kind", entry.name);
            continue;
        }
        if (pProgram->GetSrcFileName().Compare(ShaderProgSourceFileName(pszSource, entry).c_str()) != 0)
            ReportShaderProgLibrary("does not name its text's file", entry.name);
        if (!uBones) continue;
        // Replaces the two digits: a template "A.Skinned.01" is asked for as "A.Skinned.24". If
        // the template itself has 24 bones, the name stays the same and the lookup asks for the
        // template again.
        const std::string variant = entry.name.substr(0, entry.name.size() - 2) + "24";
        auto* pVariant = QelDynamicCast<XPsSkinnedVertProg>(pManager->GetShaderProg(variant.c_str()));
        // A variant must differ from its template in the bone count alone, so the program text has
        // to be identical.
        if (!pVariant || pVariant->GetBoneCount() != 24 ||
            pVariant->GetShaderProg().Compare(pProgram->GetShaderProg().CStr()) != 0)
            ReportShaderProgLibrary("makes no skinned variant for 24 bones", entry.name);
    }
}

bool ReadShaderInstanceListing(const std::string& source, std::vector<ShaderInstanceListingEntry>& entries,
                               std::string& error)
{
    // As in the program listing, the pool guard has to come before the tree.
    const ShaderListingPool pool;
    const QelPtr<Datum> pTree = LoadShaderListing(source, error);
    if (!pTree) return false;
    std::set<std::string> paths;
    std::string root;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        const std::string where = source + "(" + std::to_string(pEntry->GetLine()) + "): ";
        XString path, vertex, fragment;
        if (std::strcmp(pEntry->GetName().CStr(), "Shader") != 0 || !pEntry->FindNext("Path") ||
            !pEntry->FindNext("Vertex") || !pEntry->FindNext("Fragment") ||
            XFAILED(QelScript::ToString("Path", pEntry, path)) || XFAILED(QelScript::ToString("Vertex", pEntry, vertex)) ||
            XFAILED(QelScript::ToString("Fragment", pEntry, fragment))) {
            error = where + "each entry is a Shader with a Path, a Vertex and a Fragment";
            return false;
        }
        const std::vector<std::string> parts = SplitShaderPath(path.CStr());
        // A path needs a root folder and a name, so "Root" alone is refused, as is any path with
        // an empty part such as "Root||A".
        if (parts.size() < 2 || std::find(parts.begin(), parts.end(), std::string()) != parts.end()) {
            error = where + path.CStr() + " is no path of folders and a name joined by '|'";
            return false;
        }
        // An empty root means that no entry has set it yet. This works because empty parts were
        // refused above, and it leaves the first entry free to choose the root for the rest.
        if (!root.empty() && parts[0] != root) {
            error = where + path.CStr() + " is not below the listing's root " + root;
            return false;
        }
        root = parts[0];
        if (!paths.insert(path.CStr()).second) {
            error = where + path.CStr() + " is listed twice";
            return false;
        }
        for (const XString* pFile : {&vertex, &fragment}) {
            if (!IsListedShaderFile(pFile->CStr())) {
                error = where + pFile->CStr() + " is no .glsl file inside the listing's folder";
                return false;
            }
        }
        ShaderInstanceListingEntry entry{path.CStr(), vertex.CStr(), fragment.CStr(), {}};
        std::set<std::string> names;
        for (uint32_t j = 0; j < pEntry->GetCount(); ++j) {
            const Datum* pUniform = pEntry->GetAt(j);
            // Path, Vertex and Fragment are children of the entry as well, so every child not
            // called Uniform is passed over without an error.
            if (std::strcmp(pUniform->GetName().CStr(), "Uniform") != 0) continue;
            ShaderInstanceUniform uniform{};
            if (!ReadShaderInstanceUniform(pUniform, uniform)) {
                // The message carries the uniform's own line instead of the entry's, since one
                // shader can list many.
                error = source + "(" + std::to_string(pUniform->GetLine()) +
                        "): each Uniform has a Name and a Value of x, y, z and w";
                return false;
            }
            // The set is made anew for each shader, so two shaders may use the same uniform name
            // but one shader may not repeat it.
            if (!names.insert(uniform.name).second) {
                error = where + uniform.name + " is given twice";
                return false;
            }
            entry.uniforms.push_back(uniform);
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool ProduceShaderInstanceLibrary(const std::string& source, const std::string& folder, std::string& error,
                                  std::vector<std::string>& inputs)
{
    std::vector<ShaderInstanceListingEntry> entries;
    if (!ReadShaderInstanceListing(source, entries, error)) return false;
    QelPtr<XShaderLibraryFolder> pRoot;
    for (const ShaderInstanceListingEntry& entry : entries) {
        const std::vector<std::string> parts = SplitShaderPath(entry.path);
        // The root is made with the first entry and takes its name from there. The reader has
        // ensured that all paths share it, so later entries need no check.
        if (!pRoot) {
            pRoot = NewShaderContentObject<XShaderLibraryFolder>(&XShaderLibraryFolder::c_class);
            pRoot->SetName(parts[0].c_str());
        }
        QelPtr<XShaderLibraryFolder> pFolder = pRoot;
        // Walks only the folders between the root and the name. "Root|SmokeFluid|RenderFinalPass"
        // has three parts, so the loop runs once, for SmokeFluid; with two parts it does not run
        // and the shader goes directly into the root.
        for (size_t i = 1; i + 1 < parts.size(); ++i) pFolder = ShaderLibraryFolderOf(pFolder, parts[i]);

        QelPtr<XPsShaderPrototype> pPrototype = NewShaderContentObject<XPsShaderPrototype>(&XPsShaderPrototype::c_class);
        // Appends the vertex program first and the fragment program second. Each instance gets its
        // own program objects even when two entries name the same file, and that file then appears
        // twice in inputs.
        for (const auto& [file, pClass] : {std::pair{entry.vertex, &XPsVertProg::c_class}, std::pair{entry.fragment, &XPsFragProg::c_class}}) {
            const std::string path = (std::filesystem::path(source).parent_path() / file).string();
            inputs.push_back(path);
            std::string text;
            if (!ReadContentFile(path, text)) {
                error = source + ": " + file + " cannot be read";
                return false;
            }
            QelPtr<XPsProg> pProgram = NewShaderContentObject<XPsProg>(pClass);
            pProgram->SetShaderProg(XString(text.data(), static_cast<uint32_t>(text.size())));
            pProgram->SetSrcFileName(ShaderTextSourceFileName(source, file).c_str());
            pPrototype->AppendProgram(pProgram);
        }
        QelPtr<XPsShaderInstance> pInstance = NewShaderContentObject<XPsShaderInstance>(&XPsShaderInstance::c_class);
        // The instance carries its last path part as its name and the full path as its library
        // name.
        pInstance->SetName(parts.back().c_str());
        pInstance->SetLibraryName(entry.path.c_str());
        pInstance->SetPrototype(pPrototype);
        for (const ShaderInstanceUniform& uniform : entry.uniforms) {
            QelPtr<XUniformVector4f> pValue = NewShaderContentObject<XUniformVector4f>(&XUniformVector4f::c_class);
            // The name goes on the vector value, not on the XUniformInstance that wraps it; the
            // checker later looks the uniform up by this name.
            pValue->SetName(uniform.name.c_str());
            XVector4f value;
            value.Set(uniform.value[0], uniform.value[1], uniform.value[2], uniform.value[3]);
            pValue->SetValue(value);
            QelPtr<XUniformInstance> pUniform = NewShaderContentObject<XUniformInstance>(&XUniformInstance::c_class);
            pUniform->SetContents(pValue);
            pInstance->AppendUniform(pUniform);
        }
        QelPtr<XPsShaderLibraryShader> pLeaf =
            NewShaderContentObject<XPsShaderLibraryShader>(&XPsShaderLibraryShader::c_class);
        pLeaf->SetShaderInstance(pInstance);
        pFolder->AppendNode(pLeaf);
    }
    // Without an entry there is no root and no name for one, so an empty listing is an error here.
    // The program library's producer has no such test and goes on to write an empty library.
    if (!pRoot) {
        error = source + ": lists no shader";
        return false;
    }

    // "bundles/PostProcessShaderLib.txt" gives "PostProcessShaderLib.qel", so renaming a listing
    // renames its library.
    const std::string output = std::filesystem::path(source).stem().string() + ".qel";
    return WriteShaderLibraryOutput(source, folder, output, error,
                                    [&](IXStream* pStream) { return XBundleWriter::WriteShaderLibrary(pStream, pRoot); });
}

void CheckShaderInstanceLibrary(const char* pszName, const char* pszSource)
{
    std::vector<ShaderInstanceListingEntry> entries;
    std::string error;
    if (!ReadShaderInstanceListing(pszSource, entries, error)) {
        ReportShaderInstanceLibrary(error.c_str(), pszSource);
        return;
    }
    IXSerializable* pRead = nullptr;
    const HRESULT hr = QelReadObjectFile(pszName, &pRead, nullptr);
    QelPtr<IXSerializable> pHeld;
    // Attach takes over the reference that the read returned without adding another. It comes
    // before the first return, so the object is released on every path, including when it is no
    // shader folder.
    pHeld.Attach(pRead);
    auto* pRoot = XSUCCEEDED(hr) && pRead ? QelDynamicCast<XShaderLibraryFolder>(pRead) : nullptr;
    if (!pRoot) {
        ReportShaderInstanceLibrary("does not read as a shader library", pszName);
        return;
    }
    for (const ShaderInstanceListingEntry& entry : entries) {
        // The path is the full one from the listing, root included. A folder at that place fails
        // the cast and counts as a missing shader.
        auto* pLeaf = QelDynamicCast<XPsShaderLibraryShader>(XShaderLibraryFolder::Find(pRoot, entry.path.c_str(), ""));
        XPsShaderInstance* pInstance = pLeaf ? pLeaf->GetShaderInstance() : nullptr;
        if (!pInstance) {
            ReportShaderInstanceLibrary("is not in the library", entry.path);
            continue;
        }
        XPsShaderPrototype* pPrototype = pInstance->GetPrototype();
        XPsVertProg* pVertex = XPsShaderPrototype::GetVertProg(pPrototype);
        XPsFragProg* pFragment = XPsShaderPrototype::GetFragProg(pPrototype);
        // The stored paths are compared, not the texts, so this proves which files the programs
        // came from but not that their contents are current.
        if (!pVertex || pVertex->GetSrcFileName().Compare(ShaderTextSourceFileName(pszSource, entry.vertex).c_str()) != 0 ||
            !pFragment || pFragment->GetSrcFileName().Compare(ShaderTextSourceFileName(pszSource, entry.fragment).c_str()) != 0)
            ReportShaderInstanceLibrary("does not hold its two programs", entry.path);
        for (const ShaderInstanceUniform& uniform : entry.uniforms) {
            XUniformInstance* pUniform = XPsShaderInstance::FindUniform(pInstance, uniform.name.c_str());
            auto* pValue = pUniform ? QelDynamicCast<XUniformVector4f>(pUniform->GetContents()) : nullptr;
            const XVector4f* pHas = pValue ? &pValue->GetValue() : nullptr;
            // Exact comparison of floats works because both sides come from the same listing text
            // through the same conversion, with no arithmetic in between. A value such as 0.65
            // must come back bit for bit.
            if (!pHas || pHas->x != uniform.value[0] || pHas->y != uniform.value[1] || pHas->z != uniform.value[2] ||
                pHas->w != uniform.value[3])
                ReportShaderInstanceLibrary(("does not hold the uniform " + uniform.name + " as listed").c_str(), entry.path);
        }
        // The remaining test applies to the smoke effect's final program alone and does not run if
        // the listing has no entry at that path.
        if (entry.path != SmokeEffect::kFinalProgramPath) continue;
        for (const char* pszUniform : SmokeEffect::kFinalUniformNames) {
            XUniformInstance* pUniform = XPsShaderInstance::FindUniform(pInstance, pszUniform);
            // Only presence and type are tested here, since the listed values were compared above.
            // This also catches a name that the effect uses but the listing leaves out.
            if (!pUniform || !QelDynamicCast<XUniformVector4f>(pUniform->GetContents()))
                ReportShaderInstanceLibrary((std::string("lacks the four-float uniform the game feeds: ") + pszUniform).c_str(),
                                            entry.path);
        }
    }
}

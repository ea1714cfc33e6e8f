// The match specification's script hooks: levels and missions save and load the specification as
// a pair of binary files, or reset it from a datum text.

#include "Grubs/Match/MatchSpec.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"
#include "XBase/IXStorage.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XFileSystemStorage.h"

#include <cstdio>
#include <string>

namespace {

// The key under which CallWithFileName attaches the argument and the hooks look it up; both sides
// must use the same hash.
const uint32_t c_uFileName = QelScript::HashName("FileName");
constexpr size_t kMaxFileName = 64;

// A local static is built on first use, so the folder can be set or read even while other files'
// statics are still being initialised.
std::string& ScriptFolder()
{
    static std::string folder = "root:/MatchSpecs/";
    return folder;
}

// Scripts may come with shared landscapes: they name a file of the folder, never a path.
bool IsBareName(const char* pszName)
{
    const size_t uLength = std::char_traits<char>::length(pszName);
    if (uLength == 0 || uLength > kMaxFileName) return false;
    for (const char* p = pszName; *p; ++p) {
        const char c = *p;
        // Dots, slashes and colons all fail, so a name cannot bring its own extension: "Level_01"
        // passes, "Level_01.lef" does not.
        const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!bOk) return false;
    }
    return true;
}

// The argument, checked; reports under the hook's name.
HRESULT ReadFileName(QelScript::Stack& stack, const char* pszHook, QelScript::Text& name)
{
    // A failure of the stack goes back unreported; only a name that was read and then refused is
    // reported here.
    const HRESULT hr = stack[c_uFileName].GetText(name);
    if (XFAILED(hr)) return hr;
    if (!IsBareName(name.CStr())) {
        QelScript::ReportFailure("MatchSpec::%s : *** FAILURE ***\n\t...'%s' is not a plain file name\n", pszHook,
                                 name.CStr());
        return E_FAIL;
    }
    return S_OK;
}

std::string FilePath(const QelScript::Text& name, const char* pszExtension)
{
    return ScriptFolder() + name.CStr() + pszExtension;
}

// Writes the specification to a temporary file and puts it in place only when it is complete.
HRESULT WriteReplacing(const std::string& file, bool bSwap)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    const std::string temp = file + ".tmp";
    XString path, tempPath;
    // The writer opens the storage's own form of the name, but std::remove and std::rename need
    // real paths. Both are resolved first, so a name that cannot be resolved fails before a file
    // is created.
    HRESULT hr = pStorage->ResolvePath(file.c_str(), &path, nullptr);
    if (XSUCCEEDED(hr)) hr = pStorage->ResolvePath(temp.c_str(), &tempPath, nullptr);
    if (XFAILED(hr)) return hr;
    {
        // The block ends the writer before the file is removed or renamed, since some platforms
        // refuse both while a file is open.
        StreamWriter writer;
        hr = writer.Open(temp.c_str(), bSwap);
        if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
        writer.Detach();
    }
    if (XFAILED(hr)) {
        std::remove(tempPath.CStr());
        return hr;
    }
    return std::rename(tempPath.CStr(), path.CStr()) == 0 ? S_OK : E_FAIL;
}

// Gives the first argument its name for the length of one hook, so that stack[c_uFileName] finds
// it. The names are detached whatever the hook answers; a return added before that would leave
// them on the stack.
HRESULT CallWithFileName(QelScript::Stack& stack, HRESULT (*pfnHook)(QelScript::Stack&))
{
    static const uint32_t c_names[] = {c_uFileName};
    stack.AttachNames(c_names, 1);
    const HRESULT hr = pfnHook(stack);
    stack.DetachNames();
    return hr;
}

}  // namespace

void MatchSpec::SetScriptFolder(const char* pszFolder)
{
    // FilePath joins folder and name with nothing between them, so the text must end with its own
    // separator.
    ScriptFolder() = pszFolder ? pszFolder : "";
}

const char* MatchSpec::GetScriptFolder()
{
    // Points into the stored string: the next SetScriptFolder may invalidate it.
    return ScriptFolder().c_str();
}

HRESULT MatchSpec::ScriptSaveBinary(QelScript::Stack& stack)
{
    QelScript::Text name;
    HRESULT hr = ReadFileName(stack, "ScriptSaveBinary", name);
    if (XSUCCEEDED(hr)) hr = WriteReplacing(FilePath(name, ".lef"), false);
    // The same specification in the opposite byte order, written only once the first file is in
    // place.
    if (XSUCCEEDED(hr)) hr = WriteReplacing(FilePath(name, ".bef"), true);
    return hr;
}

HRESULT MatchSpec::ScriptLoadBinary(QelScript::Stack& stack)
{
    QelScript::Text name;
    HRESULT hr = ReadFileName(stack, "ScriptLoadBinary", name);
    if (XFAILED(hr)) return hr;

    // Filled before the read because Validate takes no argument and judges the global
    // specification, which by then holds the file's values.
    MatchSpecImage kept{HeaderWord, g_State, g_Ms};
    StreamReader reader;
    hr = reader.Open(FilePath(name, ".lef").c_str());
    if (XSUCCEEDED(hr)) hr = ReadBinary(reader);
    reader.Detach();
    if (XFAILED(hr)) return hr;
    // The file is outside input: a specification that breaks the builders' rules is not kept.
    if (XFAILED(Validate())) {
        // An exchange, so the refused specification ends up in kept and goes away with it.
        Swap(kept);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT MatchSpec::ScriptLoadText(QelScript::Stack& stack)
{
    QelScript::Text name;
    const HRESULT hr = ReadFileName(stack, "ScriptLoadText", name);
    if (XFAILED(hr)) return hr;
    // Names cannot contain a dot, so a text file is found only if it has no extension.
    return LoadText(FilePath(name, "").c_str());
}

HRESULT MatchSpec::LoadText(const char* pszPath)
{
    HRESULT hr = S_OK;
    QelScript::Datum::AddPoolRef();
    {
        // The inner block releases the tree before ReleasePoolRef gives up the pool it may live
        // in; keep that order.
        QelPtr<QelScript::Datum> pTree = QelScript::Datum::Load(pszPath);
        if (!pTree) {
            hr = E_FAIL;
        } else {
            // Reached only once the tree has loaded, so a file that fails to load leaves the
            // current specification alone.
            Begin();
            OpenMatch();
            LockMatch();
        }
    }
    QelScript::Datum::ReleasePoolRef();
    return hr;
}

HRESULT MatchSpec::ScriptSaveText(QelScript::Stack& stack)
{
    QelScript::Text name;
    const HRESULT hr = stack[c_uFileName].GetText(name);
    return XFAILED(hr) ? hr : E_FAIL;
}

// The thunks take a stack whose argument has no name yet; calling ScriptSaveBinary and its
// siblings directly needs the name attached first.
HRESULT MatchSpec::ScriptSaveBinaryThunk(QelScript::Stack& stack)
{
    return CallWithFileName(stack, &MatchSpec::ScriptSaveBinary);
}

HRESULT MatchSpec::ScriptLoadBinaryThunk(QelScript::Stack& stack)
{
    return CallWithFileName(stack, &MatchSpec::ScriptLoadBinary);
}

HRESULT MatchSpec::ScriptLoadTextThunk(QelScript::Stack& stack)
{
    return CallWithFileName(stack, &MatchSpec::ScriptLoadText);
}

HRESULT MatchSpec::ScriptSaveTextThunk(QelScript::Stack& stack)
{
    return CallWithFileName(stack, &MatchSpec::ScriptSaveText);
}

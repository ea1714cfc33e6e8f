/*
 * Loads two small text files into one process-wide record and keeps a fixed-size crash comment
 * beside it. ReadBuildInfoFiles takes each file whole, passes its text to a parser, and then calls
 * RefreshCrashReport so that the report follows the new values. The getters return what the record
 * holds at that moment, so before the first read they give the defaults of BuildInfo.
 */
#include "Grubs/Game/BuildInfo.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameCrashHandler.h"

#include "XBase/IXStream.h"
#include "XBase/IXStorage.h"
#include "XBase/XFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

BuildInfo g_BuildInfo;

constexpr size_t kCrashCommentSize = 128;
char g_CrashComment[kCrashCommentSize] = {};
bool g_bCrashCommentSet = false;

// The text after the first occurrence of the key, or npos.
size_t FindValue(const std::string& text, const char* pszKey)
{
    const size_t uAt = text.find(pszKey);
    return uAt == std::string::npos ? uAt : uAt + std::strlen(pszKey);
}

// The whole file as text; false when it does not open.
bool ReadWholeFile(const char* pszName, std::string& text)
{
    XFile file;
    if (XFAILED(file.Open(pszName, kStorageMode_Read))) return false;
    XStreamStats stats{};
    if (XFAILED(file.Stat(&stats))) return false;
    // The buffer takes the size Stat gave and is cut afterwards to the bytes really read. An empty
    // file skips the read and still succeeds with an empty text.
    text.assign(stats.nSize, '\0');
    uint32_t uRead = 0;
    if (stats.nSize && XFAILED(file.Read(text.data(), stats.nSize, &uRead))) return false;
    text.resize(uRead);
    return true;
}

}  // namespace

void ParseBuildInfoText(const char* pText, size_t uLength, BuildInfo& info)
{
    // Up to the first NUL, as the numbers' readers see it.
    const std::string text(pText, strnlen(pText, uLength));
    // Each key is searched from the start of the text, so the order of the keys in the file does
    // not matter.
    if (const size_t uAt = FindValue(text, "Version:"); uAt != std::string::npos)
        info.m_Version = static_cast<float>(std::atof(text.c_str() + uAt));
    if (const size_t uAt = FindValue(text, "Name:"); uAt != std::string::npos) {
        size_t uCount = 0;
        // Blanks after the key are kept: "Name: Alpha" gives " Alpha" with six characters.
        // Stopping at 31 leaves the last byte for the NUL.
        while (uAt + uCount < text.size() && uCount < BuildInfo::kNameSize - 1 && text[uAt + uCount] != '\r' &&
               text[uAt + uCount] != '\n')
            ++uCount;
        std::memcpy(info.m_Name, text.data() + uAt, uCount);
        info.m_Name[uCount] = '\0';
    }
    if (const size_t uAt = FindValue(text, "Changelist "); uAt != std::string::npos)
        info.m_Changelist = std::atoi(text.c_str() + uAt);
}

int32_t ParseStoreBuildNumber(const char* pText, size_t uLength)
{
    // The copy gives atoi the terminator that the input may lack. "1234\r\n" gives 1234, and an
    // empty text gives 0.
    const std::string text(pText, strnlen(pText, uLength));
    return std::atoi(text.c_str());
}

void ReadBuildInfoFiles()
{
    std::string text;
    if (ReadWholeFile("root:/BuildInfo.txt", text)) ParseBuildInfoText(text.data(), text.size(), g_BuildInfo);
    if (ReadWholeFile("root:/SteamBuildVersion.txt", text))
        g_BuildInfo.m_StoreBuildNumber = ParseStoreBuildNumber(text.data(), text.size());
    RefreshCrashReport();
}

void ResetBuildInfo()
{
    g_BuildInfo = BuildInfo();
}

float GetBuildVersion()
{
    return g_BuildInfo.m_Version;
}

const char* GetBuildName()
{
    return g_BuildInfo.m_Name;
}

int32_t GetBuildChangelist()
{
    return g_BuildInfo.m_Changelist;
}

int32_t GetStoreBuildNumber()
{
    return g_BuildInfo.m_StoreBuildNumber;
}

void SetCrashComment(const char* pszText)
{
    // Null counts as an empty comment, and memcpy is never handed the null pointer.
    const size_t uLength = pszText ? strnlen(pszText, kCrashCommentSize - 1) : 0;
    if (uLength) std::memcpy(g_CrashComment, pszText, uLength);
    g_CrashComment[uLength] = '\0';
    g_bCrashCommentSet = true;
    RefreshCrashReport();
}

const char* GetCrashComment()
{
    return g_bCrashCommentSet ? g_CrashComment : "";
}

void GameApp::ReadBuildInfo()
{
    ReadBuildInfoFiles();
}

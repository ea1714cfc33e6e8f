#pragma once
// The build information the application reads at start-up ("root:/BuildInfo.txt" and
// "root:/SteamBuildVersion.txt") and the crash comment, both process-wide and kept until the
// process ends. The crash report carries the store build number and the comment.
//
// "BuildInfo.txt" is searched for "Version:" (a decimal number, as atof reads it), "Name:" (the
// text up to the line's end, at most 31 characters: a longer name is cut) and "Changelist " (a
// decimal integer, as atoi reads it); a key that is not there leaves its value. The store build
// number is the whole of "SteamBuildVersion.txt" read as atoi does.

#include <cstddef>
#include <cstdint>

struct BuildInfo
{
    static constexpr size_t kNameSize = 32;

    float m_Version = 0.0f;
    char m_Name[kNameSize] = "MS#1";
    int32_t m_Changelist = 0;
    int32_t m_StoreBuildNumber = 0;
};

// The parsers of the two files' texts (not necessarily terminated).
void ParseBuildInfoText(const char* pText, size_t uLength, BuildInfo& info);
int32_t ParseStoreBuildNumber(const char* pText, size_t uLength);

// Reads both files through the default storage into the process-wide values; a file that does not
// open leaves them.
void ReadBuildInfoFiles();
// Back to 0.0, "MS#1", 0 and 0 (tests).
void ResetBuildInfo();

float GetBuildVersion();
const char* GetBuildName();
int32_t GetBuildChangelist();
int32_t GetStoreBuildNumber();

// At most 127 characters are kept, always terminated.
void SetCrashComment(const char* pszText);
// The comment when one was set, else "".
const char* GetCrashComment();

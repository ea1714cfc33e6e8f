/*
 * Prepares and writes a crash report, one small text file per process. PrepareCrashReports settles
 * the folder and the path and has RefreshCrashReport format the text into static buffers;
 * GameCrashHandler later writes the head, the eight code digits and the tail, in that order. An
 * empty g_ReportPath means no reports, and the handler then returns at once.
 */
#include "Grubs/Game/GameCrashHandler.h"

#include "Grubs/Game/BuildInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPathSize = 1024;
constexpr size_t kReportSize = 512;

char g_ReportPath[kPathSize] = {};
// The report up to the code, and after it.
char g_ReportHead[kReportSize] = {};
char g_ReportTail[kReportSize] = {};

// Makes each missing folder of the path, the last one 0700 and ours.
bool MakeReportFolder(const std::string& folder)
{
    // Starts at 1 to pass over a leading slash: "/a/b/c" makes "/a" and "/a/b" here. Results are
    // ignored, since a parent that is still missing makes the mkdir of the last folder fail.
    for (size_t uAt = folder.find('/', 1); uAt != std::string::npos; uAt = folder.find('/', uAt + 1))
        mkdir(folder.substr(0, uAt).c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info;
    // lstat does not follow a symbolic link, so a link in place of the last folder is refused, as
    // is a folder owned by another user.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
    return (info.st_mode & 0777) == 0700 || chmod(folder.c_str(), 0700) == 0;
}

std::string ReportFolder()
{
    if (const char* pszFolder = std::getenv("QEL_CRASH_DIR"); pszFolder && *pszFolder) return pszFolder;
    if (const char* pszState = std::getenv("XDG_STATE_HOME"); pszState && *pszState)
        return std::string(pszState) + "/salvo/crashes";
    const char* pszHome = std::getenv("HOME");
    return std::string(pszHome && *pszHome ? pszHome : "/tmp") + "/.local/state/salvo/crashes";
}

void WriteText(int fd, const char* pszText)
{
    size_t uLeft = std::strlen(pszText);
    while (uLeft > 0) {
        const ssize_t nWritten = write(fd, pszText, uLeft);
        if (nWritten <= 0) return;
        pszText += nWritten;
        uLeft -= static_cast<size_t>(nWritten);
    }
}

}  // namespace

bool PrepareCrashReports()
{
    const std::string folder = ReportFolder();
    if (!MakeReportFolder(folder)) {
        g_ReportPath[0] = '\0';
        return false;
    }
    std::snprintf(g_ReportPath, sizeof g_ReportPath, "%s/crash-%ld.txt", folder.c_str(), static_cast<long>(getpid()));
    RefreshCrashReport();
    return true;
}

void RefreshCrashReport()
{
    std::snprintf(g_ReportHead, sizeof g_ReportHead, "Salvo crash report\nBuild: %s %.2f changelist %d\nException: 0x",
                  GetBuildName(), static_cast<double>(GetBuildVersion()), GetBuildChangelist());
    std::snprintf(g_ReportTail, sizeof g_ReportTail, "\nStore build: %d\nComment: %s\n", GetStoreBuildNumber(),
                  GetCrashComment());
}

std::string GetCrashReportPath()
{
    return g_ReportPath;
}

void GameCrashHandler(uint32_t uCode, const void*)
{
    if (!g_ReportPath[0]) return;
    const int fd = open(g_ReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    char code[9];
    // Highest digit first, without snprintf: for 0xC0000005, i = 0 shifts by 28 and gives 'C', i =
    // 7 shifts by 0 and gives '5'.
    for (int i = 0; i < 8; ++i) code[i] = "0123456789ABCDEF"[(uCode >> (28 - 4 * i)) & 0xF];
    code[8] = '\0';
    WriteText(fd, g_ReportHead);
    WriteText(fd, code);
    WriteText(fd, g_ReportTail);
    close(fd);
}

/*
 * Logs missing files by name and, on destruction, clears the listener of the default storage if
 * there is one.
 */
#include "app/FileEventHandler.h"

#include "XBase/Logging.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XString.h"

void FileEventHandler::OnMissingFile(const char* pszName)
{
    XString line("Missing file: ");
    // A null name logs the bare prefix.
    line.Append(pszName ? pszName : "");
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, line.CStr());
}

FileEventHandler::~FileEventHandler()
{
    if (IXStorage* pStorage = GetDefaultFileSystemStorage()) pStorage->SetMissingFileListener(nullptr);
}

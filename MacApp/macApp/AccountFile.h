// The player's account file, kept across the launch-time program upgrade that may clear the writable folder.
#ifndef MACAPP_ACCOUNTFILE_H
#define MACAPP_ACCOUNTFILE_H

#include <functional>
#include <string>

// The file's name under the writable folder, and the copy kept beside that folder while the upgrade runs.
extern const char kAccountFileName[];
std::string accountFileKeptCopy();

// Reads sys/accountInfos.ini (the copy of an interrupted earlier run first, else the writable file, else the
// bundle's), keeps a copy beside the writable folder, runs the upgrade and writes the bytes back to the
// writable folder through a temporary file (mode 0600). The copy goes once the file is back. An empty or
// missing file is not written; failures are logged and leave the copy in place. When the copy cannot be
// written (a full disk), the upgrade is not run on this start and the file stays as it is.
void keepAccountFileAcross(const std::function<void()>& upgrade);

#endif

// The player's account file, kept across the launch-time program upgrade that may clear the writable folder.
#ifndef MACAPP_ACCOUNTFILE_H
#define MACAPP_ACCOUNTFILE_H

#include <functional>
#include <string>

// The file's name under the writable folder, and its place beside that folder while the upgrade runs.
extern const char kAccountFileName[];
std::string accountFileKeptCopy();

// Moves sys/accountInfos.ini aside (a rename: it needs no room and keeps every byte) beside the writable
// folder, runs the upgrade and moves it back (the file 0600, its folder 0700). A file set aside by an
// interrupted earlier start is what comes back. An empty file is not kept; without any, the bundle's file is
// copied in. When the file is there but cannot be moved aside, the upgrade is not run on this start. Every
// failure gets a log line.
void keepAccountFileAcross(const std::function<void()>& upgrade);

#endif

// What the update server may name: places inside the writable folder, never outside it.
#ifndef RKUPDATE_UPDATENAMES_H
#define RKUPDATE_UPDATENAMES_H

#include <cstddef>
#include <string>

namespace RkUpdate
{

// Longest path the updater stores, unpacks into or deletes: with its terminating zero it fits 255 bytes.
const size_t kMaxDataPathBytes = 254;

// A name that stays inside the folder: relative, no zero byte, no ".." that climbs above the folder. Empty
// parts and "." are harmless, and a backslash is a character of a file name like any other. A name that
// comes to the folder itself ("", ".", "a/..") passes only when allowEmpty is set.
bool isSafeUpdateName(const std::string& name, bool allowEmpty);

// root + "/" + the name in its normal form (no empty, "." or ".." parts; root itself for an allowed name of
// the folder); empty when the name is not safe or the path would be longer than kMaxDataPathBytes. Refused,
// never cut.
std::string joinDataPath(const std::string& root, const std::string& name, bool allowEmpty);

// Why joinDataPath refuses the name, as a log line says it ("holds a zero byte", "is absolute", ...); null
// when it takes the name.
const char* refusedNameRule(const std::string& root, const std::string& name, bool allowEmpty);

// The name as a log line shows it: a zero byte as "\0", so that nothing after it is lost, and the other
// control bytes as "\x" and two hex digits ("\x1b", "\x0d"), so that none of them reaches the terminal.
std::string printableName(const std::string& name);

// joinDataPath, and no part of the name below root is a symbolic link now.
std::string resolveDataPath(const std::string& root, const std::string& name, bool allowEmpty);

} // namespace RkUpdate

#endif

// What the update server may name: places inside the writable folder, never outside it.
#ifndef RKUPDATE_UPDATENAMES_H
#define RKUPDATE_UPDATENAMES_H

#include <cstddef>
#include <string>

namespace RkUpdate
{

// Longest path the updater stores, unpacks into or deletes: with its terminating zero it fits 255 bytes.
const size_t kMaxDataPathBytes = 254;

// A relative name: "/"-separated parts, none empty, "." or "..", no backslash and no zero byte anywhere.
// The empty name passes only when allowEmpty is set (it stands for the folder itself).
bool isSafeUpdateName(const std::string& name, bool allowEmpty);

// root + "/" + name (root itself for an allowed empty name); empty when the name is not safe or the path
// would be longer than kMaxDataPathBytes. Refused, never cut.
std::string joinDataPath(const std::string& root, const std::string& name, bool allowEmpty);

// joinDataPath, and no part of the name below root is a symbolic link now.
std::string resolveDataPath(const std::string& root, const std::string& name, bool allowEmpty);

} // namespace RkUpdate

#endif

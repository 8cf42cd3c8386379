// Listing a folder, failing loudly: a listing cut by an error is never taken for the whole folder.
#ifndef ENGINE2D_FOLDER_LISTING_H
#define ENGINE2D_FOLDER_LISTING_H

#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

struct FolderEntry
{
    std::string name;
    bool isFolder; // a real folder; a link never is one
};

// The entries of the open folder but "." and ".." (the descriptor stays the caller's). False, with the
// cause in errno, when the listing fails at any of its reads: entries is then left empty.
bool listFolder(int folderFd, std::vector<FolderEntry>& entries);
// The same for a path; a folder that cannot be opened fails as well.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries);

} // namespace platform
} // namespace engine2d

#endif

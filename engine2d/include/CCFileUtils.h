// Resource paths ("@2x" variants included), whole-file reads, property lists and the writable folder.
#ifndef ENGINE2D_CCFILEUTILS_H
#define ENGINE2D_CCFILEUTILS_H

#include <string>

#include "CCMutableDictionary.h"

namespace engine2d
{

class CCFileUtils
{
  public:
    // The full path of a name relative to the resource root; an absolute path is kept. A name the root
    // lacks comes back unchanged (or, for a missing image whose "@2x" variant exists, as the full path of the
    // plain name). At content scale 2 an existing "@2x" file is preferred. The text lives until the current
    // autorelease pool is drained.
    static const char* resolveBundlePath(const char* relativePath);

    // At content scale 2, removes every "@2x" from the last path component.
    static std::string& stripRetinaSuffix(std::string& path);

    // The directory of the resolved `otherFile` joined with `fileName`, a name taken from a data file. A name
    // that is absolute, or that climbs with ".." out of the resource root and the writable folder, is
    // refused with a log line and gives "". The text lives until the current autorelease pool is drained.
    static const char* pathRelativeToFile(const char* fileName, const char* otherFile);

    // True when a name read from a data file may be joined to a directory: not absolute, and every ".." in
    // it stays inside `directory`'s share of the resource root or the writable folder.
    static bool isContainedName(const char* fileName, const std::string& directory);

    // Reads a regular file whole into a new[] buffer that the caller frees with delete[]; *size receives the
    // count read. Null (size untouched) when the file cannot be opened, measured or buffered; then, while
    // the popup flag is on, a message box says so.
    static unsigned char* readWholeFile(const char* path, const char* mode, unsigned long* size);

    // The XML property list at the full path as a new autoreleased dictionary: strings and numbers become
    // CCString, dictionaries and arrays nest. A file that cannot be read or parsed gives an empty dictionary.
    static CCMutableDictionary<std::string, CCObject*>* loadPlistDictionary(const char* fullPath);

    // The writable folder: the user's data folder, the bundle identifier and "/". Not created here.
    static std::string writablePath();

    static void setPopupNotify(bool notify);
    static bool isPopupNotify();

    // Names who asks for the images loaded while it lives ("the bitmap font fonts/a.fnt"), so that an image
    // that cannot be read says who wanted it. Scopes nest: the innermost names the asker. Main thread only.
    class RequesterScope
    {
      public:
        RequesterScope(const char* kind, const char* fileName);
        ~RequesterScope();
        RequesterScope(const RequesterScope&) = delete;
        RequesterScope& operator=(const RequesterScope&) = delete;

        // The innermost scope's asker, or null outside every scope.
        static const char* current();

      private:
        std::string m_sRequester;
        const RequesterScope* m_pOuter;
    };

    // Resource folders are fixed on this platform: both are refused.
    static void setResource(const char* resourceFile, const char* resourceName = nullptr);
    static void setRelativePath(const char* relativePath);

    // Stores a resource-directory text (cut to the buffer) and answers it; path resolution does not read it.
    static const char* setResourcePath(const char* resourcePath);
};

// The outcome of one whole-file read of a file the client keeps. `bytes` (new[], the caller's to delete[]) is
// null on any failure: a file that cannot be opened or measured, a read error, or a file that ends before its
// size. `error` then holds the cause (ENOENT for a missing file, 0 for one that ended before its size);
// `length` is the file's size (-1 when it could not be measured) and `got` the count read.
struct WholeFileRead
{
    unsigned char* bytes = nullptr;
    long length = -1;
    unsigned long got = 0;
    int error = 0;
};

// Reads a regular file whole, with the rule above; errno holds `error` on return.
WholeFileRead ccReadWholeFile(const char* path, const char* mode);

// Reads a regular file whole into a malloc'd buffer, with the rule of ccReadWholeFile; answers its length, or
// -1 with a null buffer and the cause in errno.
int ccLoadFileIntoMemory(const char* path, unsigned char** out);

} // namespace engine2d

#endif

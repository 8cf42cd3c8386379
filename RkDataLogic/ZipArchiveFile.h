// Opening a zip archive for reading through buffered windows over its file.
#ifndef RKDATALOGIC_ZIPARCHIVEFILE_H
#define RKDATALOGIC_ZIPARCHIVEFILE_H

#include <cstddef>
#include <memory>
#include <string>

#include <unzip.h>

namespace RkDataLogic
{

class ZipArchiveFile;

// Where the end record (zip64's when the archive has one) puts the central directory, and the count of
// entries it gives; the directory itself may hold another number.
struct ZipDirectoryEnd
{
    ZPOS64_T offset = 0;
    ZPOS64_T size = 0;
    ZPOS64_T entries = 0;
};

// The archive at path, read by minizip and by readAt through windows of the file: the small reads and the
// seeks between headers cost no system call while they stay inside them.
class ZipArchive
{
  public:
    explicit ZipArchive(const char* path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Null when it does not open as an archive; problem() then says why.
    unzFile handle() const { return m_zip; }
    const std::string& problem() const { return m_strProblem; }
    const ZipDirectoryEnd& directoryEnd() const { return m_end; }
    // size bytes at the offset of the file; false when fewer could be read.
    bool readAt(void* buffer, std::size_t size, ZPOS64_T offset);

  private:
    bool readDirectoryEnd();

    unzFile m_zip = nullptr;
    std::unique_ptr<ZipArchiveFile> m_file; // minizip's stream, which outlives its handle
    ZipDirectoryEnd m_end;
    std::string m_strProblem;
};

} // namespace RkDataLogic

#endif

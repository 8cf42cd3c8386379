// Opening a zip archive for reading through buffered windows over its file.
#ifndef RKDATALOGIC_ZIPARCHIVEFILE_H
#define RKDATALOGIC_ZIPARCHIVEFILE_H

#include <unzip.h>

namespace RkDataLogic
{

// The archive at path, read by minizip through windows of the file: the small reads and the seeks between
// headers cost no system call while they stay inside them. Null when it does not open as an archive; closed
// with unzClose.
unzFile openZipArchive(const char* path);

} // namespace RkDataLogic

#endif

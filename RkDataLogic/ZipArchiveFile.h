// Opening a zip archive for reading through one buffered window over its file.
#ifndef RKDATALOGIC_ZIPARCHIVEFILE_H
#define RKDATALOGIC_ZIPARCHIVEFILE_H

#include <unzip.h>

namespace RkDataLogic
{

// The archive at path, read by minizip through a window of the file: the small reads and the seeks between
// headers cost no system call while they stay inside it. Null when it does not open as an archive; closed
// with unzClose.
unzFile openZipArchive(const char* path);

} // namespace RkDataLogic

#endif

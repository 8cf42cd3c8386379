// The big-endian answer to the update check: packages, program flag, program address and message.
#ifndef RKUPDATE_UPDATEANSWERDECODER_H
#define RKUPDATE_UPDATEANSWERDECODER_H

#include <cstddef>
#include <string>

#include "UpdateTypes.h"

namespace RkUpdate
{

// Longest md5 text a record may carry.
const size_t kMaxMd5Bytes = 255;
// The error number of the program flag; a smaller one failed the records, which are dropped.
const int kProgramFlagError = 326;

// Decodes the answer into `answer` (which starts empty). A record whose names do not pass the name rules or
// do not fit kMaxDataPathBytes once joined to writableDir is dropped alone (its file name goes to
// refusedPackages). Returns 0, or the number of the field that failed (the records are dropped when it is
// one of theirs).
int decodeNetData(const unsigned char* data, size_t size, const std::string& writableDir,
                  UpdateAnswer& answer);

} // namespace RkUpdate

#endif

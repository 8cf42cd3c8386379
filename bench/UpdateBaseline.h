// The floor of the updater rows: a package fetched with libcurl and unpacked with minizip, nothing more.
#ifndef BENCH_UPDATE_BASELINE_H
#define BENCH_UPDATE_BASELINE_H

#include <string>

namespace bench
{

// Fetches url (trusting caFile) into zipPath, then unpacks every entry below outDir; false (with a line on
// stderr) when either step fails.
bool fetchAndUnpack(const std::string& url, const std::string& caFile, const std::string& zipPath,
                    const std::string& outDir);

} // namespace bench

#endif

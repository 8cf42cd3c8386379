// The zips of the updater rows, made once into a fixture folder and kept for later runs.
#ifndef BENCH_UPDATE_FIXTURES_H
#define BENCH_UPDATE_FIXTURES_H

#include <string>

#include "UpdatePackages.h"

namespace bench
{

// dir/<name>.zip, made unless it is there already (a zip is written under another name and renamed when
// whole); false when it cannot be written.
bool makePackageZip(const std::string& dir, const UpdatePackage& package);

} // namespace bench

#endif

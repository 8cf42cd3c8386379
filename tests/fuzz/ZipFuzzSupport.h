// Shared pieces of the zip fuzz targets: archive seeds, and the check that an unpack stayed in its folder.
#ifndef TESTS_FUZZ_ZIPFUZZSUPPORT_H
#define TESTS_FUZZ_ZIPFUZZSUPPORT_H

#include <string>

#include "FuzzSupport.h"

namespace fuzz
{

// Archives of our own making: flat (also with an end record that counts one entry), with directory entries,
// with an entry that climbs out, and empty. Every entry name starts with prefix.
void writeArchiveSeeds(SeedWriter& seeds, const std::string& prefix = "");

// Fails when anything below root is a symbolic link, or lies outside the folder inside (other than the
// path except).
void requireUnpackedInside(const std::string& root, const std::string& inside, const std::string& except);

// The input as an archive in the emptied scratch folder, unpacked by unpack into scratch/out (not made
// beforehand) under a write guard on that folder; then nothing may lie outside it.
void unpackGuarded(const uint8_t* data, size_t size, void (*unpack)(const char* archive, const char* out));

} // namespace fuzz

#endif

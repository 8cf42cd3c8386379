// Shared pieces of the updater tests: a private data home, a bundle folder per test, zips and file trees.
#ifndef TESTS_RKUPDATE_UPDATETESTSUPPORT_H
#define TESTS_RKUPDATE_UPDATETESTSUPPORT_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "SmallFileSystem.h"
#include "TempDir.h"

namespace RkUpdate
{
class CUpdateEngine;
}

namespace updatetest
{

// Each test starts with an empty writable data folder and a bundle of its own.
class UpdateTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The writable folder: <data home>/<id>/<id>.
    std::string writable(const std::string& name = "") const;
    std::string writeWritable(const std::string& name, const std::string& bytes) const;
    std::string writeBundle(const std::string& name, const std::string& bytes) const;
    // Puts the data folder (the writable folder and what lies beside it) on a 512 KB file system of the
    // test's own, as m_disk, with an empty writable folder; false where mounting is refused.
    bool dataOnASmallFileSystem();

    engine2d::testing::TempDir m_bundle;
    engine2d::testing::TempDir m_outside; // a folder beside the data that hostile names aim at
    std::unique_ptr<engine2d::testing::SmallFileSystem> m_disk;
};

// An UpdateTest whose data folder is on the small file system from the start; skipped where mounting is
// refused.
class SmallDiskUpdateTest : public UpdateTest
{
  protected:
    void SetUp() override;
};

// A zip archive of the files (name -> bytes) at path.
void writeZip(const std::string& path, const std::map<std::string, std::string>& files);
std::string md5Of(const std::string& bytes);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
// How often part is found in text (a log), overlaps included.
int occurrences(const std::string& text, const std::string& part);
// Every entry below root, relative to it (folders end in "/"); links are listed, not followed.
std::set<std::string> treeBelow(const std::string& root);

// Starts the engine and ticks it until it reports the end of the update (a program required, a failed check
// or the finish) or 60 s pass; false on the deadline. lastKind: its last event but progress, -1 for none.
bool tickUntilOver(RkUpdate::CUpdateEngine& engine, int& lastKind);

} // namespace updatetest

#endif

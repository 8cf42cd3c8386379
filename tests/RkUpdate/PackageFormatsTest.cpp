// Packages as the deployers' tools write them (Info-ZIP zip, 7-Zip, bsdtar, Python's zipfile), made at test
// time: every form that zip readers install is installed byte for byte, every other is refused whole with a
// line naming why. Each case goes through the staging unpack; one of each tool also through the updater
// against the local HTTPS server.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sys/wait.h>

#include "CFileHelper.h"
#include "CPackageInstaller.h"
#include "CommandOutput.h"
#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "HttpDataInfo.h"
#include "LocalHttpServer.h"
#include "ReaderTestFiles.h"
#include "UpdateAnswerBuilder.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

// Staging alone stores no version.
const CPackageInstaller::VersionStore storesNoVersion = [](int) { return true; };

struct FormatCase
{
    const char* name;           // a case of zip_packages.py
    const char* refusal;        // what the refusal line says; null for a package that installs
    const char* note = nullptr; // a line a package that installs gives
};

const FormatCase kInfoZipFormats[] = {
    {"infozip", nullptr},
    {"infozip-no-folders", nullptr},
    {"infozip-partial-folders", nullptr},
    {"infozip-stored", nullptr},
    {"infozip-zip64", nullptr},
    {"infozip-streamed", nullptr},
    {"infozip-descriptors", nullptr},
};

const FormatCase kSevenZipFormats[] = {
    {"7zip-deflate", nullptr},
    {"7zip-deflate64", "refuses entry lua/main.lua: it is packed with Deflate64 (method 9)"},
    {"7zip-bzip2", "refuses entry lua/main.lua: it is packed with BZip2 (method 12)"},
    {"7zip-lzma", "refuses entry lua/main.lua: it is packed with LZMA (method 14)"},
    {"7zip-zipcrypto", "refuses entry lua/main.lua: it is encrypted with ZipCrypto"},
    {"7zip-aes", "refuses entry lua/main.lua: it is encrypted with AES"},
};

const FormatCase kOtherFormats[] = {
    {"bsdtar", nullptr},           {"python-stored", nullptr},
    {"python-deflated", nullptr},  {"python-utf8-names", nullptr},
    {"python-5mb-zeros", nullptr}, {"python-jar-folders", nullptr},
};

const FormatCase kTooManyEntries[] = {
    {"100001-entries", "refuses the archive: it holds 100001 entries, more than 100000"},
};

// The directory holds what its offset and size take in, whatever the end record counts.
const FormatCase kMiscountedEntries[] = {
    {"infozip-count-short", nullptr,
     "the end record counts 5 entries, the central directory holds 10: all 10"},
    {"zip64-sizes", nullptr},
};
// A count above what the directory holds: its records are missing.
const FormatCase kMissingEntries[] = {
    {"infozip-count-over-empty-directory",
     "the end record counts 10 entries, the central directory holds 0: entries are missing"},
    {"infozip-count-over-directory",
     "the end record counts 10 entries, the central directory holds 9: entries are missing"},
};
// Readers that take the local name would install another file than those that take the central one.
const FormatCase kOtherLocalNames[] = {
    {"infozip-local-name-differs", "names lua/evil.lua, its central header lua/main.lua"},
};
const FormatCase kUnreadableDirectories[] = {
    {"infozip-broken-directory", "refuses the archive: its central directory is damaged at entry 3"},
    {"infozip-split", "it is a split archive (its end record is on disk 4, its directory starts on disk 4)"},
};
const FormatCase kWrappedCount[] = {
    {"100000-entries-count-wrapped", nullptr,
     "the end record counts 34464 entries, the central directory holds 100000: all 100000 are read"},
};
const FormatCase kCountAtItsMaximum[] = {
    {"100000-entries-count-ffff", nullptr,
     "the end record counts 65535 entries, the central directory holds 100000: all 100000 are read"},
};

// Exit status of the helper when the case's tool is missing.
const int kToolMissing = 77;

// Runs the helper for the case into dir (dir/tree, dir/package.zip); false with the helper's line when it
// could not, the tool missing (skip) or not.
bool makePackage(const std::string& name, const std::string& dir, bool& toolMissing, std::string& output)
{
    int status = -1;
    output += engine2d::testing::commandOutput(std::string(PACKAGE_TOOLS_PYTHON) + " " +
                                                   PACKAGE_TOOLS_SCRIPT + " " + name + " " + dir + " 2>&1",
                                               &status);
    toolMissing = WIFEXITED(status) && WEXITSTATUS(status) == kToolMissing;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each file below root (relative name -> the digest of its bytes, short to print) and each folder (name
// ending in "/", no digest).
std::map<std::string, std::string> contentsBelow(const std::string& root)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : treeBelow(root))
        contents[name] = name.back() == '/' ? std::string() : updatetest::md5Of(readFile(root + "/" + name));
    return contents;
}

class PackageFormatsTest : public updatetest::UpdateTest
{
  protected:
    // The case's package in a folder of its own; empty when its tool is missing (noted for the skip).
    std::string package(const FormatCase& format)
    {
        m_packages.emplace_back(new engine2d::testing::TempDir());
        const std::string dir = m_packages.back()->path();
        bool toolMissing = false;
        std::string output;
        if (!makePackage(format.name, dir, toolMissing, output))
        {
            if (toolMissing)
                m_missingTools += output;
            else
                ADD_FAILURE() << format.name << ": " << output;
            return std::string();
        }
        return dir;
    }
    void skipWhereAToolIsMissing()
    {
        if (!m_missingTools.empty())
            GTEST_SKIP() << m_missingTools;
    }

    // Each package through the staging unpack: installed byte for byte, or refused before the first entry
    // is unpacked (the folder stays empty).
    template <std::size_t N> void stageEach(const FormatCase (&formats)[N])
    {
        for (const FormatCase& format : formats)
        {
            SCOPED_TRACE(format.name);
            const std::string dir = package(format);
            if (!dir.empty())
                stage(format, dir + "/package.zip", dir + "/tree");
        }
        skipWhereAToolIsMissing();
    }
    void stage(const FormatCase& format, const std::string& archive, const std::string& tree)
    {
        const std::string staging = m_outside.pathOf("staging");
        readertest::LogCapture log;
        const bool staged = CPackageInstaller(writable(), staging, storesNoVersion).stage(archive);
        if (format.refusal == nullptr)
        {
            EXPECT_TRUE(staged) << log.text();
            EXPECT_EQ(contentsBelow(tree), contentsBelow(staging));
            if (format.note != nullptr)
            {
                EXPECT_NE(std::string::npos, log.text().find(format.note)) << log.text();
            }
            return;
        }
        engine2d::testing::TempDir direct;
        const bool unpacked = RkDataLogic::CFileHelper::unZip(archive.c_str(), direct.pathOf("out").c_str());
        const std::string printed = log.text();
        EXPECT_FALSE(staged);
        EXPECT_FALSE(unpacked);
        EXPECT_FALSE(updatetest::exists(staging));
        EXPECT_EQ(std::set<std::string>(), treeBelow(direct.pathOf("out")));
        EXPECT_NE(std::string::npos, printed.find(format.refusal)) << printed;
    }

    std::vector<std::unique_ptr<engine2d::testing::TempDir>> m_packages;
    std::string m_missingTools;
};

// One suite per tool family, each a short test of its own.
class InfoZipPackagesTest : public PackageFormatsTest
{
};
class SevenZipPackagesTest : public PackageFormatsTest
{
};
class OtherToolPackagesTest : public PackageFormatsTest
{
};
class ManyEntriesPackageTest : public PackageFormatsTest
{
};

} // namespace

TEST_F(InfoZipPackagesTest, StagedWholeByteForByte)
{
    stageEach(kInfoZipFormats);
}

TEST_F(SevenZipPackagesTest, DeflateStagedAndOtherMethodsOrEncryptionRefusedWhole)
{
    stageEach(kSevenZipFormats);
}

TEST_F(OtherToolPackagesTest, StagedWholeByteForByte)
{
    stageEach(kOtherFormats);
}

TEST_F(ManyEntriesPackageTest, MoreEntriesThanTheCapAreRefusedWhole)
{
    stageEach(kTooManyEntries);
}

TEST_F(ManyEntriesPackageTest, ACountWrappedAt16BitsIsReadWhole)
{
    stageEach(kWrappedCount);
}

TEST_F(ManyEntriesPackageTest, ACountOf0xFFFFWithMoreEntriesIsReadWhole)
{
    stageEach(kCountAtItsMaximum);
}

TEST_F(InfoZipPackagesTest, AShortCountAndZip64SizesAreReadWhole)
{
    stageEach(kMiscountedEntries);
}

TEST_F(InfoZipPackagesTest, ACountAboveTheDirectoryIsRefusedWhole)
{
    stageEach(kMissingEntries);
}

TEST_F(InfoZipPackagesTest, ALocalHeaderNamingAnotherFileIsRefusedWhole)
{
    stageEach(kOtherLocalNames);
}

TEST_F(InfoZipPackagesTest, ADamagedOrSplitDirectoryIsRefusedWhole)
{
    stageEach(kUnreadableDirectories);
}

namespace
{

// Why the staging refuses a package, with the package named.
class StagingRefusalTest : public PackageFormatsTest
{
};

} // namespace

TEST_F(StagingRefusalTest, TheLineNamesThePackageAndTheCause)
{
    const FormatCase infoZip = {"infozip", nullptr}, split = {"infozip-split", nullptr},
                     damaged = {"infozip-broken-directory", nullptr},
                     miscounted = {"infozip-count-over-directory", nullptr};
    const std::string whole = package(infoZip), parts = package(split), broken = package(damaged),
                      missing = package(miscounted);
    skipWhereAToolIsMissing();
    ASSERT_FALSE(whole.empty() || parts.empty() || broken.empty() || missing.empty());
    struct Case
    {
        std::string archive;
        uint64_t limit;
        std::string cause;
    } cases[] = {
        {m_outside.pathOf("absent.zip"), 1ull << 30, "it cannot be opened (No such file or directory)"},
        {m_outside.writeFile("text.zip", "not a zip"), 1ull << 30, "it is no zip archive"},
        {parts + "/package.zip", 1ull << 30,
         "it is a split archive (its end record is on disk 4, its directory starts on disk 4)"},
        {broken + "/package.zip", 1ull << 30, "its central directory is damaged at entry 3"},
        {missing + "/package.zip", 1ull << 30,
         "the end record counts 10 entries, the central directory holds 9: entries are missing"},
        {whole + "/package.zip", 60000, "it unpacks to more than 60000 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cause);
        const std::string staging = m_outside.pathOf("staging");
        readertest::LogCapture log;
        EXPECT_FALSE(CPackageInstaller(writable(), staging, storesNoVersion, c.limit).stage(c.archive));
        const std::string printed = log.text();
        EXPECT_NE(std::string::npos, printed.find("CPackageInstaller: the package " + c.archive +
                                                  " is not unpacked: " + c.cause))
            << printed;
        EXPECT_FALSE(updatetest::exists(staging));
    }
}

namespace
{

// The updater checks at the local server, fetches the case's package and installs it into the writable
// folder.
class PackageFormatsUpdateTest : public PackageFormatsTest
{
  protected:
    void SetUp() override
    {
        PackageFormatsTest::SetUp();
        ASSERT_TRUE(nettest::makeCertificate(m_certs.path(), "local", "IP:127.0.0.1"));
        RkNetwork::g_HttpDataInfo.strCaFile = m_certs.pathOf("local.pem");
        m_server.reset(new nettest::LocalHttpServer(m_certs.pathOf("local.pem"), m_certs.pathOf("local.key"),
                                                    m_served.path()));
        ASSERT_TRUE(m_server->running());
    }

    // Serves the archive as the one package of the check's answer, and runs the update to its end; the log.
    std::string update(const std::string& archive)
    {
        const std::string bytes = readFile(archive);
        m_served.writeFile("package.zip", bytes);
        updatetest::Package package;
        package.fileName = "dl/package.zip";
        package.url = m_server->url("/file/package.zip");
        package.md5 = updatetest::md5Of(bytes);
        package.size = static_cast<int32_t>(bytes.size());
        package.resVer = 9;
        m_served.writeFile("answer", updatetest::AnswerBuilder::answer({package}));
        writeBundle("update/update.ini",
                    "[UpdateInfo]\nResVer=4\nTryCount=0\nurl=" + m_server->url("/file/answer") + "\n");
        readertest::LogCapture log;
        CUpdateEngine engine;
        updatetest::tickUntilOver(engine, m_lastKind);
        // The tick after the last report puts a staged package in place.
        engine.tick(1.0f / 30);
        m_resVer = engine.getResVer();
        return log.text();
    }

    // Each package through the updater: installed byte for byte with its version recorded, or refused with
    // its line, nothing of it installed and the version kept.
    template <std::size_t N> void updateEach(const FormatCase (&formats)[N])
    {
        for (const FormatCase& format : formats)
        {
            SCOPED_TRACE(format.name);
            UpdateTest::SetUp();
            const std::string dir = package(format);
            if (!dir.empty())
                updateAndCheck(format, dir);
        }
        skipWhereAToolIsMissing();
    }
    void updateAndCheck(const FormatCase& format, const std::string& dir)
    {
        const std::string log = update(dir + "/package.zip");
        EXPECT_EQ(kUpdateFinished, m_lastKind) << log;
        const std::map<std::string, std::string> installed = contentsBelow(writable());
        for (const auto& item : contentsBelow(dir + "/tree"))
        {
            const auto found = installed.find(item.first);
            const bool present = found != installed.end() && found->second == item.second;
            EXPECT_EQ(format.refusal == nullptr, present) << item.first;
        }
        EXPECT_EQ(format.refusal == nullptr ? 9 : 4, m_resVer) << log;
        if (format.refusal != nullptr)
        {
            EXPECT_NE(std::string::npos, log.find(format.refusal)) << log;
        }
    }

    int m_lastKind = -1; // the update's last event but progress
    int m_resVer = 0;
    engine2d::testing::TempDir m_certs;
    engine2d::testing::TempDir m_served;
    std::unique_ptr<nettest::LocalHttpServer> m_server;
};

// Two suites, each a short test of its own.
class InfoZipAnd7ZipUpdateTest : public PackageFormatsUpdateTest
{
};
class BsdtarAndPythonUpdateTest : public PackageFormatsUpdateTest
{
};

} // namespace

TEST_F(InfoZipAnd7ZipUpdateTest, InstalledOrRefusedWholeByTheUpdater)
{
    const FormatCase updates[] = {
        {"infozip-partial-folders", nullptr},
        {"infozip-zip64", nullptr},
        {"infozip-count-short", nullptr},
        {"zip64-sizes", nullptr},
        {"infozip-count-over-empty-directory", "entries are missing"},
        {"infozip-count-over-directory", "entries are missing"},
        {"infozip-local-name-differs", "names lua/evil.lua, its central header lua/main.lua"},
        {"7zip-aes", "refuses entry lua/main.lua: it is encrypted with AES"},
    };
    updateEach(updates);
}

TEST_F(BsdtarAndPythonUpdateTest, InstalledByTheUpdater)
{
    const FormatCase updates[] = {
        {"bsdtar", nullptr},
        {"python-jar-folders", nullptr},
        {"python-5mb-zeros", nullptr},
    };
    updateEach(updates);
}

namespace
{

class PackageFormatsOnASmallDiskTest : public updatetest::SmallDiskUpdateTest
{
};

} // namespace

// The free space is asked once, for the whole package, before anything is unpacked.
TEST_F(PackageFormatsOnASmallDiskTest, APackageLargerThanTheFreeSpaceIsRefusedWhole)
{
    const std::string archive = m_outside.pathOf("big.zip");
    updatetest::writeZip(archive, {{"a.txt", "first"}, {"zeros.bin", std::string(2 << 20, '\0')}});
    const std::string staging = getDocumentFilePath("update-staging");
    readertest::LogCapture log;
    EXPECT_FALSE(CPackageInstaller(writable(), staging, storesNoVersion).stage(archive));
    const std::string printed = log.text();
    EXPECT_NE(std::string::npos,
              printed.find("refuses the archive: it unpacks to 2097157 bytes and the disk has "))
        << printed;
    EXPECT_FALSE(updatetest::exists(staging));
}

// The declared bytes fit, but each small file takes a page of the disk: it fills a few hundred entries in,
// and one line says so.
TEST_F(PackageFormatsOnASmallDiskTest, ADiskThatFillsDuringTheUnpackGivesOneLine)
{
    std::map<std::string, std::string> files;
    for (int number = 0; number < 2000; ++number)
        files["f/" + std::to_string(number)] = "x";
    const std::string archive = m_outside.pathOf("small-files.zip");
    updatetest::writeZip(archive, files);
    const std::string staging = getDocumentFilePath("update-staging");
    readertest::LogCapture log;
    EXPECT_FALSE(CPackageInstaller(writable(), staging, storesNoVersion).stage(archive));
    const std::string printed = log.text();
    std::size_t lines = 0;
    for (std::string::size_type at = printed.find(" error name="); at != std::string::npos;
         at = printed.find(" error name=", at + 1))
        ++lines;
    EXPECT_EQ(1u, lines) << printed.substr(0, 2000);
    EXPECT_NE(
        std::string::npos,
        printed.find("errorMsg=No space left on device; the unpack stops here, the entries after it are not "
                     "unpacked"))
        << printed.substr(0, 2000);
    EXPECT_FALSE(updatetest::exists(staging));
}

// Ini files under failing calls: a read that stops short or fails loads nothing, and a save with any of its
// calls failed leaves the old file or the new one, whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "CFileHelper.h"
#include "CIniFile.h"
#include "CLuaIni.h"
#include "FaultSweep.h"
#include "ReaderTestFiles.h"
#include "TempDir.h"

using RkDataLogic::CFileHelper;
using RkDataLogic::CIniFile;

namespace
{

const std::string kOld = "[s]\nk=old\n\n";
const std::string kNew = "[s]\nk=new\n\n";

} // namespace

// A 1,260-byte account file read short or with an error: no part of it is taken for the whole.
TEST(IniReadFaultTest, AShortOrFailedReadLoadsNothing)
{
    engine2d::testing::TempDir folder;
    std::string text = "[acc]\n";
    while (text.size() < 1260)
        text += "user" + std::to_string(text.size()) + "=player\n";
    const std::string path = folder.writeFile("accountInfos.ini", text.substr(0, 1260));
    for (int error : {testfiles::kShortRead, EIO})
    {
        SCOPED_TRACE(error);
        testing::internal::CaptureStdout();
        testfiles::armFileFault(folder.path(), testfiles::kCallRead, 1, error);
        unsigned long size = 99;
        std::unique_ptr<unsigned char[]> data(CFileHelper::getFileData(path.c_str(), "rb", &size));
        CIniFile ini;
        ini.Set("kept", "k", "v");
        testfiles::armFileFault(folder.path(), testfiles::kCallRead, 1, error);
        const int loaded = ini.Load(path.c_str());
        testfiles::disarmFileFaults();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, data.get());
        EXPECT_EQ(0u, size);
        EXPECT_EQ(1, loaded);
        EXPECT_STREQ("v", ini.Get("kept", "k", "")) << "the present content stays";
        EXPECT_NE(std::string::npos, log.find("cannot load " + path)) << log;
    }
}

// A script that saves after a load that failed on a read writes nothing back over the file.
TEST(IniReadFaultTest, AScriptsIniReadShortIsNotWrittenOver)
{
    const std::string name = "script-short-read.ini";
    const std::string path = CFileHelper::getWritablePath(name.c_str());
    const std::string folder = path.substr(0, path.rfind('/'));
    readertest::writeText(path, kOld);
    RkDataLogic::CLuaIni ini;
    testing::internal::CaptureStdout();
    testfiles::armFileFault(folder, testfiles::kCallRead, 1, EIO);
    EXPECT_FALSE(ini.Load(name.c_str()));
    testfiles::disarmFileFaults();
    ini.Set("s", "k", "new");
    EXPECT_FALSE(ini.Save(name.c_str()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kOld, readertest::readText(path));
    EXPECT_NE(std::string::npos, log.find("not read whole, so it is not written over")) << log;

    EXPECT_TRUE(ini.Load(name.c_str())) << "a load that reads the file whole lifts the refusal";
    ini.Set("s", "k", "new");
    EXPECT_TRUE(ini.Save(name.c_str()));
    EXPECT_EQ(kNew, readertest::readText(path));
    remove(path.c_str());
}

// A save makes no folder; the temporary a killed save left beside the file gives it an unlink to make.
TEST(IniSaveFaultTest, EachFailedCallLeavesTheOldOrTheNewFileWhole)
{
    engine2d::testing::TempDir folder;
    const std::string path = folder.pathOf("settings.ini");
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(ended, waitpid(ended, nullptr, 0));
    const std::string left = path + "." + std::to_string(ended) + "-0.new";
    const testfiles::FaultSweep sweep = {folder.path(),
                                         [&]
                                         {
                                             readertest::writeText(path, kOld);
                                             readertest::writeText(left, "[s]\nk=cut");
                                         },
                                         [&]
                                         {
                                             CIniFile ini;
                                             if (ini.Load(path.c_str()) != 0)
                                                 return;
                                             ini.Set("s", "k", "new");
                                             ini.Save(path.c_str());
                                         },
                                         [&]
                                         {
                                             const std::string after = readertest::readText(path);
                                             EXPECT_TRUE(after == kOld || after == kNew) << after;
                                         },
                                         nullptr};
    int failures = 0;
    testfiles::sweepFileFaults(sweep,
                               {testfiles::kCallOpen, testfiles::kCallRead, testfiles::kCallWrite,
                                testfiles::kCallFsync, testfiles::kCallRename, testfiles::kCallUnlink},
                               failures);
    EXPECT_GT(failures, 0);
}

// The file helper: resource and writable paths, directories, zlib buffers, stored script runs, passwords.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <zlib.h>

#include "CCImage.h"
#include "CCPlatformPaths.h"
#include "CClientKeys.h"
#include "CFileHelper.h"
#include "DesktopPaths.h"
#include "LuaHost.h"
#include "TestSupport.h"

using RkDataLogic::CFileHelper;

namespace
{

// The data folder is computed once per process: point it at a folder of our own before anything asks.
const std::string& dataHome()
{
    // A local static is built on first use, so it is ready for the initialiser of kDataHomeSet
    // below, and one folder serves the whole process.
    static luatest::TempDir home;
    return home.path();
}
// Runs during static initialisation, before main starts any test. SetUp asserts the result, so no
// test goes on with the user's own data folder.
const bool kDataHomeSet = setenv("XDG_DATA_HOME", dataHome().c_str(), 1) == 0;

// Each test gets an empty bundle folder, but the data folder is shared by the whole process. A
// file written there can be found by later tests, so tests that write data copies use different
// names.
class FileHelperTest : public luatest::LuaStateTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(kDataHomeSet);
        engine2d::platform::setResourceRoot(m_bundle.path());
        // Screen size and image scaling are process-wide settings; they are set again here because
        // tests change them.
        CFileHelper::setScreenSize(960, 640);
        engine2d::CCImage::setIsScaleEnabled(true);
    }
    void TearDown() override { engine2d::CCImage::setIsScaleEnabled(true); }

    // Where the helper keeps the data copy of a relative path.
    static std::string dataCopy(const std::string& relative)
    {
        return getDocumentPath() + "/" + getBundleIdentifier() + "/" + relative;
    }

    luatest::TempDir m_bundle;
};

// No file of these names exists in either folder, so getPath returns the bare relative name and
// the table shows the renaming alone.
TEST_F(FileHelperTest, MediaNamesTakeTheirLargeScreenFormUnderTheResourceFolder)
{
    // At 960x640 images gain "@2x" and maps "@2x-ipad"; a plist gets "@2x-ipad" at 1024x768 but
    // "@2x" at 1136x640. Sounds and .spr files gain just the folder, and "config.ini" or a name
    // already under "resource/" stays as it is. A 480x320 screen, either way round, and 400x300
    // keep the plain image name, while 480x360 already takes the large one.
    struct Case
    {
        int width, height;
        const char* name;
        const char* relative;
    } cases[] = {
        {960, 640, "ui/bg.png", "resource/ui/bg@2x.png"},
        {640, 960, "ui/bg.rkj", "resource/ui/bg@2x.rkj"},
        {960, 640, "map/world.tmx", "resource/map/world@2x-ipad.tmx"},
        {1024, 768, "frames.plist", "resource/frames@2x-ipad.plist"},
        {1136, 640, "frames.plist", "resource/frames@2x.plist"},
        {960, 640, "sound/click.mp3", "resource/sound/click.mp3"},
        {960, 640, "anim/hero.spr", "resource/anim/hero.spr"},
        {960, 640, "resource/ui/bg.png", "resource/ui/bg.png"},
        {960, 640, "config.ini", "config.ini"},
        {480, 320, "ui/bg.png", "resource/ui/bg.png"},
        {320, 480, "ui/bg.png", "resource/ui/bg.png"},
        {400, 300, "ui/bg.png", "resource/ui/bg.png"},
        {480, 360, "ui/bg.png", "resource/ui/bg@2x.png"},
    };
    for (const Case& c : cases)
    {
        CFileHelper::setScreenSize(c.width, c.height);
        EXPECT_EQ(c.relative, CFileHelper::getPath(c.name)) << c.name << " on " << c.width << "x" << c.height;
    }
}

TEST_F(FileHelperTest, DataCopyComesBeforeTheBundleCopy)
{
    struct Case
    {
        const char* name;
        const char* relative;
    } cases[] = {{"ui/first.png", "resource/ui/first@2x.png"}, {"second.ini", "second.ini"}};
    // Each step adds a copy that takes precedence over the last answer: no file gives the relative
    // name, a bundle file its full path, and a data file wins although the bundle file is still
    // there.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.relative, CFileHelper::getPath(c.name));
        luatest::writeFile(m_bundle / c.relative, "bundle");
        EXPECT_EQ(m_bundle / c.relative, CFileHelper::getPath(c.name));
        luatest::writeFile(dataCopy(c.relative), "data");
        EXPECT_EQ(dataCopy(c.relative), CFileHelper::getPath(c.name));
    }
}

// With scaling on, an "@2x" file in the data folder is enough for getPath to answer with the plain
// name there, though no file of that name exists and the bundle has one. With scaling off the
// variant does not count and the bundle file is found.
TEST_F(FileHelperTest, MissingImageWithALargeVariantInTheDataFolderGivesItsPlainName)
{
    // A small screen, so that the name is not turned into its "@2x" form first.
    CFileHelper::setScreenSize(480, 320);
    luatest::writeFile(dataCopy("resource/ui/icon@2x.png"), "variant");
    luatest::writeFile(m_bundle / "resource/ui/icon.png", "bundle");
    EXPECT_EQ(dataCopy("resource/ui/icon.png"), CFileHelper::getPath("ui/icon.png"));
    engine2d::CCImage::setIsScaleEnabled(false);
    EXPECT_EQ(m_bundle / "resource/ui/icon.png", CFileHelper::getPath("ui/icon.png"));
}

TEST_F(FileHelperTest, AbsoluteAndNullNames)
{
    // An absolute name comes back unchanged, without folder or size suffix.
    EXPECT_EQ("/somewhere/x.png", CFileHelper::getPath("/somewhere/x.png"));
    luatest::CapturedOutput output;
    EXPECT_EQ("", CFileHelper::getPath(nullptr));
    EXPECT_EQ("getPath Input parameter == Null\n", output.text());
}

TEST_F(FileHelperTest, WritablePathCreatesTheFoldersButNotTheFile)
{
    const std::string path = CFileHelper::getWritablePath("save/a/b.dat");
    EXPECT_EQ(dataCopy("save/a/b.dat"), path);
    EXPECT_TRUE(CFileHelper::isDirExists(dataCopy("save").c_str()));
    EXPECT_TRUE(CFileHelper::isDirExists(dataCopy("save/a").c_str()));
    // The path is meant for a file still to be written, so its parent folders exist and the file
    // itself does not.
    EXPECT_FALSE(luatest::exists(path));
    EXPECT_EQ("", CFileHelper::getWritablePath(nullptr));
}

TEST_F(FileHelperTest, DirectoriesAndFileStates)
{
    luatest::TempDir dir;
    luatest::writeFile(dir / "file", "x");
    EXPECT_TRUE(CFileHelper::createDirs((dir / "one/two/three/").c_str()));
    EXPECT_TRUE(CFileHelper::isDirExists((dir / "one/two/three").c_str()));
    EXPECT_TRUE(CFileHelper::createDir((dir / "single").c_str()));
    // An existing folder makes createDir return false, so false does not always mean that the
    // folder is absent.
    EXPECT_FALSE(CFileHelper::createDir((dir / "single").c_str()));
    {
        luatest::CapturedOutput output;
        // "file" is a regular file, so no folder can be made below it.
        EXPECT_FALSE(CFileHelper::createDirs((dir / "file/below/").c_str()));
        EXPECT_FALSE(CFileHelper::createDirs(nullptr));
        EXPECT_NE(std::string::npos, output.text().find("createDirs Error " + dir.path() + "/file/below/"));
    }
    // The states are 1 for a folder, 0 for a file and -1 for a missing path.
    EXPECT_EQ(1, CFileHelper::getFileState(dir.path().c_str()));
    EXPECT_EQ(0, CFileHelper::getFileState((dir / "file").c_str()));
    EXPECT_EQ(-1, CFileHelper::getFileState((dir / "absent").c_str()));
    EXPECT_FALSE(CFileHelper::isDirExists((dir / "file").c_str()));
}

TEST_F(FileHelperTest, FileDataIsTheWholeFile)
{
    luatest::TempDir dir;
    // The length is passed because the data contains a zero byte, which would otherwise end the
    // string after "a".
    const std::string bytes("a\0b\xff", 4);
    luatest::writeFile(dir / "data.bin", bytes);
    unsigned long size = 99;
    // The caller owns the returned array and frees it with delete[].
    std::unique_ptr<unsigned char[]> data(CFileHelper::getFileData((dir / "data.bin").c_str(), "rb", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(data.get()), size));
    EXPECT_EQ(nullptr, CFileHelper::getFileData((dir / "absent").c_str(), "rb", &size));
    // size still held 4 from the read above, so 0 shows that a failed read resets it.
    EXPECT_EQ(0u, size);
}

TEST_F(FileHelperTest, MemoryBuffersRoundTripWithinTheirCapacities)
{
    const std::string text(100000, 'q');
    void* packed = nullptr;
    int packedSize = 0;
    ASSERT_TRUE(
        CFileHelper::SzipMemory(text.data(), static_cast<unsigned>(text.size()), &packed, &packedSize));
    // Takes over the array for delete[]; the raw pointer stays usable below as long as this owner
    // lives.
    std::unique_ptr<unsigned char[]> packedData(static_cast<unsigned char*>(packed));
    char* out = nullptr;
    unsigned outSize = 0;
    ASSERT_EQ(0, CFileHelper::unSzipMemory(static_cast<char*>(packed), static_cast<unsigned>(packedSize),
                                           &out, &outSize));
    std::unique_ptr<char[]> outData(out);
    EXPECT_EQ(text, std::string(out, outSize));

    // -3 is zlib's Z_DATA_ERROR. out still pointed at the earlier result, so the null below shows
    // that a failure clears it.
    EXPECT_EQ(-3, CFileHelper::unSzipMemory("plain text", 10, &out, &outSize));
    EXPECT_EQ(nullptr, out);
    // One byte more than the capacity must fail with -5, Z_BUF_ERROR, and not give a shortened
    // result.
    const std::string tooLarge = luatest::zlibCompress(std::string(CFileHelper::kInflateCapacity + 1, ' '));
    EXPECT_EQ(-5, CFileHelper::unSzipMemory(tooLarge.data(), static_cast<unsigned>(tooLarge.size()), &out,
                                            &outSize));
    EXPECT_EQ(nullptr, out);
}

// Adds the host's Lua state, the one in which executeScriptFile runs its scripts, so that tests
// can read the globals a script sets.
class ScriptFileTest : public FileHelperTest
{
  protected:
    void SetUp() override
    {
        FileHelperTest::SetUp();
        L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        // The state outlives each test, so values left by an earlier script are reset here.
        run("stored_runs = 0 ran = nil");
    }

    luatest::TempDir m_dir;
};

TEST_F(ScriptFileTest, RunsEveryStoredForm)
{
    for (const char* form : {"plain", "zlib", "scrambled", "scrambledzlib"})
        EXPECT_TRUE(
            CFileHelper::executeScriptFile((std::string(FIXTURE_DIR) + "/counter/" + form + ".lua").c_str()))
            << form;
    // The count starts at 0 and each of the four forms adds one, so a form that was accepted but
    // not run would show.
    EXPECT_EQ("4", global("stored_runs"));
    luatest::writeFile(m_dir / "tiny.lua", "x=1");
    EXPECT_TRUE(CFileHelper::executeScriptFile((m_dir / "tiny.lua").c_str()));
    EXPECT_EQ("1", global("x"));
}

TEST_F(ScriptFileTest, FailuresArePrintedAndRunNothing)
{
    // The assignment stands before the syntax error, yet it must not take effect: a chunk is
    // compiled whole before any of it runs.
    luatest::writeFile(m_dir / "syntax.lua", "ran = true return (");
    luatest::writeFile(m_dir / "raises.lua", "error('raised here', 0)");
    std::string chunk = "ran = true";
    // Padded with spaces to one byte over the capacity. Cut short it would still be valid Lua and
    // set ran, so the check on ran would reveal a truncated script being run.
    chunk.resize(CFileHelper::kInflateCapacity + 1, ' ');
    luatest::writeFile(m_dir / "large.lua", luatest::zlibCompress(chunk));
    // Inflating is tried first even for plain text, so this line is printed before the script's
    // own error.
    const std::string dataError =
        "RKDataLogic::CFileHelper executeScriptFile unSzipMemory error ignore Z_DATA_ERROR\n";
    struct Case
    {
        std::string path;
        std::string firstLine; // printed first
        std::string then;      // printed somewhere after it
    } cases[] = {
        {m_dir / "syntax.lua", dataError, "unexpected symbol near '<eof>'\n  "},
        {m_dir / "raises.lua", dataError, "raised here\n  "},
        {m_dir / "large.lua",
         "RKDataLogic::CFileHelper executeScriptFile unSzipMemory error ignore Z_BUF_ERROR\n", "\n  "},
        {m_dir / "absent.lua", "executeScriptFile fileName:" + m_dir.path() + "/absent.lua ", ""},
        {"", "executeScriptFile error pszFile == null ", ""},
    };
    for (const Case& c : cases)
    {
        // A marker on the stack. Cases that get as far as Lua must leave the stack empty, while a
        // missing file or an empty name leaves the marker alone, which is the 1 or 0 expected
        // below.
        lua_pushinteger(L, 3);
        luatest::CapturedOutput output;
        EXPECT_FALSE(CFileHelper::executeScriptFile(c.path.c_str())) << c.path;
        const std::string printed = output.text();
        // The first line must open the output, and the second text is searched for after its end,
        // so their order is checked too.
        EXPECT_EQ(0u, printed.find(c.firstLine)) << printed;
        EXPECT_NE(std::string::npos, printed.find(c.then, c.firstLine.size())) << printed;
        EXPECT_EQ('\n', printed.back()) << printed;
        EXPECT_EQ("<none>", global("ran"));
        EXPECT_EQ(c.then.empty() ? 1 : 0, lua_gettop(L)) << c.path;
        lua_settop(L, 0);
    }
    EXPECT_FALSE(CFileHelper::executeScriptFile(nullptr));
}

TEST_F(FileHelperTest, PasswordIsEncipheredWithTheKeySetting)
{
    const std::string cipher = CFileHelper::encryptPwd("abcd");
    std::size_t bytes = 0;
    // Counts the bytes behind the percent-encoded text: "%" and its two digits are one byte, any
    // other character is one byte by itself.
    for (std::size_t i = 0; i < cipher.size(); ++bytes)
        i += cipher[i] == '%' ? 3 : 1;
    EXPECT_EQ(16u, bytes) << cipher;
    // Sixteen bytes take 16 characters if none is escaped and 48 if all are.
    EXPECT_GE(cipher.size(), 16u);
    EXPECT_LE(cipher.size(), 48u);
    EXPECT_EQ("", CFileHelper::encryptPwd(nullptr));

    RkSystem::CClientKeys& keys = RkSystem::CClientKeys::Instance();
    // The key belongs to a process-wide object, so it is put back below; the reset must also bring
    // back the first cipher text.
    ASSERT_TRUE(keys.SetPasswordKey("12345678"));
    EXPECT_NE(cipher, CFileHelper::encryptPwd("abcd"));
    keys.ResetToDefaults();
    EXPECT_EQ(cipher, CFileHelper::encryptPwd("abcd"));
}

TEST(ClientInflate, InflatesZlibAndGzipBeyondItsFirstBuffer)
{
    std::string text;
    // Changing numbers keep the text from being one repeated pattern, and its length makes the
    // output buffer grow.
    for (int i = 0; text.size() < 700000; ++i)
        text += std::to_string(i) + ",";
    const std::string zlib = luatest::zlibCompress(text);
    // compressBound allows for the zlib wrapper; the 32 extra bytes leave room for the longer gzip
    // header and trailer.
    std::string gzip(compressBound(text.size()) + 32, '\0');
    z_stream stream{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip wrapper.
    ASSERT_EQ(Z_OK, deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY));
    stream.next_in = reinterpret_cast<Bytef*>(&text[0]);
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&gzip[0]);
    stream.avail_out = static_cast<uInt>(gzip.size());
    // The buffer holds the worst case, so a single call with Z_FINISH reaches the end of the
    // stream.
    ASSERT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // Cut to the bytes actually written, or the unused zeros would be passed on as input.
    gzip.resize(stream.total_out);
    deflateEnd(&stream);

    for (const std::string* packed : std::initializer_list<const std::string*>{&zlib, &gzip})
    {
        void* out = nullptr;
        const int length =
            RkDataLogic::ccInflateMemory(packed->data(), static_cast<int>(packed->size()), &out);
        // This result is an array for delete[], unlike the one from ccInflateGZipFile below, which
        // is released with free.
        std::unique_ptr<unsigned char[]> data(static_cast<unsigned char*>(out));
        ASSERT_EQ(static_cast<int>(text.size()), length);
        EXPECT_EQ(text, std::string(reinterpret_cast<char*>(data.get()), length));
    }
}

TEST(ClientInflate, DamagedOrOversizedInputGivesNothing)
{
    const std::string zlib = luatest::zlibCompress(std::string(300000, 'z'));
    // One byte above the limit, the smallest size that must be refused.
    const std::string tooLarge =
        luatest::zlibCompress(std::string(RkDataLogic::CFileHelper::kMaxInflatedSize + 1, 0));
    struct Case
    {
        std::string input;
        const char* printed;
    } cases[] = {
        {zlib.substr(0, zlib.size() / 2), "RkDataLogic: ZipUtils: Incorrect zlib compressed data!\r\n"},
        {"not compressed at all", "RkDataLogic: ZipUtils: Incorrect zlib compressed data!\r\n"},
        {tooLarge, "RkDataLogic: ZipUtils: inflated data above 67108864 bytes\n"
                   "RkDataLogic: ZipUtils: Unknown error while decompressing map data!\r\n"},
    };
    for (const Case& c : cases)
    {
        // Starts as a non-null value that is never dereferenced, so the null expected below must
        // have been written by the call.
        void* out = reinterpret_cast<void*>(1);
        luatest::CapturedOutput output;
        EXPECT_EQ(0, RkDataLogic::ccInflateMemory(c.input.data(), static_cast<int>(c.input.size()), &out));
        EXPECT_EQ(c.printed, output.text());
        EXPECT_EQ(nullptr, out);
    }
}

TEST(ClientInflate, GzipFileIsReadWhole)
{
    luatest::TempDir dir;
    const std::string text(1500000, 'g');
    gzFile file = gzopen((dir / "data.gz").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(static_cast<int>(text.size()), gzwrite(file, text.data(), static_cast<unsigned>(text.size())));
    // Closing flushes the last compressed bytes and the trailer; the file is complete only after
    // this.
    gzclose(file);

    void* out = nullptr;
    const int length = RkDataLogic::ccInflateGZipFile((dir / "data.gz").c_str(), &out);
    ASSERT_EQ(static_cast<int>(text.size()), length);
    EXPECT_EQ(text, std::string(static_cast<char*>(out), length));
    free(out);

    luatest::CapturedOutput output;
    // A file that cannot be opened gives -1, not 0, and out, which still held the freed address,
    // is set to null.
    EXPECT_EQ(-1, RkDataLogic::ccInflateGZipFile((dir / "absent.gz").c_str(), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ("RkDataLogic: ZipUtils: error open gzip file: " + dir.path() + "/absent.gz\n", output.text());
}

TEST(FileSystemRoutines, ExistenceAndNestedFolders)
{
    luatest::TempDir dir;
    luatest::writeFile(dir / "file", "x");
    EXPECT_TRUE(RkDataLogic::pathExists((dir / "file").c_str()));
    // The folder exists, but its name with a closing slash does not count as an existing path.
    EXPECT_FALSE(RkDataLogic::pathExists((dir.path() + "/").c_str()));
    EXPECT_FALSE(RkDataLogic::pathExists(nullptr));

    // With no mask the mode found below is exactly the one makeDirs asked for; the old mask is put
    // back right after.
    const mode_t previous = umask(0);
    EXPECT_TRUE(RkDataLogic::makeDirs((dir.path() + "/").c_str(), "a/b\\c"));
    umask(previous);
    struct stat info;
    // The backslash is an ordinary character here, so "b\c" is a single folder inside "a".
    ASSERT_EQ(0, stat((dir / "a/b\\c").c_str(), &info));
    EXPECT_EQ(0755u, info.st_mode & 0777u);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A name of 260 characters is over the usual limit of 255 for one path component, so the
    // folder cannot be made.
    EXPECT_FALSE(RkDataLogic::makeDirs(nullptr, (dir.path() + "/" + std::string(260, 'n')).c_str()));

    EXPECT_TRUE(RkDataLogic::renameFile((dir / "file").c_str(), (dir / "moved").c_str()));
    // The first rename moved the file away, so the same source is now missing.
    EXPECT_FALSE(RkDataLogic::renameFile((dir / "file").c_str(), (dir / "again").c_str()));
    EXPECT_TRUE(RkDataLogic::removeFile((dir / "moved").c_str()));
    EXPECT_FALSE(RkDataLogic::removeFile(nullptr));
}

} // namespace

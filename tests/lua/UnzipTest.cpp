// Unpacking downloaded archives: normal archives, and hostile ones that must not write outside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <zip.h>

#include "CFileHelper.h"
#include "TestSupport.h"

using RkDataLogic::CFileHelper;
namespace fs = std::filesystem;

namespace
{

// The value becomes the high byte of an entry's "version made by" field, which tells an unpacker
// how to read the external attributes. With 20 in the low byte, kUnix gives (3 << 8) | 20 = 788
// and kMsDos gives plain 20.
enum Host : unsigned
{
    kMsDos = 0,
    kUnix = 3
};

// One member for writeZip to add; the defaults describe a deflated MS-DOS file. The directory flag
// only picks the attributes: writeZip adds no "/" to the name, so a test can give a folder name a
// file's attributes.
struct Entry
{
    std::string name;
    std::string data;
    bool directory = false;
    Host host = kMsDos;
    int method = Z_DEFLATED;
};

Entry directory(const std::string& name, Host host = kMsDos)
{
    return Entry{name, "", true, host, Z_DEFLATED};
}

// Method 0 stores the data as it is, so damage() can find it in the archive by its text.
Entry file(const std::string& name, const std::string& data, Host host = kMsDos, int method = Z_DEFLATED)
{
    return Entry{name, data, false, host, method};
}

// Writes the entries in the given order, repeated names included. An archive already at the path
// is replaced, so a test can call this again for its next case. It returns void because the ASSERT
// macros leave the function with a plain return.
void writeZip(const std::string& path, const std::vector<Entry>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zip);
    for (const Entry& entry : entries)
    {
        zip_fileinfo info = {};
        if (entry.host == kMsDos)
        {
            info.external_fa = entry.directory ? 0x10 : 0x20;
        }
        else
        {
            // A Unix host keeps the file mode in the upper 16 bits: 0100644 is 0x81A4, which
            // becomes 0x81A40000. The u suffix matters, as that value does not fit a signed 32-bit
            // int.
            info.external_fa = (entry.directory ? 040755u : 0100644u) << 16;
        }
        // Negative window bits write a bare deflate stream without a zlib header, as the zip
        // format wants. Level 6 goes with deflate and 0 with stored data.
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, entry.method, entry.method ? 6 : 0, 0, -MAX_WBITS, 8,
                                               Z_DEFAULT_STRATEGY, nullptr, 0, (entry.host << 8) | 20, 0));
        // Folders and empty files skip the write; opening and closing the entry is enough to
        // record it with size 0.
        if (!entry.data.empty())
        {
            ASSERT_EQ(ZIP_OK,
                      zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    // Closing writes the central directory, without which the archive cannot be read.
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

// Flips one byte of the archive inside the first occurrence of `inside`.
void damage(const std::string& path, const std::string& inside)
{
    std::string bytes = luatest::readFile(path);
    const std::string::size_type at = bytes.find(inside);
    ASSERT_NE(std::string::npos, at);
    // XOR with a nonzero value is sure to change the byte, and the length stays the same, so sizes
    // and offsets still hold and only the checksum disagrees. For the 24-byte payload used below,
    // the byte at offset 12 changes.
    bytes[at + inside.size() / 2] ^= 0x5A;
    luatest::writeFile(path, bytes);
}

// Every file and folder below root, as paths relative to it; links are listed, not followed.
std::vector<std::string> treeBelow(const std::string& root)
{
    std::vector<std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(root))
        found.push_back(item.path().lexically_relative(root).string());
    // Directory iteration has no fixed order, so the list is sorted to be comparable. The order is
    // by byte: "META-INF" comes before "a".
    std::sort(found.begin(), found.end());
    return found;
}

// Each test gets its own fixture object and so its own temporary folder. archive() and out() only
// compose paths and create nothing; a test that needs the output folder beforehand must make it.
class UnzipTest : public ::testing::Test
{
  protected:
    std::string archive() const { return m_root / "archive.zip"; }
    std::string out() const { return m_root / "out"; }

    luatest::TempDir m_root;
};

TEST_F(UnzipTest, UnpacksDirectoriesAndFiles)
{
    // The explicit length keeps the leading zero byte; built from the pointer alone, the string
    // would be empty.
    const std::string binary("\0\1\2\xff tail", 8);
    writeZip(archive(), {directory("dir/"), file("dir/one.txt", "first file"), directory("dir/sub/", kUnix),
                         file("dir/sub/two.bin", binary, kUnix, 0), file("dir/empty.txt", "")});
    // With no mask, the folder modes checked below are the ones the unpacker asked for. Under a
    // usual mask of 022, a request for 0777 would also end as 0755 and go unnoticed.
    const mode_t previous = umask(0);
    luatest::CapturedOutput output;
    const bool unpacked = CFileHelper::unZip(archive().c_str(), out().c_str());
    const std::string printed = output.text();
    // The mask belongs to the whole process, so it is put back before any assertion can leave the
    // test.
    umask(previous);

    EXPECT_TRUE(unpacked);
    EXPECT_EQ("CFileHelper::unZip begin\nCFileHelper::unZip end\n", printed);
    EXPECT_EQ("first file", luatest::readFile(out() + "/dir/one.txt"));
    EXPECT_EQ(binary, luatest::readFile(out() + "/dir/sub/two.bin"));
    EXPECT_TRUE(luatest::exists(out() + "/dir/empty.txt"));
    // One folder comes from an MS-DOS entry, which carries no mode, the other from a Unix entry
    // with 0755; both must end up the same.
    for (const char* folder : {"/dir", "/dir/sub"})
    {
        struct stat info;
        ASSERT_EQ(0, stat((out() + folder).c_str(), &info));
        EXPECT_EQ(0755u, info.st_mode & 0777u) << folder;
    }
}

TEST_F(UnzipTest, ArchiveWithoutDirectoryEntriesStillMakesEachFilesFolder)
{
    writeZip(archive(), {file("x/y/z.txt", "deep"), file("top.txt", "top")});
    // The slash at the end of the target folder must make no difference. The folder does not exist
    // yet, so unZip has to create it as well as x/y.
    EXPECT_TRUE(CFileHelper::unZip(archive().c_str(), (out() + "/").c_str()));
    EXPECT_EQ("deep", luatest::readFile(out() + "/x/y/z.txt"));
    EXPECT_EQ("top", luatest::readFile(out() + "/top.txt"));
}

// Folder entries for some folders only (zip -r, then zip -r -D), and an MS-DOS folder entry without the
// folder attribute (as jar writes them): "/" at the end makes a folder, and every file gets its folders.
TEST_F(UnzipTest, EveryFileGetsItsFoldersWhateverTheFolderEntries)
{
    writeZip(archive(), {directory("a/"), file("b/c/made.txt", "made"), file("a/kept.txt", "kept"),
                         file("META-INF/", ""), file("META-INF/MANIFEST.MF", "Manifest-Version: 1.0")});
    EXPECT_TRUE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    EXPECT_EQ((std::vector<std::string>{"META-INF", "META-INF/MANIFEST.MF", "a", "a/kept.txt", "b", "b/c",
                                        "b/c/made.txt"}),
              treeBelow(out()));
    EXPECT_EQ("made", luatest::readFile(out() + "/b/c/made.txt"));
}

// Every case starts from the same folder: a link to another directory and no other content. The
// unpack must fail with the expected message and leave nothing but first.txt behind.
TEST_F(UnzipTest, HostileEntriesFailTheUnpackWithoutWritingOutside)
{
    luatest::TempDir victim;
    // This path lies in a separate temporary folder, so an unpacker that honoured absolute names
    // would leave a file there.
    const std::string absolute = victim / "abs";
    struct Case
    {
        std::vector<Entry> entries;
        std::string damageInside; // bytes of an entry to damage after writing
        std::string logged;
    } cases[] = {
        {{file("../x", "escaped")}, "", "refuses entry ../x"},
        {{file(absolute, "escaped")}, "", "refuses entry " + absolute},
        {{file("a\\..\\b", "escaped")}, "", "refuses entry a\\..\\b: its name holds a backslash"},
        {{file("a\\b", "kept in")}, "", "refuses entry a\\b: its name holds a backslash"},
        {{file("ok/../../y", "escaped")}, "", "refuses entry ok/../../y"},
        {{directory("../up/")}, "", "refuses entry ../up/"},
        {{file(std::string(300, 'n'), "long")}, "", "entry name longer than 256 bytes"},
        {{file("stored.txt", "STORED-PAYLOAD-TO-DAMAGE", kMsDos, 0)},
         "STORED-PAYLOAD-TO-DAMAGE",
         "corrupt entry stored.txt"},
        {{file("link/evil.txt", "through the link")}, "", "refuses entry link/evil.txt"},
        {{file("link", "over the link")}, "", "refuses entry link: outside"},
        {{directory("link/")}, "", "refuses entry link/: outside"},
    };
    // Target of the link planted in the output folder. It starts empty, so anything found in it
    // was written through the link.
    luatest::TempDir outside;
    for (Case& c : cases)
    {
        // remove_all deletes the link itself and does not follow it, so each case gets a fresh
        // folder while `outside` stays as it was.
        fs::remove_all(out());
        fs::create_directories(out());
        ASSERT_EQ(0, symlink(outside.path().c_str(), (out() + "/link").c_str()));
        // A harmless entry goes first in every archive. Finding it afterwards shows that unpacking
        // had begun and that the bad entry is what stopped it.
        c.entries.insert(c.entries.begin(), file("first.txt", "written before"));
        writeZip(archive(), c.entries);
        if (!c.damageInside.empty())
            damage(archive(), c.damageInside);

        luatest::CapturedOutput output;
        EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), out().c_str())) << c.logged;
        const std::string printed = output.text();
        EXPECT_NE(std::string::npos, printed.find(c.logged)) << printed;
        // The listing starts at m_root, not at out, so that "../x", which would land beside the
        // archive, is seen too. The exact match also rules out half-written files, such as the
        // corrupt stored.txt, and folders made for a refused name, such as out/ok.
        EXPECT_EQ((std::vector<std::string>{"archive.zip", "out", "out/first.txt", "out/link"}),
                  treeBelow(m_root.path()))
            << c.logged;
        EXPECT_TRUE(treeBelow(outside.path()).empty()) << c.logged;
        EXPECT_FALSE(luatest::exists(absolute)) << c.logged;
    }
}

// A file where a folder must go: each entry below it gets its line, the others are unpacked.
TEST_F(UnzipTest, EachEntryUnderAFolderBlockedByAFileIsReportedAndSkipped)
{
    writeZip(archive(), {file("blk/a.txt", "a"), directory("blk/sub/"), file("blk/sub/b.txt", "b"),
                         file("ok.txt", "ok")});
    fs::create_directories(out());
    // With a regular file named blk in the way, the system refuses any path below it with "Not a
    // directory".
    luatest::writeFile(out() + "/blk", "a file");
    luatest::CapturedOutput output;
    EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    const std::string printed = output.text();
    for (const char* entry : {"blk/a.txt", "blk/sub/", "blk/sub/b.txt"})
    {
        // The two spaces end the name, so the search for "blk/sub/" cannot match the line about
        // "blk/sub/b.txt".
        const std::string line = "unZip fopen error name=" + out() + "/" + entry + "  ";
        const std::string::size_type at = printed.find(line);
        ASSERT_NE(std::string::npos, at) << entry << "\n" << printed;
        // A second search from just after the first hit makes sure the entry is reported once
        // only.
        EXPECT_EQ(std::string::npos, printed.find(line, at + 1)) << entry << "\n" << printed;
        const std::string whole = printed.substr(at, printed.find('\n', at) - at);
        const std::string cause = "errorMsg=Not a directory";
        // Compares the end of the line with the cause. The min keeps the subtraction from wrapping
        // below zero when the line is shorter than the cause, which would make substr throw.
        EXPECT_EQ(cause, whole.substr(whole.size() - std::min(whole.size(), cause.size()))) << whole;
    }
    // The call returned false, yet the entry after the blocked ones was still unpacked.
    EXPECT_EQ("ok", luatest::readFile(out() + "/ok.txt"));
    EXPECT_EQ("a file", luatest::readFile(out() + "/blk"));
}

// Two central entries that point at the same packed bytes (the overlapping form of a zip bomb); they share
// a name, as their one local header does.
TEST_F(UnzipTest, EntriesSharingPackedBytesFailTheUnpack)
{
    writeZip(archive(), {file("a.txt", "same bytes"), file("a.txt", "same bytes")});
    std::string bytes = luatest::readFile(archive());
    // Looks for the second central header by searching on from 4 bytes past the first signature.
    const std::string::size_type second =
        bytes.find(std::string("PK\1\2", 4), bytes.find(std::string("PK\1\2", 4)) + 4);
    ASSERT_NE(std::string::npos, second);
    // The offset field is 4 bytes wide at position 42 of a central header. The first local header
    // starts the file, so its offset is 0.
    for (int i = 0; i < 4; ++i)
        bytes[second + 42 + i] = 0; // the second's local header offset: the first's
    luatest::writeFile(archive(), bytes);

    luatest::CapturedOutput output;
    EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    EXPECT_NE(std::string::npos, output.text().find("refuses entry a.txt: it overlaps another entry"))
        << output.text();

    // Files that pack a thousand times smaller are no bombs: blank map data, padding.
    writeZip(archive(), {file("blank.map", std::string(8 << 20, '\0'))});
    EXPECT_TRUE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    // Compared inside EXPECT_TRUE, so a failure does not print two strings of 8 MiB.
    EXPECT_TRUE(std::string(8 << 20, '\0') == luatest::readFile(out() + "/blank.map"));
}

// The sizes the directory declares are summed before the first entry is unpacked.
TEST_F(UnzipTest, ArchivesDeclaringMoreThanTheCapAreRefusedWhole)
{
    // Each entry will claim 600 MiB, or 629145600 bytes, which is below the cap of 1073741824.
    // Only the sum, 1258291200, exceeds it, so a check of single entries would let this archive
    // pass.
    writeZip(archive(), {file("a.bin", "a"), file("b.bin", "b")});
    std::string bytes = luatest::readFile(archive());
    const std::string central("PK\1\2", 4);
    for (std::string::size_type at = bytes.find(central); at != std::string::npos;
         at = bytes.find(central, at + 4))
        for (int i = 0; i < 4; ++i)
            bytes[at + 24 + i] = static_cast<char>(((600u << 20) >> (8 * i)) & 0xFF); // uncompressed size
    luatest::writeFile(archive(), bytes);

    luatest::CapturedOutput output;
    EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    const std::string printed = output.text();
    EXPECT_NE(std::string::npos,
              printed.find("refuses the archive: it unpacks to more than 1073741824 bytes"))
        << printed;
    // treeBelow throws for a missing folder, so this also needs the output folder to exist, though
    // empty, after the refusal.
    EXPECT_TRUE(treeBelow(out()).empty());
}

TEST_F(UnzipTest, DamagedCompressedEntryFails)
{
    // The digits vary enough to keep the packed stream long, and they are the same on every run.
    std::string data;
    for (int i = 0; data.size() < 20000; ++i)
        data += std::to_string(i * 7919 % 10007);
    writeZip(archive(), {file("packed.txt", data)});
    std::string bytes = luatest::readFile(archive());
    // The local header takes 30 bytes and the name 10, so packed data begins at byte 40. The range
    // therefore hits the deflate stream and leaves the header readable.
    for (std::size_t i = 60; i < 200; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    luatest::writeFile(archive(), bytes);
    EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), out().c_str()));
    // The file that was being written when unpacking failed must not stay behind.
    EXPECT_FALSE(luatest::exists(out() + "/packed.txt"));
}

TEST_F(UnzipTest, MissingArchivesAndFoldersAreRefused)
{
    luatest::writeFile(m_root / "notazip.zip", "just text");
    EXPECT_FALSE(CFileHelper::unZip((m_root / "absent.zip").c_str(), out().c_str()));
    EXPECT_FALSE(CFileHelper::unZip((m_root / "notazip.zip").c_str(), out().c_str()));
    EXPECT_FALSE(CFileHelper::unZip("", out().c_str()));
    EXPECT_FALSE(CFileHelper::unZip(archive().c_str(), ""));
    // Null pointers must give false like the other bad arguments, not crash.
    EXPECT_FALSE(CFileHelper::unZip(nullptr, nullptr));
}

// "pkg" is cut from the names and only what lies in "res" is kept: pkg/res/a.txt becomes
// res/a.txt, and pkg/other/c.txt is left out.
TEST_F(UnzipTest, ByFolderDropsThePrefixAndKeepsOneFolder)
{
    writeZip(archive(),
             {file("pkg/res/a.txt", "a"), file("pkg/res/deep/b.txt", "b"), file("pkg/other/c.txt", "c")});
    luatest::CapturedOutput output;
    EXPECT_TRUE(CFileHelper::unZipByFolder(archive().c_str(), "pkg", "res", out().c_str()));
    EXPECT_EQ("unZipByFolder unzClose\nunZipByFolder success\n", output.text());
    EXPECT_EQ("a", luatest::readFile(out() + "/res/a.txt"));
    EXPECT_EQ("b", luatest::readFile(out() + "/res/deep/b.txt"));
    EXPECT_FALSE(luatest::exists(out() + "/other"));

    // Joined to the output folder as it stands, this name leads up to m_root/res/z.txt, which is
    // the place checked below.
    writeZip(archive(), {file("pkg/../../res/z.txt", "escaped")});
    EXPECT_FALSE(CFileHelper::unZipByFolder(archive().c_str(), "pkg", "res", out().c_str()));
    EXPECT_FALSE(luatest::exists(m_root / "res"));
}

TEST_F(UnzipTest, ToMemoryGivesTheLastEntry)
{
    writeZip(archive(), {file("one", "first"), file("two", "second")});
    char* data = nullptr;
    int size = 0;
    ASSERT_TRUE(CFileHelper::unZipFileToMemory(archive().c_str(), &data, &size));
    // The caller owns the buffer and frees it with delete[], hence the array form of unique_ptr.
    std::unique_ptr<char[]> owned(data);
    EXPECT_EQ(6, size);
    // The string comparison needs a zero byte after the data, one that the size of 6 does not
    // count.
    EXPECT_STREQ("second", data);
    EXPECT_FALSE(CFileHelper::unZipFileToMemory((m_root / "absent.zip").c_str(), &data, &size));

    // The last entry is the directory's, whatever the end record counts.
    std::string bytes = luatest::readFile(archive());
    ASSERT_GE(bytes.size(), 22u);
    // An archive without a comment ends with its 22-byte end record; the signature check confirms
    // that before the record is edited.
    const size_t end = bytes.size() - 22;
    ASSERT_EQ(0, bytes.compare(end, 4, "PK\5\6"));
    // Positions 8 and 10 hold the entry counts for this disk and in total. Both drop from 2 to 1
    // while the directory still lists two entries, so a reader that trusted the count would return
    // "first".
    bytes[end + 8] = bytes[end + 10] = 1;
    luatest::writeFile(archive(), bytes);
    ASSERT_TRUE(CFileHelper::unZipFileToMemory(archive().c_str(), &data, &size));
    // Frees the first buffer and takes over the new one.
    owned.reset(data);
    EXPECT_STREQ("second", data);
}

} // namespace

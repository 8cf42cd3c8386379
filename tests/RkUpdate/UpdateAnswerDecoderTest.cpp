// The update check answer: field order, bounds, error numbers, and the names the server may give.
#include <gtest/gtest.h>

#include "UpdateAnswerBuilder.h"
#include "UpdateAnswerDecoder.h"
#include "UpdateNames.h"

using namespace RkUpdate;
using updatetest::AnswerBuilder;
using updatetest::Package;

namespace
{

// The length limits in the tests below are worked out from the size of this root, 13 bytes.
const std::string kRoot = "/data/app/app";

// The size is passed along with the pointer, so zero bytes inside the answer reach the decoder as
// data and do not end it.
int decode(const std::string& bytes, UpdateAnswer& answer)
{
    return decodeNetData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kRoot, answer);
}

// The count must not exceed the size: the unsigned subtraction would wrap and substr would return
// the whole text.
std::string withoutLast(const std::string& bytes, size_t count)
{
    return bytes.substr(0, bytes.size() - count);
}

} // namespace

TEST(UpdateAnswerDecoder, ReadsEveryFieldInWireOrder)
{
    // The fields carry values that differ from each other, so two fields read in the wrong order
    // make a check fail.
    Package first;
    first.download = 0;
    first.fileName = "res/a.zip";
    first.size = 1000;
    first.unzipDir = "res";
    first.md5 = "0123456789abcdef0123456789abcdef";
    first.url = "https://host/a.zip";
    first.info = "maps";
    first.resVer = 7;
    first.deleteList = {"res/old", "lua/x.lua"};
    Package second;
    second.fileName = "b.zip";
    second.resVer = 8;
    AnswerBuilder builder;
    // The order is result, package count, the packages, program flag, address, message. The flag
    // is 5 to show that a value other than 1 also reads as true.
    builder.i32(1)
        .i32(2)
        .package(first)
        .package(second)
        .i32(5)
        .text("https://host/new")
        .text("please update");

    UpdateAnswer answer;
    EXPECT_EQ(0, decode(builder.bytes(), answer));
    ASSERT_EQ(2u, answer.packages.size());
    const DownLoadInfo& a = answer.packages.front();
    EXPECT_FALSE(a.bDownload);
    EXPECT_EQ("res/a.zip", a.fileName);
    EXPECT_EQ(1000, a.size);
    EXPECT_EQ("res", a.unzipDir);
    EXPECT_EQ(first.md5, a.md5);
    EXPECT_EQ("https://host/a.zip", a.url);
    EXPECT_EQ("maps", a.strUpdateInfo);
    EXPECT_EQ(7, a.resVer);
    EXPECT_EQ((std::list<std::string>{"res/old", "lua/x.lua"}), a.deleteList);
    // Nothing built above sets tries; a freshly decoded package starts at 0.
    EXPECT_EQ(0, a.tries);
    // The second package leaves the download field at the builder's default, which decodes as
    // true, the opposite of the first.
    EXPECT_TRUE(answer.packages.back().bDownload);
    EXPECT_EQ(8, answer.packages.back().resVer);
    EXPECT_TRUE(answer.bProgramUpdate);
    EXPECT_EQ("https://host/new", answer.strProgramUrl);
    EXPECT_EQ("please update", answer.strProgramInfo);
}

TEST(UpdateAnswerDecoder, ShortAndMalformedAnswers)
{
    const std::string one = AnswerBuilder::answer({Package()});
    // The built answer ends with the 4-byte program flag, so this cut leaves complete records and
    // nothing after them.
    const std::string recordsOnly = withoutLast(one, 4);
    AnswerBuilder longName;
    // A text is sent as its length and then its bytes. This name claims 50 bytes and only 3
    // follow.
    longName.i32(1).i32(1).i32(1).i32(50).raw("abc");
    AnswerBuilder negativeSize;
    negativeSize.i32(1).i32(1).i32(1).text("a.zip").i32(-1);
    AnswerBuilder twoThenCut;
    // The count promises two records but the bytes end after the first. That complete first record
    // is dropped too, unlike the case where only the flag is missing.
    twoThenCut.i32(1).i32(2).package(Package());
    AnswerBuilder cutAddress;
    // Here the address claims 9 bytes and 5 follow. The records and the flag were read before it
    // and are kept despite the error.
    cutAddress.i32(1).i32(1).package(Package()).i32(1).i32(9).raw("https");
    AnswerBuilder cutMessage;
    cutMessage.i32(1).i32(1).package(Package()).i32(1).text("https://x").i32(4).raw("ab");
    AnswerBuilder trailing;
    trailing.i32(1).i32(1).package(Package()).i32(0).text("u").text("m").raw("zz");
    AnswerBuilder negativeCount;
    // A count of -3 is read as no packages, and reading goes on to the flag.
    negativeCount.i32(1).i32(-3).i32(1);
    AnswerBuilder resultZero;
    // A full package and a set flag follow the result, so the row shows that a result of 0 stops
    // the reading before them.
    resultZero.i32(0).i32(1).package(Package()).i32(1);
    Package longMd5;
    longMd5.md5 = std::string(256, 'a');
    Package zeroInText;
    zeroInText.url = std::string("https://a\0b", 11);

    struct Case
    {
        const char* what;
        std::string bytes;
        int error;
        size_t packages;
        bool programFlag;
    };
    // The error number tells at which field the reading stopped. An error inside the records
    // leaves no packages, while one after them keeps the packages already read. An answer under 8
    // bytes gives 0 and nothing else, so error 0 alone does not mean that there was content.
    const Case cases[] = {
        {"shorter than 8 bytes", std::string("\0\0\0\1\0\0\0", 7), 0, 0, false},
        {"result 0 reads nothing", resultZero.bytes(), 0, 0, false},
        {"8 bytes, no program flag", AnswerBuilder().i32(1).i32(0).bytes(), 326, 0, false},
        {"records kept without the flag", recordsOnly, 326, 1, false},
        {"name past the end", longName.bytes(), 132, 0, false},
        {"negative size", negativeSize.bytes(), 148, 0, false},
        {"second record cut: all dropped", twoThenCut.bytes(), 109, 0, false},
        {"ends after the flag", AnswerBuilder::answer({Package()}, 5), 0, 1, true},
        {"two bytes after the flag", AnswerBuilder::answer({Package()}, 1) + "xy", 340, 1, true},
        {"address past the end", cutAddress.bytes(), 351, 1, true},
        {"message past the end", cutMessage.bytes(), 378, 1, true},
        {"bytes after the message", trailing.bytes(), 0, 1, false},
        {"negative count gives none", negativeCount.bytes(), 0, 0, true},
        {"md5 longer than 255 bytes", AnswerBuilder::answer({longMd5}), 198, 0, false},
        {"text cut at a zero byte", AnswerBuilder::answer({zeroInText}), 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UpdateAnswer answer;
        EXPECT_EQ(c.error, decode(c.bytes, answer));
        EXPECT_EQ(c.packages, answer.packages.size());
        EXPECT_EQ(c.programFlag, answer.bProgramUpdate);
    }
    // The table compares only counts and flags, so the kept text is checked here: the address ends
    // before the zero byte, and an address read before a cut message stays.
    UpdateAnswer cut;
    decode(AnswerBuilder::answer({zeroInText}), cut);
    EXPECT_EQ("https://a", cut.packages.front().url);
    UpdateAnswer partial;
    decode(cutMessage.bytes(), partial);
    EXPECT_EQ("https://x", partial.strProgramUrl);
}

// A name that would leave the writable folder drops its own package, in any of its name fields; the answer
// reads on and the other packages stay.
TEST(UpdateAnswerDecoder, DropsOnlyThePackageWhoseNameLeavesTheFolder)
{
    // Root, slash and this name together make kMaxDataPathBytes + 1 bytes, one too many. With one
    // character less the path is exactly kMaxDataPathBytes long, which is still accepted.
    const std::string tooLong = std::string(kMaxDataPathBytes - kRoot.size(), 'n');
    const std::string fits = tooLong.substr(1);
    struct Case
    {
        std::string name;
        bool folderItself; // refused as a file or delete path, taken as the unpack folder
    };
    // In "a/../../x" the first ".." only returns to the root and the second climbs out. "a/.."
    // ends on the root itself, just as the empty name and "." do.
    const Case refused[] = {{"../x.zip", false},
                            {"/tmp/x.zip", false},
                            {"a/../../x", false},
                            {"..", false},
                            {std::string("a\0b", 3), false},
                            {tooLong, false},
                            {"", true},
                            {".", true},
                            {"a/..", true}};
    Package other;
    other.fileName = "other.zip";
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        // Each of the three packages carries the name in one field and valid values in the other
        // name fields, so a refusal can only come from the field under test.
        Package asFile;
        asFile.fileName = c.name;
        Package asDir;
        asDir.fileName = "dir.zip";
        asDir.unzipDir = c.name;
        Package asDelete;
        asDelete.fileName = "delete.zip";
        // The valid path comes first to show that every entry is checked and that one bad entry
        // drops the whole package.
        asDelete.deleteList = {"ok/file", c.name};
        for (const Package* shape : {&asFile, &asDir, &asDelete})
        {
            const Package& bad = *shape;
            const bool taken = c.folderItself && shape == &asDir;
            UpdateAnswer answer;
            EXPECT_EQ(0, decode(AnswerBuilder::answer({bad, other}), answer));
            ASSERT_EQ(taken ? 2u : 1u, answer.packages.size());
            EXPECT_EQ("other.zip", answer.packages.back().fileName);
            // A refused package is listed by its file name even when another field was at fault: a
            // bad unpack folder is reported as "dir.zip". The comparison covers the full length,
            // so a name with a zero byte must be kept whole.
            EXPECT_EQ(taken ? std::list<std::string>() : std::list<std::string>{bad.fileName},
                      answer.refusedPackages);
        }
    }
    Package longest;
    longest.fileName = fits;
    UpdateAnswer answer;
    EXPECT_EQ(0, decode(AnswerBuilder::answer({longest}), answer));
    // The last argument says whether the name may stand for the root itself, as an unpack folder
    // may. A refused name gives an empty string, so callers must check for that before using the
    // path.
    EXPECT_EQ(kRoot + "/" + fits, joinDataPath(kRoot, fits, false));
    EXPECT_EQ(kRoot, joinDataPath(kRoot, "", true));
    EXPECT_EQ("", joinDataPath(kRoot, "/tmp/x.zip", false));
}

// The log line names the rule that refused the name, and shows a zero byte and what follows it; control bytes
// (an escape sequence, a carriage return) are shown escaped, never sent to the terminal.
TEST(UpdateAnswerDecoder, ARefusedNameIsLoggedWithItsRule)
{
    const std::string tooLong = std::string(kMaxDataPathBytes - kRoot.size(), 'n');
    const struct
    {
        std::string name;
        bool asDelete; // a delete path of the package "a.zip", else its file name
        // The doubled backslashes stand for single ones in the log: a zero byte appears as \0,
        // other control bytes as \x and two hex digits, such as \x0d for the carriage return.
        std::string line;
    } cases[] = {
        {std::string("res/a.zip\0zz", 12), false,
         "package \"res/a.zip\\0zz\" dropped: its file name \"res/a.zip\\0zz\" holds a zero byte"},
        {"/tmp/x.zip", false, "package \"/tmp/x.zip\" dropped: its file name \"/tmp/x.zip\" is absolute"},
        {"/tmp/\x1b[2J\r\x7fx.zip", false,
         "package \"/tmp/\\x1b[2J\\x0d\\x7fx.zip\" dropped: its file name \"/tmp/\\x1b[2J\\x0d\\x7fx.zip\" "
         "is "
         "absolute"},
        {"a/../../x", false,
         "package \"a/../../x\" dropped: its file name \"a/../../x\" climbs above the writable folder"},
        {"", true, "package \"a.zip\" dropped: its delete path \"\" is the writable folder itself"},
        {".", true, "package \"a.zip\" dropped: its delete path \".\" is the writable folder itself"},
        {tooLong, false,
         "package \"" + tooLong + "\" dropped: its file name \"" + tooLong +
             "\" makes a path too long to store"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Package bad;
        // For a delete path the package keeps a valid file name, so the line must show the package
        // name and the offending path as two different texts.
        bad.fileName = c.asDelete ? "a.zip" : c.name;
        if (c.asDelete)
            bad.deleteList = {c.name};
        UpdateAnswer answer;
        ::testing::internal::CaptureStdout();
        // A refused name is not a decoding error: the result stays 0, and only the log and the
        // refused list tell of it.
        EXPECT_EQ(0, decode(AnswerBuilder::answer({bad}), answer));
        const std::string log = ::testing::internal::GetCapturedStdout();
        // The line break is part of the search, so the message has to end right after the rule.
        EXPECT_NE(std::string::npos, log.find("update decodeNet: " + c.line + "\n")) << log;
        EXPECT_TRUE(answer.packages.empty());
    }
}

// Empty and "." parts, a ".." that stays inside and a backslash (a file-name character here) are harmless:
// the package stays and its path is the name's normal form.
TEST(UpdateAnswerDecoder, HarmlessSpellingsOfANameAreTaken)
{
    // The first text is the name as the server sends it, the second the form it takes below the
    // root.
    const std::pair<std::string, std::string> names[] = {{"./a.zip", "a.zip"},
                                                         {"res//a.zip", "res/a.zip"},
                                                         {"res/", "res"},
                                                         {"res/../a.zip", "a.zip"},
                                                         {"imageupdate\\a.zip", "imageupdate\\a.zip"}};
    for (const auto& name : names)
    {
        SCOPED_TRACE(name.first);
        // The same spelling goes into all three name fields, so the package stays only if each of
        // their checks accepts it.
        Package package;
        package.fileName = name.first;
        package.unzipDir = name.first;
        package.deleteList = {name.first};
        UpdateAnswer answer;
        EXPECT_EQ(0, decode(AnswerBuilder::answer({package}), answer));
        ASSERT_EQ(1u, answer.packages.size());
        // The decoder keeps the folder as it was sent; the normal form appears only when the path
        // is joined. "res//a.zip" stays that way in the package and becomes
        // "/data/app/app/res/a.zip" in joinDataPath, so code that compares stored names must not
        // expect them normalised.
        EXPECT_EQ(name.first, answer.packages.front().unzipDir);
        EXPECT_EQ(kRoot + "/" + name.second, joinDataPath(kRoot, name.first, false));
    }
}

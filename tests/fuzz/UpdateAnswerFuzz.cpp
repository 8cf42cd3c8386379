// Fuzz target: the update check answer and the rules for the names it gives.
// Input: the answer bytes; the same bytes are also tried as one name.
#include "FuzzSupport.h"

#include <filesystem>

#include "UpdateAnswerBuilder.h"
#include "UpdateAnswerDecoder.h"
#include "UpdateNames.h"

using namespace RkUpdate;

namespace
{

const std::string kRoot = "/data/com.example/com.example";

// A name the rules let through lands inside the root, within the path limit.
void checkName(const std::string& name, bool allowEmpty)
{
    const std::string path = joinDataPath(kRoot, name, allowEmpty);
    if (path.empty())
        return;
    if (!isSafeUpdateName(name, allowEmpty) || path.size() > kMaxDataPathBytes ||
        path.find('\0') != std::string::npos)
        fuzz::fail("accepted name breaks the rules", name);
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (normal != path || normal.compare(0, kRoot.size(), kRoot) != 0)
        fuzz::fail("accepted name leaves the root", name);
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    updatetest::Package full;
    full.size = 1000;
    full.unzipDir = "res";
    full.md5 = "0123456789abcdef0123456789abcdef";
    full.url = "https://127.0.0.1/a.zip";
    full.deleteList = {"res/old", "lua/x.lua"};
    updatetest::Package unmarked;
    unmarked.download = 0;
    unmarked.fileName = "b.zip";
    const std::string two = updatetest::AnswerBuilder::answer({full, unmarked});
    seeds.add("two-packages", two);
    seeds.add("program-texts", updatetest::AnswerBuilder(two).text("https://new").text("message").bytes());
    seeds.add("flag-only", updatetest::AnswerBuilder().i32(1).i32(0).i32(1).bytes());
    seeds.add("name", std::string("res/a/b.zip"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that a read past its end is caught.
    const fuzz::Bytes body(data, data + size);
    UpdateAnswer answer;
    const int error = decodeNetData(body.data(), body.size(), kRoot, answer);
    if (error != 0 && error < 326 && !answer.packages.empty())
        fuzz::fail("records kept after a record error");
    for (const DownLoadInfo& package : answer.packages)
    {
        checkName(package.fileName, false);
        checkName(package.unzipDir, true);
        for (const std::string& path : package.deleteList)
            checkName(path, false);
        if (package.size < 0 || package.md5.size() > kMaxMd5Bytes || package.fileName.empty())
            fuzz::fail("decoded record out of bounds");
    }
    const std::string name(reinterpret_cast<const char*>(data), size);
    checkName(name, false);
    checkName(name, true);
    return 0;
}

// Fuzz target: the settings file "UserDefault.xml", and keys and values that scripts store in it.
// Input: a key line, a value line, then the file's bytes.
#include "FuzzSupport.h"

#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "CCUserDefault.h"

#include <unistd.h>

using namespace engine2d;

namespace
{

// Tests the settings store in two ways: reading and changing a settings file of arbitrary bytes,
// and storing an arbitrary key and value in a fresh one. An input is split into key, value and
// file bytes. The file bytes replace the settings file on disk before the getters and setters run;
// then the file is deleted and the same pair must read back unchanged or empty.
struct Input
{
    std::string key;
    std::string value;
    std::string file;
};

// With "k\nv\nrest" the line ends are at 1 and 3, which gives key "k", value "v" and file "rest".
Input split(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t keyEnd = text.find('\n');
    // The second search is skipped when the first finds nothing, because npos + 1 wraps to 0 and
    // would search from the start again.
    const size_t valueEnd = keyEnd == std::string::npos ? std::string::npos : text.find('\n', keyEnd + 1);
    // With fewer than two line ends the whole input becomes the key, and the value and file are
    // empty.
    if (valueEnd == std::string::npos)
        return {text, "", ""};
    return {text.substr(0, keyEnd), text.substr(keyEnd + 1, valueEnd - keyEnd - 1),
            text.substr(valueEnd + 1)};
}

void writeSettings(const std::string& bytes)
{
    const std::string& path = CCUserDefault::getXMLFilePath();
    FILE* file = fopen(path.c_str(), "wb");
    // A short write counts as a failure too, so a run never goes on with a partly written file.
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        fuzz::fail("cannot write the settings file", path);
    fclose(file);
}

// The initialiser runs once, and makes the writable folder before the store is first asked for.
CCUserDefault* store()
{
    static CCUserDefault* shared = []
    {
        platform::makeDirectories(CCFileUtils::writablePath());
        return CCUserDefault::sharedUserDefault();
    }();
    return shared;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    // The values are stored through the settings object, so the seed file has the form the store
    // itself writes, including text with characters that XML must escape.
    CCUserDefault* settings = store();
    settings->setBoolForKey("sound", true);
    settings->setIntegerForKey("level", 13);
    settings->setDoubleForKey("volume", 0.1);
    settings->setStringForKey("name", "a < b & c");
    const std::string file = fuzz::readFile(CCUserDefault::getXMLFilePath());
    // The layout matches split(): "name" replaces a key already in the file, while "score" below
    // adds one.
    seeds.add("settings", "name\nplayer \"one\" & <two>\n" + file);
    seeds.add("new-key", "score\n12\n" + file);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input input = split(data, size);
    CCUserDefault* settings = store();

    writeSettings(input.file);
    // Results are ignored here. The key is passed as a C string, so it ends at its first zero
    // byte.
    settings->getStringForKey(input.key.c_str());
    settings->getIntegerForKey("level");
    settings->getBoolForKey("sound");
    settings->getDoubleForKey("volume");
    settings->setStringForKey(input.key.c_str(), input.value);
    settings->setIntegerForKey("level", 7);

    // On a fresh file a stored value reads back unchanged, or is refused as a whole.
    unlink(CCUserDefault::getXMLFilePath().c_str());
    settings = CCUserDefault::sharedUserDefault();
    settings->setStringForKey(input.key.c_str(), input.value);
    const std::string stored = settings->getStringForKey(input.key.c_str());
    if (stored != input.value && !stored.empty())
        fuzz::fail("a stored value came back changed", input.value + " -> " + stored);
    return 0;
}

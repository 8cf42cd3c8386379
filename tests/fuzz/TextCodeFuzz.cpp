// Fuzz target: the GB2312 and UTF-8 converter of the widgets and the UTF-8 character reader of the client's
// utilities, over any bytes: no read past the text's end, and the answers their contracts give.
#include "FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "CUtility.h"
#include "CodeConverter.h"
#include "RkUtils.h"

namespace
{

// Both directions give the text unchanged up to its first NUL, whatever length is passed.
void checkConverters(const std::string& text, int length)
{
    const std::string upToNul(text.c_str());
    if (RkCxControl::Utf8ToGB2312(text.c_str(), length) != upToNul ||
        RkCxControl::GB2312ToUtf8(text.c_str(), length) != upToNul)
        fuzz::fail("a conversion changed the text");
    if (!RkCxControl::Utf8ToGB2312(nullptr, length).empty() || !RkCxControl::GB2312ToUtf8(nullptr, 0).empty())
        fuzz::fail("no text gave a text");
}

// The converter object writes nothing and gives 0.
void checkCodeConverter(const std::string& text, int outLength)
{
    RkCxControl::CodeConverter converter("utf-8", "gb2312");
    std::vector<char> out(16, 'x');
    const int converted =
        converter.convert(text.data(), static_cast<int>(text.size()), out.data(), outLength);
    if (converted != 0 || out != std::vector<char>(16, 'x'))
        fuzz::fail("the converter wrote");
}

// One length per character, each 1 to 4, and no more characters than bytes.
void checkCharacterLengths(const std::string& text)
{
    std::vector<char> lengths(text.size() + 1, 0);
    char* out = lengths.data();
    unsigned count = 0;
    if (!RkUtility::RkUtils::getUtf8CharLengths(text.c_str(), &out, &count))
        fuzz::fail("a text was refused");
    size_t bytes = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        if (lengths[i] < 1 || lengths[i] > 4)
            fuzz::fail("a character length out of 1..4");
        bytes += static_cast<size_t>(lengths[i]);
    }
    if (count > strlen(text.c_str()) || bytes > strlen(text.c_str()))
        fuzz::fail("more characters than bytes");
    unsigned countOnly = 0;
    if (!RkUtility::RkUtils::getUtf8CharLengths(text.c_str(), nullptr, &countOnly) || countOnly != count)
        fuzz::fail("counting alone gave another count");
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("ascii", std::string("\x05hello, world"));
    seeds.add("utf8", std::string("\x10\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 caf\xc3\xa9"));
    seeds.add("gb2312", std::string("\x02\xc4\xe3\xba\xc3"));
    seeds.add("cut", std::string("\x7f\xe4\xb8"));
    seeds.add("nul", Bytes{0x03, 'a', 0, 'b'});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the lengths passed; the rest is the text.
    const int length = static_cast<int8_t>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkConverters(text, length);
    checkCodeConverter(text, length);
    checkCharacterLengths(text);
    return 0;
}

// Test helper: update check answers in their big-endian wire form, field by field.
#ifndef TESTS_SUPPORT_UPDATEANSWERBUILDER_H
#define TESTS_SUPPORT_UPDATEANSWERBUILDER_H

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace updatetest
{

// One package record as the server sends it.
struct Package
{
    int32_t download = 1;
    std::string fileName = "pkg/a.zip";
    int32_t size = 0;
    std::string unzipDir;
    std::string md5;
    std::string url;
    std::string info = "loading";
    int32_t resVer = 1;
    std::list<std::string> deleteList;
};

// Each writing method appends to one byte string and returns the builder, so the order of the
// chained calls is the order of the fields on the wire.
class AnswerBuilder
{
  public:
    AnswerBuilder() {}
    // Continues after the given bytes.
    explicit AnswerBuilder(std::string start) : m_bytes(std::move(start)) {}
    AnswerBuilder& i32(int32_t value)
    {
        // Shifted as unsigned, highest byte first: 258 becomes 00 00 01 02, and -1 becomes FF FF
        // FF FF.
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes += static_cast<char>((bits >> shift) & 0xFF);
        return *this;
    }
    // Appends the bytes as they are, with no length before them.
    AnswerBuilder& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // A four-byte length in bytes, then the bytes with no terminator: "ab" gives 00 00 00 02 61
    // 62, and an empty string just four zero bytes.
    AnswerBuilder& text(const std::string& value)
    {
        i32(static_cast<int32_t>(value.size()));
        m_bytes += value;
        return *this;
    }
    AnswerBuilder& package(const Package& p)
    {
        i32(p.download).text(p.fileName).i32(p.size).text(p.unzipDir).text(p.md5).text(p.url).text(p.info);
        // The count goes before the paths, so an empty list still writes a zero.
        i32(p.resVer).i32(static_cast<int32_t>(p.deleteList.size()));
        for (const std::string& path : p.deleteList)
            text(path);
        return *this;
    }
    // Result 1, the packages, and the program flag.
    static std::string answer(const std::list<Package>& packages, int32_t programFlag = 0)
    {
        AnswerBuilder builder;
        builder.i32(1).i32(static_cast<int32_t>(packages.size()));
        for (const Package& p : packages)
            builder.package(p);
        // Returned by value, so the bytes are copied out before the local builder is destroyed.
        return builder.i32(programFlag).bytes();
    }
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

} // namespace updatetest

#endif

// The lines that the client and the web page helper program exchange: fields separated by tabs, one message
// a line, with backslash, tab and newline escaped inside a field.
#ifndef RKCONTROLS_RKWEBHELPERPROTOCOL_H
#define RKCONTROLS_RKWEBHELPERPROTOCOL_H

#include <cstddef>
#include <string>
#include <vector>

namespace RkCxControl
{

typedef std::vector<std::string> RkWebFields;

// One message, newline included.
std::string encodeWebMessage(const RkWebFields& fields);
// The fields of one line (without its newline); false on a bad escape.
bool decodeWebMessage(const std::string& line, RkWebFields& fields);

// Cuts a byte stream into lines. A line longer than the limit is dropped whole and counted.
class RkWebLineReader
{
  public:
    static constexpr size_t kMaxLine = 1 << 20;

    void append(const char* bytes, size_t count);
    // The next complete line, without its newline; false when none is complete yet.
    bool nextLine(std::string& line);
    size_t droppedLines() const { return m_nDropped; }

  private:
    std::string m_buffer;
    size_t m_start = 0;
    bool m_bSkipping = false;
    size_t m_nDropped = 0;
};

} // namespace RkCxControl

#endif

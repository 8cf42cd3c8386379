/*
 * Turns a list of fields into one line of text and back, and cuts incoming bytes into such lines.
 * Tabs and newlines inside a field are escaped, so a raw tab only parts two fields and a raw
 * newline only ends a message. The reader keeps a partial line between calls: append adds bytes as
 * they come, then nextLine is called until it gives false.
 */
#include "RkWebHelperProtocol.h"

namespace RkCxControl
{

namespace
{

void appendEscaped(std::string& out, const std::string& field)
{
    for (char c : field)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

// The character that the escape letter after a backslash stands for; 0 for an unknown one.
char unescaped(char letter)
{
    switch (letter)
    {
    case '\\':
        return '\\';
    case 't':
        return '\t';
    case 'n':
        return '\n';
    default:
        return 0;
    }
}

} // namespace

std::string encodeWebMessage(const RkWebFields& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i)
            line += '\t';
        appendEscaped(line, fields[i]);
    }
    line += '\n';
    return line;
}

bool decodeWebMessage(const std::string& line, RkWebFields& fields)
{
    // There is at least one field from the start, so an empty line decodes to one empty field and
    // a caller can read fields[0].
    fields.assign(1, std::string());
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '\t')
            fields.emplace_back();
        else if (c != '\\')
            fields.back() += c;
        else if (i + 1 < line.size() && unescaped(line[i + 1]))
            fields.back() += unescaped(line[++i]);
        else
            return false;
    }
    return true;
}

void RkWebLineReader::append(const char* bytes, size_t count)
{
    m_buffer.erase(0, m_start);
    m_start = 0;
    m_buffer.append(bytes, count);
}

bool RkWebLineReader::nextLine(std::string& line)
{
    for (;;)
    {
        const size_t end = m_buffer.find('\n', m_start);
        if (end == std::string::npos)
        {
            // An overlong line is dropped as it comes, so the buffer stays under the limit.
            if (m_buffer.size() - m_start > kMaxLine)
            {
                m_bSkipping = true;
                m_start = m_buffer.size();
            }
            return false;
        }
        // The tail of a skipped line may be short, so the flag decides as well as the length. The
        // line is counted once, at its newline.
        const bool bOverlong = m_bSkipping || end - m_start > kMaxLine;
        m_bSkipping = false;
        if (bOverlong)
        {
            ++m_nDropped;
            m_start = end + 1;
            continue;
        }
        line.assign(m_buffer, m_start, end - m_start);
        m_start = end + 1;
        return true;
    }
}

} // namespace RkCxControl

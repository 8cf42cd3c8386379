// A text held as an engine object: the value type of the string dictionaries.
#ifndef ENGINE2D_CC_STRING_H
#define ENGINE2D_CC_STRING_H

#include <string>

#include "CCObject.h"

namespace engine2d
{

class CCString : public CCObject
{
  public:
    CCString() {}
    // A null text gives the empty text.
    explicit CCString(const char* pszString) : m_sString(pszString ? pszString : "") {}
    ~CCString() override {}

    // atoi of the text.
    int toInt() const;
    // atoi of the text, taken as unsigned.
    unsigned int toUInt() const;
    // atof of the text, narrowed to float.
    float toFloat() const;
    std::string toStdString() const { return m_sString; }
    bool isEmpty() const { return m_sString.empty(); }

    std::string m_sString;
};

} // namespace engine2d

#endif

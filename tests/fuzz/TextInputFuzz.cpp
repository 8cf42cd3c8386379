// Fuzz target: text typed or pasted into the edit window and the engine's text field, with their modes and
// length limits picked by the input, between caret moves and deletions. Checks the rules after every step.
#include "FuzzSupport.h"
#include "FuzzView.h"

#include <algorithm>
#include <string>

#include "CCAutoreleasePool.h"
#include "CCIMEDispatcher.h"
#include "CCTextFieldTTF.h"
#include "CRkEditWindow.h"

namespace
{

size_t characterCount(const std::string& text)
{
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The input, a byte or a piece of text at a time.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text()
    {
        const size_t length = std::min<size_t>(byte() % 32, size - at);
        std::string piece(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return piece;
    }
};

bool withinLimit(const RkCxControl::CRkEditWindow& window)
{
    return window.maxInputNum() <= 0 ||
           characterCount(window.getTextString()) <= size_t(window.maxInputNum());
}

void editWindow(Reader& in)
{
    const uint8_t mode = in.byte();
    RkCxControl::CRkEditWindow window(mode & 1, mode & 2);
    if (mode & 4)
        window.setInputNum();
    window.setMaxInputNum(static_cast<int8_t>(in.byte()));
    using Step = void (RkCxControl::CRkEditWindow::*)();
    const Step moves[] = {
        &RkCxControl::CRkEditWindow::deleteBackward, &RkCxControl::CRkEditWindow::deleteForward,
        &RkCxControl::CRkEditWindow::moveLeft,       &RkCxControl::CRkEditWindow::moveRight,
        &RkCxControl::CRkEditWindow::moveUp,         &RkCxControl::CRkEditWindow::moveDown,
        &RkCxControl::CRkEditWindow::moveHome,       &RkCxControl::CRkEditWindow::moveEnd,
        &RkCxControl::CRkEditWindow::endEditing};
    while (in.more())
    {
        const uint8_t step = in.byte() % 12;
        if (step < 9)
        {
            (window.*moves[step])();
        }
        else if (step == 9)
        {
            // The rules hold for typed and pasted text; a script's setTextString is taken as it is.
            const std::string before = window.getTextString();
            const bool wasWithin = withinLimit(window);
            const std::string typed = in.text();
            const bool taken = window.insertText(typed);
            if (window.isInputNum() && !allDigits(typed) && (taken || window.getTextString() != before))
                fuzz::fail("digits-only mode took other text");
            if (wasWithin && !withinLimit(window))
                fuzz::fail("typing took the edit window past its limit");
        }
        else
        {
            window.setTextString(in.text());
        }
        if (window.displayCaret() > window.displayText().size())
            fuzz::fail("the edit window's caret is past its text");
    }
}

void checkField(engine2d::CCTextFieldTTF* field)
{
    const std::string text = field->getString();
    if (text.find('\n') != std::string::npos)
        fuzz::fail("a line break entered the text field");
    if (field->getMaxLength() > 0 && field->getCharCount() > field->getMaxLength())
        fuzz::fail("the text field holds more characters than its limit");
    if (field->getNumberMode() && !allDigits(text))
        fuzz::fail("the number mode took other text");
}

// One field for the whole run, emptied for each input: making one costs more than the typing.
engine2d::CCTextFieldTTF* emptyField()
{
    static engine2d::CCTextFieldTTF* s_field = []
    {
        fuzz::openHiddenView();
        engine2d::CCTextFieldTTF* made =
            engine2d::CCTextFieldTTF::textFieldWithPlaceHolder("name", "Arial", 12);
        if (!made)
            fuzz::fail("no text field");
        made->retain();
        return made;
    }();
    s_field->setString("");
    return s_field;
}

void textField(Reader& in)
{
    engine2d::CCTextFieldTTF* field = emptyField();
    const uint8_t mode = in.byte();
    field->setNumberMode(mode & 1);
    field->setMaxLength(static_cast<int8_t>(in.byte()));
    engine2d::CCIMEDispatcher* ime = engine2d::CCIMEDispatcher::sharedDispatcher();
    while (in.more())
    {
        // A line break ends the editing: every step attaches again, as a click on the field would.
        field->attachWithIME();
        if (in.byte() % 4 == 0)
        {
            ime->dispatchDeleteBackward();
        }
        else
        {
            const int claimed = static_cast<int8_t>(in.byte());
            const std::string typed = in.text();
            // A length beyond the text is the caller's promise: the field reads only what it is told.
            ime->dispatchInsertText(typed.c_str(), std::min<int>(claimed, static_cast<int>(typed.size())));
        }
        checkField(field);
    }
    field->detachWithIME();
    engine2d::CCPoolManager::getInstance()->pop();
}

} // namespace

// Seeds: the widget byte (top bit: the text field), the mode, the limit, then steps.
template <size_t N> std::string bytesOf(const char (&text)[N])
{
    return std::string(text, N - 1);
}

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("window-typing", bytesOf("\x00\x00\x05\x09\x05hello\x02\x00\x09\x04 you\x0a\x03"
                                       "abc"));
    seeds.add("window-digits", bytesOf("\x00\x04\x04\x09\x02"
                                       "12\x09\x02"
                                       "ab\x09\x03"
                                       "345\x08"));
    seeds.add("window-password", bytesOf("\x00\x01\x00\x09\x06\xe4\xb8\xad\xe6\x96\x87\x00\x02"));
    seeds.add("window-lines", bytesOf("\x00\x02\x00\x09\x05"
                                      "a\nb\nc\x04\x05\x06\x07"));
    seeds.add("field-typing", bytesOf("\x80\x00\x08\x01\x05\x05hello\x00\x01\x03\x03\xe4\xb8\xad"));
    seeds.add("field-limit", bytesOf("\x80\x00\x03\x01\x05\x05"
                                     "abcde\x01\x02\x02"
                                     "f\n"));
    seeds.add("field-digits", bytesOf("\x80\x01\x00\x01\x04\x04"
                                      "12ab"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Reader in{data + 1, size - 1};
    if (data[0] & 0x80)
        textField(in);
    else
        editWindow(in);
    return 0;
}

// The IME dispatcher: one attached delegate at a time, vetoes on both sides, text only to the attached one.
#include <gtest/gtest.h>

#include "CCIMEDispatcher.h"

#include <string>
#include <vector>

namespace engine2d
{
namespace
{

// Drives the shared IME dispatcher through a delegate that logs its attach, detach and two of the
// keyboard notices and keeps typed text in a string. Delegates of one test can share a log, so the
// order between them shows in a single vector. The log is not owned and must outlive them. The
// dispatcher is shared between tests, while the delegates are locals that leave it when destroyed.
class RecordingDelegate : public CCIMEDelegate
{
  public:
    explicit RecordingDelegate(std::string name, std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
    }

    bool canAttach = true;
    bool canDetach = true;
    std::string text;

  protected:
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { note("attach"); }
    void didDetachWithIME() override { note("detach"); }
    void insertText(const char* pText, int nLen) override { text.append(pText, static_cast<size_t>(nLen)); }
    // pop_back on an empty string is undefined, so a test must have inserted text before it
    // dispatches a deletion.
    void deleteBackward() override { text.pop_back(); }
    // The pointer is good until `text` next changes or the delegate dies.
    const char* getContentText() override { return text.c_str(); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { note("willShow"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { note("didHide"); }

  private:
    void note(const char* what)
    {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }
    std::string m_name;
    std::vector<std::string>* m_log;
};

CCIMEDispatcher* dispatcher()
{
    return CCIMEDispatcher::sharedDispatcher();
}

TEST(IMEDispatcherTest, AttachingMovesFromOneDelegateToTheNext)
{
    std::vector<std::string> log;
    RecordingDelegate first("first", &log);
    RecordingDelegate second("second", &log);
    EXPECT_FALSE(first.detachWithIME()) << "not attached";
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_TRUE(second.attachWithIME());
    // The old delegate hears of its detaching before the new one hears of its attaching. The
    // takeover has already detached `first`, so its own detachWithIME then answers false.
    EXPECT_EQ(log, (std::vector<std::string>{"first attach", "first detach", "second attach"}));
    EXPECT_FALSE(first.detachWithIME());

    second.canDetach = false;
    EXPECT_FALSE(first.attachWithIME()) << "the attached one refuses to let go";
    EXPECT_FALSE(second.detachWithIME());
    second.canDetach = true;
    first.canAttach = false;
    EXPECT_FALSE(first.attachWithIME());
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_FALSE(first.attachWithIME()) << "refused with none attached too";
    EXPECT_FALSE(dispatcher()->hasAttachedDelegate());
}

TEST(IMEDispatcherTest, TextGoesToTheAttachedDelegateOnly)
{
    RecordingDelegate idle("idle");
    RecordingDelegate field("field");
    // With none attached the text is dropped, not kept for the next delegate, and the content
    // reads as an empty string, not null.
    dispatcher()->dispatchInsertText("lost", 4);
    EXPECT_STREQ(dispatcher()->getContentText(), "");
    ASSERT_TRUE(field.attachWithIME());
    // The length counts, not the terminator: "abc" with 2 gives "ab". Length 0 and a null pointer
    // add nothing, the deletion leaves "a", and "z" makes "az".
    dispatcher()->dispatchInsertText("abc", 2);
    dispatcher()->dispatchInsertText("x", 0);
    dispatcher()->dispatchInsertText(nullptr, 3);
    dispatcher()->dispatchDeleteBackward();
    dispatcher()->dispatchInsertText("z", 1);
    EXPECT_EQ(field.text, "az");
    EXPECT_EQ(idle.text, "");
    EXPECT_STREQ(dispatcher()->getContentText(), "az");
}

TEST(IMEDispatcherTest, KeyboardNotificationsReachEveryDelegateNewestFirst)
{
    std::vector<std::string> log;
    RecordingDelegate older("older", &log);
    RecordingDelegate newer("newer", &log);
    CCIMEKeyboardNotificationInfo info = {CCRectZero, CCRect(0, 0, 960, 200), 0.25f};
    // Neither delegate is attached: keyboard notices do not depend on it. The didShow call leaves
    // no entry, because RecordingDelegate does not override that method.
    dispatcher()->dispatchKeyboardWillShow(info);
    dispatcher()->dispatchKeyboardDidShow(info);
    dispatcher()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (std::vector<std::string>{"newer willShow", "older willShow", "newer didHide",
                                             "older didHide"}));
}

TEST(IMEDispatcherTest, ADestroyedDelegateLeavesWithoutANotification)
{
    std::vector<std::string> log;
    {
        RecordingDelegate gone("gone", &log);
        ASSERT_TRUE(gone.attachWithIME());
    }
    EXPECT_FALSE(dispatcher()->hasAttachedDelegate());
    // No "gone detach": by the time the base class destructor runs, the derived part is gone and
    // its override can no longer be called.
    EXPECT_EQ(log, (std::vector<std::string>{"gone attach"}));
    // A pointer kept to the destroyed delegate would be used here.
    dispatcher()->dispatchInsertText("safe", 4);
    RecordingDelegate next("next");
    EXPECT_TRUE(next.attachWithIME()) << "nothing left attached to refuse";
    EXPECT_TRUE(next.detachWithIME());
}

} // namespace
} // namespace engine2d

// Test helper: environment variables set for one scope and put back as they were after it.
#ifndef TESTS_SUPPORT_SCOPEDENVIRONMENT_H
#define TESTS_SUPPORT_SCOPEDENVIRONMENT_H

#include <cstdlib>
#include <map>
#include <string>

namespace nettest
{

class ScopedEnvironment
{
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& saved : m_saved)
        {
            // A variable that was not set is removed again rather than set to an empty text,
            // because getenv() tells the two apart.
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
    }

    void set(const std::string& name, const std::string& value)
    {
        // The old value has to be saved before setenv() replaces it.
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        remember(name);
        unsetenv(name.c_str());
    }

  private:
    void remember(const std::string& name)
    {
        const char* value = getenv(name.c_str());
        // emplace() keeps an existing entry, so the value from before the first change wins: with
        // A=1, set("A", "2") and then unset("A") still restore 1. The text is copied because a
        // later setenv() may invalidate getenv()'s pointer.
        m_saved.emplace(name, std::make_pair(value != nullptr, value ? std::string(value) : std::string()));
    }

    std::map<std::string, std::pair<bool, std::string>> m_saved; // name -> (was set, value)
};

} // namespace nettest

#endif

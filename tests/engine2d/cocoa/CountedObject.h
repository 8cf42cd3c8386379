// A test object that counts its destructions, and a stdout capture helper.
#ifndef TESTS_COCOA_COUNTED_OBJECT_H
#define TESTS_COCOA_COUNTED_OBJECT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CCObject.h"

// Each destruction appends the object's name to the shared log.
class CountedObject : public engine2d::CCObject
{
  public:
    CountedObject(std::vector<std::string>* pDeaths, std::string name)
        : m_pDeaths(pDeaths), m_name(std::move(name))
    {
    }
    ~CountedObject() override { m_pDeaths->push_back(m_name); }

  private:
    std::vector<std::string>* m_pDeaths;
    std::string m_name;
};

template <class Action> std::string captureStdout(Action action)
{
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

#endif

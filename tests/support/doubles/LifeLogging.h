// A node of any kind that writes its exit and clean-up into a shared log as "<event> <name>".
#ifndef ENGINE2D_TESTS_LIFELOGGING_H
#define ENGINE2D_TESTS_LIFELOGGING_H

#include <string>
#include <vector>

namespace engine2d
{
namespace testing
{

template <class Node> class LifeLogging : public Node
{
  public:
    void onExit() override
    {
        log->push_back("exit " + name);
        Node::onExit();
    }
    void cleanup() override
    {
        log->push_back("cleanup " + name);
        Node::cleanup();
    }

    std::vector<std::string>* log = nullptr;
    std::string name;
};

} // namespace testing
} // namespace engine2d

#endif

// Holds one reference to a new engine object for the length of a scope.
#ifndef ENGINE2D_TESTS_HELD_H
#define ENGINE2D_TESTS_HELD_H

#include <utility>

namespace engine2d
{
namespace testing
{

template <class T> class Held
{
  public:
    template <class... Args> explicit Held(Args&&... args) : m_p(new T(std::forward<Args>(args)...)) {}
    ~Held() { m_p->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

  private:
    T* m_p;
};

} // namespace testing
} // namespace engine2d

#endif

// The end of a test that ran the real director.
#ifndef ENGINE2D_TESTS_DIRECTOR_TEARDOWN_H
#define ENGINE2D_TESTS_DIRECTOR_TEARDOWN_H

namespace engine2d
{
namespace testing
{

// Resumes the director, clears its script hooks and purges it without its view (a purge with the view
// ends the process), so the next test starts from a director that runs nothing.
void purgeDirectorWithoutView();

} // namespace testing
} // namespace engine2d

#endif

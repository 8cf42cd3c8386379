// A client whose survey of its open descriptors fails says so instead of taking the part it read for all.
#include "CHttpClient.h"
#include "CHttpSession.h"
#include "FileFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace RkNetwork;

namespace
{

// The client's log while it is made with the nth listing of /proc/self/fd failing.
std::string logOfAClientMadeWithListingFailed(int nth)
{
    CHttpSession session;
    testfiles::armFileFault("/proc/self/fd", testfiles::kCallList, nth, EIO);
    testing::internal::CaptureStdout();
    {
        CHttpClient client(&session);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const bool fired = testfiles::fileFaultFired();
    testfiles::disarmFileFaults();
    EXPECT_TRUE(fired) << "listing " << nth << " of the descriptors was not made";
    return log;
}

} // namespace

// The survey lists the descriptors before and after libcurl makes its socket pair: either may fail.
TEST(DescriptorListingFaultTest, AFailedListingOfTheDescriptorsIsSaid)
{
    for (int nth : {1, 2})
        EXPECT_NE(std::string::npos,
                  logOfAClientMadeWithListingFailed(nth).find(
                      "CHttpClient: the open descriptors cannot be listed (Input/output error)"))
            << "listing " << nth;
}

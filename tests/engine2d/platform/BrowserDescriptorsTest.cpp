// The browser launch while the client holds files and sockets open: music streaming from its file, a
// game-server request on its way and a pipe a library made without close-on-exec. The stand-in xdg-open
// lists the descriptors it was given.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "BrowserLauncher.h"
#include "CDataRequest.h"
#include "LocalHttpServer.h"
#include "SimpleAudioEngine.h"
#include "TempDir.h"
#include "WavFiles.h"

namespace engine2d
{
namespace testing
{
namespace
{

// The descriptors of a listing of "ls -l /proc/self/fd" that are neither standard ones nor ls's own reading
// of the folder.
std::set<std::string> inheritedDescriptors(const std::string& listing)
{
    std::set<std::string> inherited;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const std::string fd =
            line.substr(line.rfind(' ', arrow - 1) + 1, arrow - line.rfind(' ', arrow - 1) - 1);
        const std::string target = line.substr(arrow + 4);
        const bool bOwnListing = target.rfind("/proc/", 0) == 0 && target.size() > 3 &&
                                 target.compare(target.size() - 3, 3, "/fd") == 0;
        if (fd != "0" && fd != "1" && fd != "2" && !bOwnListing)
            inherited.insert(fd + " -> " + target);
    }
    return inherited;
}

bool launchesEndWithin(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (platform::browserLaunchesRunning() > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(BrowserDescriptorsTest, XdgOpenGetsOnlyTheStandardDescriptors)
{
    TempDir folder;
    const std::string savedPath = getenv("PATH");
    const std::string stand_in = folder.writeFile(
        "bin/xdg-open", "#!/bin/sh\nexec /bin/ls -l /proc/self/fd > \"" + (folder / "fds.txt") + "\"\n");
    chmod(stand_in.c_str(), 0700);

    Sonvara::SimpleAudioEngine& audio = *Sonvara::SimpleAudioEngine::sharedEngine();
    const std::string music = folder.writeFile("music.wav", testwav::squareWave(3000));
    audio.playBackgroundMusic(music.c_str(), true);
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());

    folder.writeFile("www/index.html", ""); // the server logs its requests there
    nettest::LocalHttpServer server("", "", folder / "www");
    ASSERT_TRUE(server.running());
    RkDataLogic::CDataRequest requests;
    int target = 0;
    ASSERT_NE(nullptr, requests.AsyncExecRequest(&target, server.url("/slow/20000").c_str(), 1, nullptr));
    ASSERT_TRUE(server.awaitRequest("/slow/20000")) << "the request is on its way";

    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));

    setenv("PATH", (folder / "bin").c_str(), 1);
    platform::openUrlInBrowser("https://example.test/", "the launch failed");
    ASSERT_TRUE(launchesEndWithin(std::chrono::seconds(60)));
    setenv("PATH", savedPath.c_str(), 1);

    const std::string listing = nettest::readFile(folder / "fds.txt");
    EXPECT_NE(listing.find(" 2 -> "), std::string::npos) << listing;
    EXPECT_EQ(inheritedDescriptors(listing), std::set<std::string>()) << listing;

    close(pipeEnds[0]);
    close(pipeEnds[1]);
    Sonvara::SimpleAudioEngine::end();
}

} // namespace
} // namespace testing
} // namespace engine2d

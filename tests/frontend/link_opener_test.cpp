// Opening a link: xdg-open started without a shell, the address as its one argument; recorded
// instead in tests and headless runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/LinkOpener.h"
#include "FrontendFixture.h"

using com::FarrowTK::LinkOpener;

namespace {

// Restores the mode and PATH the test changed.
class LinkOpenerTest : public ::testing::Test {
protected:
    // The mode, PATH and the list of links belong to the whole process, so the first two are saved
    // and the list is emptied before each test.
    void SetUp() override {
        savedMode_ = LinkOpener::mode();
        const char* path = std::getenv("PATH");
        // getenv() returns null for an unset variable, and a string cannot be built from null.
        savedPath_ = path ? path : "";
        LinkOpener::clearRecorded();
    }
    void TearDown() override {
        LinkOpener::setMode(savedMode_);
        setenv("PATH", savedPath_.c_str(), 1);
        LinkOpener::clearRecorded();
    }

private:
    LinkOpener::Mode savedMode_ = LinkOpener::Mode::Open;
    std::string savedPath_;
};

}  // namespace

TEST_F(LinkOpenerTest, RecordModeKeepsTheLinksInOrder) {
    LinkOpener::setMode(LinkOpener::Mode::Record);
    EXPECT_TRUE(LinkOpener::open("https://example.com/a"));
    EXPECT_TRUE(LinkOpener::open("market://details?id=stick.legion"));
    EXPECT_FALSE(LinkOpener::open(""));
    EXPECT_FALSE(LinkOpener::open("--help")) << "never handed to the opener as an option";
    EXPECT_EQ(LinkOpener::recorded(),
              (std::vector<std::string>{"https://example.com/a", "market://details?id=stick.legion"}));
}

TEST_F(LinkOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    frontend_test::TempFolder folder;
    const auto out = folder.path() / "arguments";
    const auto opener = folder.path() / "xdg-open";
    {
        // The inner block closes the script before it is run, as a file still open for writing may
        // not be executable.
        std::ofstream script(opener);
        // Writes the argument count, then each argument on its own line. The rename at the end
        // keeps the waiting loop from reading a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    chmod(opener.c_str(), 0755);
    setenv("PATH", (folder.path().string() + ":/usr/bin:/bin").c_str(), 1);

    LinkOpener::setMode(LinkOpener::Mode::Open);
    // A shell would split or expand the space, semicolon, ampersand and $(id).
    const std::string link = "https://example.com/a b?x=1;touch /tmp/never&y=$(id)";
    ASSERT_TRUE(LinkOpener::open(link));
    // The opener runs as a separate process, so its output is awaited for up to 500 x 10 ms, 5
    // seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + link + "\n");
    EXPECT_TRUE(LinkOpener::recorded().empty());
}

TEST_F(LinkOpenerTest, AMissingOpenerIsReportedAsNotOpened) {
    frontend_test::TempFolder empty;
    setenv("PATH", empty.path().c_str(), 1);
    LinkOpener::setMode(LinkOpener::Mode::Open);
    EXPECT_FALSE(LinkOpener::open("https://example.com/"));
}

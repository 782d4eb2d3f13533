// The Windows display under Wine asked its size by a scoring program started together with
// it, which connects the moment the port opens: the answer is the size the window shows,
// never its size before it took its form, nor none.
#include <QImage>

#include "first_size.h"
#include "wait_for.h"
#include "wine_fixture.h"

struct FirstSizeCase {
    const char* name;
    std::vector<std::string> args;
    int nStarts;
    // The client area the form gives; 0 where only the window system knows it (the
    // height below a maximised window's caption).
    int nWidth;
    int nHeight;
};

class WineFirstSizeTest : public WineE2eTest, public ::testing::WithParamInterface<FirstSizeCase> {};

TEST_P(WineFirstSizeTest, SizeAskedTheMomentThePortOpensIsTheOneTheWindowShows)
{
    const FirstSizeCase& c = GetParam();
    for (int i = 0; i < c.nStarts; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        const int nFreePort = FreePort();
        ASSERT_NE(nFreePort, 0);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--port", std::to_string(nFreePort)});
        WineDisplay display(args, scratch.Path(), {}, "first-size-" + std::to_string(i + 1));
        const std::vector<std::uint8_t> first =
            AskSizeTheMomentThePortOpens(nFreePort, [&] { return display.Process().Running(); });
        ASSERT_FALSE(first.empty()) << display.Process().Stderr();
        // The client area the window shows, as its snapshot is.
        ASSERT_TRUE(WaitFor([&] { return !display.Snapshot().isNull(); }, kDeadline)) << display.Process().Stderr();
        const QSize shown = display.Snapshot().size();
        if (c.nWidth != 0) {
            EXPECT_EQ(shown, QSize(c.nWidth, c.nHeight));
        }
        EXPECT_EQ(Printable(first), Printable(SizeReplyFrame(shown.width(), shown.height())));
    }
}

// Twenty starts of a sized window, as a scoring program met the fault; fewer of the forms
// whose size also came late.
INSTANTIATE_TEST_SUITE_P(Forms, WineFirstSizeTest,
    ::testing::Values(FirstSizeCase{"size_option", {"--size", "1280x720"}, 20, 1280, 720},
                      FirstSizeCase{"maximised", {}, 5, 0, 0},
                      FirstSizeCase{"full_screen", {"--fullscreen"}, 5, kWineScreenWidth, kWineScreenHeight}),
    [](const auto& info) { return std::string(info.param.name); });

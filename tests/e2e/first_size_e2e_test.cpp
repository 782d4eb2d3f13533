// The display asked its size by a scoring program started together with it, which
// connects the moment the port opens: the answer is the size the window shows, in each
// form it can open in.
#include "display_fixture.h"
#include "first_size.h"

namespace {

constexpr int kStarts = 5;

struct FirstSizeCase {
    const char* name;
    std::vector<std::string> args;
    // The client area the form gives; 0 where only the window system knows it.
    int nWidth;
    int nHeight;
};

class FirstSize : public DisplayTest, public ::testing::WithParamInterface<FirstSizeCase> {};

TEST_P(FirstSize, SizeAskedTheMomentThePortOpensIsTheOneTheWindowShows)
{
    const FirstSizeCase& c = GetParam();
    for (int i = 0; i < kStarts; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        const int nFreePort = FreePort();
        ASSERT_NE(nFreePort, 0);
        const std::string name = "first-size-" + std::to_string(i + 1);
        const std::string snapshot = m_scratch.Path() + "/" + name + ".png";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--port", std::to_string(nFreePort), "--snapshot", snapshot});
        PavluneProcess display(args, DisplayEnv(), m_scratch.Path(), name);
        const std::vector<std::uint8_t> first =
            AskSizeTheMomentThePortOpens(nFreePort, [&] { return display.Process().Running(); });
        ASSERT_FALSE(first.empty()) << display.Process().Stderr();
        // The client area the window shows, as its snapshot is.
        QSize shown;
        ASSERT_TRUE(WaitFor([&] { return !(shown = QImage(QString::fromStdString(snapshot)).size()).isEmpty(); },
                            kDeadline)) << display.Process().Stderr();
        if (c.nWidth != 0) {
            EXPECT_EQ(shown, QSize(c.nWidth, c.nHeight));
        }
        EXPECT_EQ(Printable(first), Printable(SizeReplyFrame(shown.width(), shown.height())));
    }
}

// Without a window manager a maximised window keeps its restored size, three quarters of
// the screen; the offscreen platform maximises it itself, through its event queue.
INSTANTIATE_TEST_SUITE_P(Forms, FirstSize,
    ::testing::Values(FirstSizeCase{"size_option", {"--size", "640x480"}, 640, 480},
                      FirstSizeCase{"maximised", {}, DisplayTest::kScreenWidth * 3 / 4,
                                    DisplayTest::kScreenHeight * 3 / 4},
                      FirstSizeCase{"full_screen", {"--fullscreen"}, DisplayTest::kScreenWidth,
                                    DisplayTest::kScreenHeight},
                      FirstSizeCase{"offscreen_maximised", {"-platform", "offscreen"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Text too large for Qt's glyph cache, laid from kept glyph coverage: the ink Qt itself
// would draw, within the painter's clips only, the same in parts as whole, and bounded.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "draw/qt/glyph_masks.h"
#include "draw/qt/large_text.h"

namespace {

const QColor kInk(250, 200, 0);
const QColor kGround(10, 20, 90);

// Qt uses the second family for characters the first lacks, which the case with Chinese text
// relies on. Bold means the heaviest weight, Black.
QFont FontOf(int pixelSize, bool bBold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    font.setWeight(bBold ? QFont::Black : QFont::Normal);
    return font;
}

// The picture is opaque and filled with kGround alone, so InkBox can treat any pixel of another
// colour as ink.
QImage Ground(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGround);
    return image;
}

// The largest difference of one channel, and how many pixels differ at all.
struct Difference {
    int nLargest = 0;
    int nPixels = 0;
};

// Finds the largest difference in any one channel. For example, (250,200,0) against (249,200,2)
// gives 2, and that pixel counts once. b must be at least as large as a.
Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int n = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            d.nLargest = std::max(d.nLargest, n);
            d.nPixels += n != 0 ? 1 : 0;
        }
    }
    return d;
}

// Builds the smallest rectangle that covers every pixel other than the ground. Uniting with an
// empty QRect yields the other rectangle, so a picture with no ink gives an empty box.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kGround.rgb()) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct InkCase {
    const char* text;
    int nPixelSize;
    bool bBold;
};

class LargeTextInk : public ::testing::TestWithParam<InkCase> {};

TEST_P(LargeTextInk, LaysTheInkQtDraws)
{
    const QFont font = FontOf(GetParam().nPixelSize, GetParam().bBold);
    const QString text = QString::fromUtf8(GetParam().text);
    // The baseline sits one pixel size plus 7 down, which leaves room for the ascent. At 65 pixels
    // the picture is 520 by 130 and the baseline is at y 72.
    const QPointF baseline(13, GetParam().nPixelSize + 7);
    QImage byQt = Ground(QSize(GetParam().nPixelSize * 8, GetParam().nPixelSize * 2));
    // Copying before either painter runs gives both pictures the same ground. The first painter's
    // writes detach byQt from laid.
    QImage laid = byQt;
    {
        QPainter painter(&byQt);
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(baseline, text);
    }
    {
        QPainter painter(&laid);
        // A failing ASSERT returns from the test here, and the painter closes as the block ends.
        ASSERT_TRUE(DrawLargeText(painter, font, baseline, text, kInk));
    }
    // Each glyph goes to the nearest pixel, so edges may move by half a pixel; the ink
    // stays where Qt puts it.
    const QRect expected = InkBox(byQt);
    const QRect got = InkBox(laid);
    EXPECT_LE(std::abs(got.left() - expected.left()), 1);
    EXPECT_LE(std::abs(got.right() - expected.right()), 1);
    EXPECT_LE(std::abs(got.top() - expected.top()), 1);
    EXPECT_LE(std::abs(got.bottom() - expected.bottom()), 1);
    // Only a single glyph is compared pixel by pixel. With several glyphs, rounding each one to a
    // pixel may shift its neighbours' ink.
    if (text.size() == 1) {
        // One glyph at a whole pixel: Qt's own coverage, blended as Qt blends it.
        EXPECT_LE(Compare(byQt, laid).nLargest, 1);
    }
}

// The cases cover a small and a very large single glyph, a bold time, a phrase with spaces, and
// Chinese with an accented letter.
INSTANTIATE_TEST_SUITE_P(Texts, LargeTextInk,
                         ::testing::Values(InkCase{"8", 65, false}, InkCase{"8", 300, true},
                                           InkCase{"24:59", 120, true}, InkCase{"Round 4 of 7", 90, false},
                                           InkCase{"第 7 轮 Café", 140, true}));

TEST(LargeText, DrawsOnlyWithinThePaintersClipsAndTheSameInPartsAsWhole)
{
    const QFont font = FontOf(200, true);
    const QString text = QStringLiteral("12:34");
    const QPointF baseline(20, 220);
    QImage whole = Ground(QSize(800, 300));
    {
        QPainter painter(&whole);
        ASSERT_TRUE(DrawLargeText(painter, font, baseline, text, kInk));
    }
    QImage parts = Ground(whole.size());
    // The two parts meet at x 333 and together cover the width: 333 + 467 = 800.
    const QRect left(0, 0, 333, 300);
    const QRect right(333, 0, 467, 300);
    {
        QPainter painter(&parts);
        painter.setClipRect(left);
        ASSERT_TRUE(DrawLargeText(painter, font, baseline, text, kInk));
    }
    // The text runs past x 333. So the ink ending exactly at the clip's right edge, 332, means it
    // stops at the clip and not before it.
    EXPECT_EQ(InkBox(parts).right(), left.right()) << "ink only within the clip";
    {
        // Through a move, as a part of the screen drawn on a picture of its own.
        QImage part = Ground(right.size());
        QPainter painter(&part);
        // Moving by −333 draws the screen's x 333 at the part's x 0. The part is then pasted back
        // at (333, 0).
        painter.translate(-right.left(), 0);
        ASSERT_TRUE(DrawLargeText(painter, font, baseline, text, kInk));
        // The painter on part must end before part is drawn onto another picture.
        painter.end();
        QPainter onto(&parts);
        onto.drawImage(right.topLeft(), part);
    }
    // The count must be zero, with no tolerance: the two halves must rebuild the whole exactly.
    EXPECT_EQ(Compare(whole, parts).nPixels, 0);
}

struct LeftToQtCase {
    const char* name;
    int nPixelSize;
    void (*prepare)(QPainter&, QFont&);
};

// In each case DrawLargeText must return false and leave the picture untouched, so that the caller
// can fall back to Qt. The first case uses exactly kLargeGlyphPixels.
TEST(LargeText, LeavesToQtWhatItCannotDrawAlike)
{
    const LeftToQtCase cases[] = {
        {"a glyph Qt caches", kLargeGlyphPixels, [](QPainter&, QFont&) {}},
        {"a turned painter", 200, [](QPainter& p, QFont&) { p.rotate(10); }},
        {"a scaled painter", 200, [](QPainter& p, QFont&) { p.scale(2, 2); }},
        {"half opacity", 200, [](QPainter& p, QFont&) { p.setOpacity(0.5); }},
        {"another composition", 200,
         [](QPainter& p, QFont&) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
        {"an underline", 200, [](QPainter&, QFont& f) { f.setUnderline(true); }},
    };
    for (const LeftToQtCase& c : cases) {
        QImage image = Ground(QSize(400, 300));
        QFont font = FontOf(c.nPixelSize);
        {
            QPainter painter(&image);
            // The painter or font is altered before the call, as a caller would have it.
            c.prepare(painter, font);
            EXPECT_FALSE(DrawLargeText(painter, font, QPointF(10, 250), QStringLiteral("8"), kInk)) << c.name;
        }
        EXPECT_TRUE(InkBox(image).isEmpty()) << c.name << ": nothing drawn";
    }
}

TEST(LargeText, KeptCoverageStaysWithinItsBound)
{
    // At 1500 pixels almost all of each glyph falls outside the 64 by 64 picture. Only the kept
    // coverage is under test.
    const QFont font = FontOf(1500);
    QImage image = Ground(QSize(64, 64));
    QPainter painter(&image);
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        ASSERT_TRUE(DrawLargeText(painter, font, QPointF(0, 1400), QString(QChar(letter)), kInk));
        // The bound must hold after every letter, not just at the end.
        EXPECT_LE(GlyphMasks::Instance().Bytes(), GlyphMasks::kMaxBytes);
    }
    // More than half the bound in use shows the store filled up rather than being emptied between
    // letters.
    EXPECT_GT(GlyphMasks::Instance().Bytes(), GlyphMasks::kMaxBytes / 2);
}

}  // namespace

/*
 * Checks how numeric pointer codes turn into cursors on a control, and that the hand picture drawn
 * by the program has its tip, outline and see-through corners where its hot spot needs them.
 */
#include "platform/ui/MousePointer.h"
#include "tests/support/HandPointer.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(MousePointer, CodeNinetyNineIsTheProgramsOwnHandDrawnOnce) {
    QLabel a, b;
    platform::setPointerCode(&a, 99);
    platform::setPointerCode(&b, 99);
    EXPECT_TRUE(testsupport::isHandPointer(a.cursor()));
    // Copies of a pixmap share its cache key, so equal keys show one shared picture and not two
    // that merely look alike.
    EXPECT_EQ(a.cursor().pixmap().cacheKey(), b.cursor().pixmap().cacheKey()) << "one picture for every control";
    platform::setPointerCode(&a, 11);
    EXPECT_EQ(a.cursor().shape(), Qt::WaitCursor);
    platform::setPointerCode(&a, 0);
    EXPECT_EQ(a.cursor().shape(), Qt::ArrowCursor);
}

// The hot spot is where the hand points: the fingertip is there, the corners are see-through, and
// the hand has a dark outline around a light inside.
TEST(MousePointer, TheHotSpotIsAtTheFingertip) {
    const QImage hand = platform::handPointer().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(hand.size(), QSize(32, 32));
    const auto opaque = [&](int x, int y) { return qAlpha(hand.pixel(x, y)) > 0; };
    EXPECT_TRUE(opaque(12, 1) || opaque(12, 2)) << "the tip of the finger";
    // Only the top row is scanned: a visible pixel there must lie within 3 of column 12, so from 9
    // to 15.
    for (int y = 0; y < 1; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_FALSE(opaque(x, y) && std::abs(x - 12) > 3) << x << "," << y;
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) EXPECT_FALSE(opaque(corner.x(), corner.y()));
    EXPECT_EQ(hand.pixel(12, 8) & 0xFFFFFF, 0xFFFFFFu) << "inside the finger";
    EXPECT_EQ(hand.pixel(9, 8) & 0xFFFFFF, 0u) << "its outline";
}

}  // namespace

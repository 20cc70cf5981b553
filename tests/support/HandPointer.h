#pragma once
#include "platform/ui/MousePointer.h"

#include <QCursor>
#include <QPixmap>
#include <gtest/gtest.h>

namespace testsupport {

// The programs' own pointing hand of pointer code 99, not the toolkit's: a 32 x 32 picture with the
// hot spot at the fingertip (12, 1).
inline ::testing::AssertionResult isHandPointer(const QCursor& cursor) {
    if (cursor.shape() != Qt::BitmapCursor) return ::testing::AssertionFailure() << "shape " << int(cursor.shape());
    if (cursor.hotSpot() != QPoint(12, 1))
        return ::testing::AssertionFailure() << "hot spot " << cursor.hotSpot().x() << "," << cursor.hotSpot().y();
    if (cursor.pixmap().size() != QSize(32, 32))
        return ::testing::AssertionFailure() << "size " << cursor.pixmap().width() << "x" << cursor.pixmap().height();
    if (cursor.pixmap().cacheKey() != platform::handPointer().pixmap().cacheKey())
        return ::testing::AssertionFailure() << "another picture than the one drawn once";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport

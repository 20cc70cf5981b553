#pragma once
#include <QString>
#include <cstdint>

class QWidget;

namespace zaz {

class UCvScroll;

// The rows part of the room-EQ program's lists: a clipping viewport, the frame of rows sliding
// in it by one row (330 twips) a scroll position, and the bar beside it. Five rows show at a time.
struct RowViewport {
    QWidget* FrameBase = nullptr;
    QWidget* FrameMobile = nullptr;
    UCvScroll* bar = nullptr;

    static constexpr float kRowPitch = 330;
    static constexpr int kRowsShown = 5;
    // A row's width, narrower while the bar shows; the bar's left then, and parked out of sight.
    static constexpr float kFullWidth = 3225, kNarrowWidth = 2985;
    static constexpr float kBarLeft = 3030, kBarParkedLeft = 12730;

    // Builds the three inside `owner`; the bar's arrows and thumb move the rows.
    static RowViewport create(QWidget* owner, const QString& barName);
    // With more rows in use than show, the bar's maximum is the rows that do not show and the
    // position stays within it; otherwise the position is 0. The rows follow; returns the position.
    int32_t fit(int rowsInUse) const;
    // One row down (+1) or up (-1) within 0..maximum; anything else, or a step past an end, does nothing.
    void ChangeVScroll(int16_t IncDecr) const;
    void showPosition(int32_t position) const;  // the sliding frame's top for a position
};

}  // namespace zaz

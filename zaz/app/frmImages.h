#pragma once
#include <QPixmap>
#include <array>

// The room-EQ program's picture store: the pictures other windows and controls copy, by the
// names and indexes they ask for. Never shown.
namespace zaz {

class frmImages {
public:
    frmImages();
    const QPixmap& Icon() const { return m_icon; }
    // Frame 0 idle, 1 to 8 the turning processing mark.
    const QPixmap& ImageProcessing(int index) const;
    static constexpr int kProcessingFrames = 9;

private:
    QPixmap m_icon;
    std::array<QPixmap, kProcessingFrames> m_processing;
};

}  // namespace zaz

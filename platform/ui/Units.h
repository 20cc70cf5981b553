#pragma once
#include <QColor>
#include <QRect>
#include <cstdint>

namespace platform {

// Window places and sizes are kept in twips: 15 twips to a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int twips(int tw) { return tw / kTwipsPerPixel; }
constexpr int toTwips(int px) { return px * kTwipsPerPixel; }
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Colours are stored as blue * 65536 + green * 256 + red (&H00BBGGRR).
inline QColor bgrColor(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline uint32_t toBgr(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

}  // namespace platform

#pragma once
#include <QPixmap>

#include <vector>

// The skinned controls' pictures, drawn once for the picture store.
namespace zaz {

// The slider's thumb, 15 x 28 pixels: 0 normal, 4 focused, 5 disabled; 1 to 3 as 0.
std::vector<QPixmap> thumbPictures();
// The slider's LED, 9 x 9 pixels: 0 dark, 1 green, 2 orange, 3 red.
std::vector<QPixmap> ledPictures();
// The routing cell's switch, 16 x 16 pixels: 0 off, 1 on.
std::vector<QPixmap> routingPictures();

}  // namespace zaz

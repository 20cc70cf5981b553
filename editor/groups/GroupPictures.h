#pragma once
#include <QPixmap>

// The pictures the group windows swap into their controls, drawn on request like the main
// window's picture store, each made once so a refresh can compare them by cache key.
namespace editor::GroupPictures {

QPixmap ImageFader(int index);         // member strip background: 0 three meters, 1 bridged, 2 SUB
QPixmap ImageFaderMaster();            // the MASTER fader's track
QPixmap ImageMeterG(int index);        // compact row scale: 0 three bars, 1 bridged
QPixmap ImageVuBar();                  // a compact bar at full scale: green, orange, red
QPixmap ImageMuteGroupOn(int link);    // LINK buttons 0..2, on and off
QPixmap ImageMuteGroupOff(int link);
QPixmap ImgMuteGrp(int state);         // mute button: 0 off, 1 muted, 2 members differ
QPixmap ImageStatusWindow(int compact);  // layout switch: 1 compact (offers full), 0 full
QPixmap ImageSettings();
QPixmap ImageClose();

}  // namespace editor::GroupPictures

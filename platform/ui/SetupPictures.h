#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

// How to set up a measurement, drawn for both programs: where the loudspeaker and the microphone
// go for each of the three set-ups and how far the obstacles around them must be at least, with
// the distances written in; and the microphone test's chain from microphone to meter.
namespace platform::SetupPictures {

constexpr double kMicrophoneMetres = 1.0;  // cabinet front to microphone, on the cabinet's axis
constexpr double kObstacleMetres = 3.0;    // from cabinet and microphone to walls, ceiling, objects
constexpr double kTestPeakDbfs = -6;       // where the microphone test's peak should read

// Set-up 0 suspended, 1 on the ground, 2 ground monitor; `caption` is written across the top
// (none when empty).
QPixmap setupPicture(int setup, QSize size, const QString& caption);
// The clear zone around loudspeaker and microphone, seen from above.
QPixmap obstaclePicture(QSize size, const QString& caption);
// The microphone, the card's input gain turned up, and its meter peaking at kTestPeakDbfs short
// of clipping.
QPixmap micTestPicture(QSize size);
// What each picture shows, said in words (its tool tip and its English caption).
QString setupText(int setup);
QString setupCaption(int setup);
// Kind 0 for a suspended or grounded loudspeaker, 1 for a ground monitor.
QString obstacleText(int kind);
QString obstacleCaption(int kind);

}  // namespace platform::SetupPictures

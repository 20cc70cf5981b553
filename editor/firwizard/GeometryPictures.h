#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

// The geometry page's pictures: how to place the loudspeaker and the microphone for each of the
// three set-ups, and how far the obstacles around them must be at least, distances written in.
namespace editor::firwizard::GeometryPictures {

constexpr double kMicrophoneMetres = 1.0;  // cabinet front to microphone, on the cabinet's axis
constexpr double kObstacleMetres = 3.0;    // from cabinet and microphone to walls, ceiling, objects

// Set-up 0 suspended, 1 on the ground, 2 ground monitor.
QPixmap setupPicture(int setup, QSize size);
// 0 for a suspended or grounded loudspeaker, 1 for a ground monitor.
QPixmap obstaclePicture(int kind, QSize size);
// What each picture shows, said in words (its tool tip).
QString setupText(int setup);
QString obstacleText(int kind);

}  // namespace editor::firwizard::GeometryPictures

// The eight orientation pictures of the room data dialog, drawn with QPainter.
#pragma once

#include <QList>
#include <QPixmap>

// Size of every orientation picture, in pixels.
constexpr int OrientationPictureSize = 89;

// One 89 x 89 picture per ring index 0..7 ("Pn-Wsch" .. "Pn"): a compass with north
// at the top and the room's plan turned so that wall 1 (drawn thick and red, marked
// "1") faces the direction of that ring index. Needs a running QGuiApplication.
QList<QPixmap> MakeOrientationPictures();

// The picture for one ring index (0 faces north-east, each step 45 degrees clockwise).
QPixmap MakeOrientationPicture(int ringIndex);

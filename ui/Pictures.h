// The program's own pictures, drawn with QPainter: the main window's emblem and the about banners.
#pragma once

#include <QPixmap>

// Begins painting the main window's two pictures, of these sizes, on a thread of their
// own while the window is built; the first DrawMainEmblem and DrawCornerMark wait for
// them and take them. Called once the program's look (its fonts) is set.
void StartDrawingMainPictures(QSize emblem, QSize corner);
constexpr QSize MainEmblemSize(295, 61);
constexpr QSize CornerMarkSize(118, 39);
QPixmap DrawMainEmblem(int width, int height);      // main window, top right
QPixmap DrawCornerMark(int width, int height);      // main window, bottom right
QPixmap DrawCompanyBanner(int width, int height);   // "O firmie"
QPixmap DrawProgramBanner(int width, int height);   // "O programie"

// The program's own pictures, drawn with QPainter: the main window's emblem and the about banners.
#pragma once

#include <QPixmap>

QPixmap DrawMainEmblem(int width, int height);      // main window, top right
QPixmap DrawCornerMark(int width, int height);      // main window, bottom right
QPixmap DrawCompanyBanner(int width, int height);   // "O firmie"
QPixmap DrawProgramBanner(int width, int height);   // "O programie"

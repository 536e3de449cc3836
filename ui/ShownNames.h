// ShownNames: names from files and rooms made safe to show: as suggested file names and in window titles.
#pragma once

#include <QString>

// Text without the characters that reorder the text around them (embeddings,
// overrides, isolates and the marks): in a file name they hide its true order, so that
// "x\u202Efdp.exe" shows as "xexe.pdf".
QString WithoutBidiControls(QString text);

// A room's or project's name as the name of a file to suggest: no characters that
// reorder text, no folder separators or characters other systems refuse, no leading
// dot, at most 100 characters; fallback when nothing is left. Every file name the
// program suggests is made here.
QString SuggestedFileBase(const QString &name, const QString &fallback);

// The path of an open file as the name to suggest for "Zapisz jako…": the same folder,
// the file's name without the characters that reorder text (fallback when nothing is
// left), so that the dialog shows the name in its true order.
QString SuggestedSavePath(const QString &path, const QString &fallback);

// A name as part of a window title: without the characters that reorder text, and
// isolated (U+2068 ... U+2069) when it holds right-to-left text, so that it cannot
// reorder the rest of the title; a file name's byte that is no UTF-8 shows as U+FFFD.
// A name of left-to-right text comes back as it is.
QString TitlePart(const QString &name);

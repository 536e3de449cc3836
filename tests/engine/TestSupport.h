// Shared fixtures of the engine tests: a fresh folder holding the extracted tables.
#pragma once

#include "calc/HeatGains.h"
#include "calc/RoomRun.h"
#include "data/TableSet.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A private folder per test with the ten shipped tables written into it.
class TablesFolder : public ::testing::Test
{
protected:
    void SetUp() override;
    QString Folder() const { return m_dir.path(); }
    QString PathOf(TableId id) const;
    QByteArray ReadTable(TableId id) const;
    void WriteTable(TableId id, const QByteArray &bytes) const;
    // Replaces the first occurrence of `from` in a table file.
    void EditTable(TableId id, const QByteArray &from, const QByteArray &to) const;

    QTemporaryDir m_dir;
};

// The main window's default calculation inputs (summer 30, indoor 22, "obszary
// dużych miast", "Biura", two people, lighting 2000 W and devices 1000 W at 60 %).
CalcInputs DefaultCalcInputs();

// Fixed4 from a decimal literal written with a point, for readable expectations.
Fixed4 F4(const char *text);

// Wall 1 faces west with two large unshaded windows, wall 3 (east) is a plain outside
// wall, the roof is flat; walls 2 and 4 border conditioned rooms. The sun on the roof and
// the two outside walls sums largest at hour 5 (1899 against 1830 at hour 4), yet the
// room's load is largest at hour 4: 6198 W against 6118 W.
RoomDescription WestWindowsRoom();

// A run made by hand with the given hourly loads, for the sums' arithmetic alone: its own
// load is that of the peak hour given.
RoomRunResult RunWith(const std::array<std::int64_t, 15> &totals, std::int64_t latent, int peakHour);

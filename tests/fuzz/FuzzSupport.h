// Shared pieces of the fuzz harnesses: the shipped tables in a private folder, and a
// way to stop with a readable message when a harness's expectation does not hold.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

enum class TableId;
class ParsedTables;

// A private folder holding the ten shipped tables, written on first use and removed
// when the harness ends.
const QString &ShippedTablesFolder();

// The shipped tables of that folder, read once for the whole run, as ternovia-calc reads
// them for a batch.
const ParsedTables &ShippedParsedTables();

// The bytes of a shipped table, as in that folder.
QByteArray ShippedTable(TableId id);

// A source of a stream reader that hands out the bytes from `at` on in pieces of 1 to 600
// bytes, in an order set by seed; never more than asked for.
std::function<qint64(char *data, qint64 size)> InPieces(QByteArrayView bytes, unsigned seed, qsizetype at = 0);

// Prints what did not hold and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char *what, const QByteArray &detail = {});

#define FUZZ_CHECK(condition, detail)      \
    do {                                   \
        if (!(condition))                  \
            Fail(#condition, (detail));    \
    } while (false)

// Shared pieces of the fuzz harnesses: the shipped tables in a private folder, and a
// way to stop with a readable message when a harness's expectation does not hold.
#pragma once

#include <QByteArray>
#include <QString>

enum class TableId;

// A private folder holding the ten shipped tables, written on first use and removed
// when the harness ends.
const QString &ShippedTablesFolder();

// The bytes of a shipped table, as in that folder.
QByteArray ShippedTable(TableId id);

// Prints what did not hold and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char *what, const QByteArray &detail = {});

#define FUZZ_CHECK(condition, detail)      \
    do {                                   \
        if (!(condition))                  \
            Fail(#condition, (detail));    \
    } while (false)

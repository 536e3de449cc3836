// The entries of every list the user picks from, shared by the windows and the command line.
#pragma once

#include <QStringList>

// A list value travels as the index of its entry in these lists.
namespace ListEntries {

const QStringList &Towns();           // "* INNA MIEJSCOWOŚĆ *", then the 51 towns of the town table
const QStringList &Surroundings();    // "Miejsce ulokowania"
const QStringList &Activities();      // "Rodzaj aktywności:"
const QStringList &RoomTypes();       // "Rodzaj pomieszczenia:"
const QStringList &Orientations();    // "Położenie": the orientation ring
const QStringList &WallSituations();  // "Wybór ściany"
const QStringList &Thicknesses();     // wall, ceiling and floor thickness, mm
const QStringList &Ceilings();        // "Wybór sufitu"
const QStringList &Floors();          // "Wybór podłogi"
const QStringList &Glazings();        // window kind
const QStringList &Frames();
const QStringList &Glasses();
const QStringList &Masses();          // "Masa przegrody"
const QStringList &Shadings();        // "Ochrona"

} // namespace ListEntries

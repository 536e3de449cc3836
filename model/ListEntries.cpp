// The entries of every list the user picks from.
#include "model/ListEntries.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "data/uDataModule.h"
#include "model/Records.h"

namespace ListEntries {

namespace {

// Keeps the order of the literals, since an entry's position is the value the rest of the program
// stores. Inserting or reordering entries changes what existing indices mean.
QStringList FromUtf8(std::initializer_list<const char *> entries)
{
    QStringList list;
    for (const char *e : entries)
        list.append(QString::fromUtf8(e));
    return list;
}

} // namespace

const QStringList &Towns()
{
    // The town list follows the shipped town table: line 1 is the table's own entry for a
    // town not in the list, lines 2 to 52 are the towns in the list's order.
    static const QStringList towns = [] {
        // Entry 0 is set here and not read from the table, so it is there even when loading fails.
        // DesignClimateLookup looks up no summer temperature for index 0.
        QStringList list{QString::fromUtf8("* INNA MIEJSCOWOŚĆ *")};
        try {
            const QList<QByteArray> lines =
                TableReader::SplitLines(LoadEmbeddedData(QStringLiteral("DUPA"), QStringLiteral("m_s")));
            for (qsizetype i = 1; i < lines.size(); ++i)
                list.append(TableReader::DecodeTableText(TableReader::FieldCursor(lines[i]).Next()));
        } catch (const EngineError &) {
            // Without the embedded table a town can still be typed.
        }
        // The list is built once, at the first call. A failed load is caught inside the
        // initializer, so the shortened list then stays for the rest of the run and loading is not
        // tried again.
        return list;
    }();
    return towns;
}

const QStringList &Surroundings()
{
    // A function-local static is filled on first use and lives until the program ends, so the
    // returned reference stays valid; the other lists rely on the same.
    static const QStringList l = FromUtf8({"obszary wiejskie i nieuprzemysłowione", "obszary dużych miast",
                                           "obszary przemysłowe"});
    return l;
}

const QStringList &Activities()
{
    // Commas inside a literal belong to one label: the second literal, with its three examples, is
    // the single entry 1.
    static const QStringList l = FromUtf8({"Odpoczynek na siedząco",
                                           "Odpoczynek na stojąco, uczeń w szkole podstawowej, widz w kinie",
                                           "Praca biurowa, kreślarz, uczeń w szkole średniej",
                                           "Sprzedawca, ślusarz, spawacz, student, pracownik wyższej uczelni",
                                           "Kowal, tokarz, aptekarz, pracownik banku", "Kelner", "Tragarz, ładowacz",
                                           "Taniec"});
    return l;
}

const QStringList &RoomTypes()
{
    static const QStringList l = FromUtf8({"Biura", "Hotele", "Domy towarowe", "Budynki przemysłowe", "Kina, teatry"});
    return l;
}

const QStringList &Orientations()
{
    // Built from OrientationNames so that a list index is also a ring position, as
    // WallRingPositions expects. Neighbouring entries are 45 degrees apart, so the wall after one
    // at index 0 faces index 2.
    static const QStringList l = [] {
        QStringList list;
        for (const char *name : OrientationNames)
            list.append(QString::fromLatin1(name));
        return list;
    }();
    return l;
}

const QStringList &WallSituations()
{
    // The index is not a SurfaceKind: entries 0 and 1 are both outside walls, which share
    // skExposed, and the conditioned room is entry 3 here but -1 there.
    static const QStringList l = FromUtf8({"Ściana zewn.", "Ściana zewn. z oknem", "Ściana wewn.",
                                           "Ściana wewn. klimatyzow."});
    return l;
}

const QStringList &Thicknesses()
{
    // The steps are uneven, so the millimetres can't be computed from the index: entry 2 is 450
    // and entry 3 is 500.
    static const QStringList l = FromUtf8({"150", "300", "450", "500"});
    return l;
}

const QStringList &Ceilings()
{
    // The conditioned room comes before the plain one here, at 2 and 3, while WallSituations has
    // them the other way round; an index must not be carried between the two lists.
    static const QStringList l = FromUtf8({"Płaski dach", "Płaski dach z oknem", "Pomieszczenie klimatyzowane",
                                           "Pomieszczenie"});
    return l;
}

const QStringList &Floors()
{
    // The last two entries hold the same positions as in Ceilings; the first two are spaces below
    // the building instead of roofs.
    static const QStringList l = FromUtf8({"Piwnica", "Podziemie", "Pomieszczenie klimatyzowane", "Pomieszczenie"});
    return l;
}

const QStringList &Glazings()
{
    static const QStringList l = FromUtf8({"Oszklone pojedynczo", "Oszklone podwójnie", "Pojedyncze z pustaków szklanych",
                                           "Aluminiowe z przekładką termiczną"});
    return l;
}

const QStringList &Frames()
{
    static const QStringList l = FromUtf8({"Drewniane (szwedzkie)", "Drewniane (skrzynkowe)", "Z tworzywa sztucznego",
                                           "Metalowe", "Pustaki szklane"});
    return l;
}

const QStringList &Glasses()
{
    static const QStringList l = FromUtf8({"szkło do 3mm", "szkło do 6mm", "specjalne (pochłaniające ciepło)"});
    return l;
}

const QStringList &Masses()
{
    static const QStringList l = FromUtf8({"<=750", "500", ">=150"});
    return l;
}

const QStringList &Shadings()
{
    // Entry 0 means no shading, which agrees with the 0 that TOkno::ShadingIndex starts with.
    static const QStringList l = FromUtf8({"Brak", "Żaluzje wew. jasny połysk", "Żaluzje wew. umiar. połysk",
                                           "Żaluzje zew. 45° jasne", "Żaluzje zew. 45° dość jasne",
                                           "Rolety zew. zamknięte jasne", "Rolety zew. zamknięte dość jasne",
                                           "Zasłony wew. z tkaniny jasne", "Zasłony wew. z tkaniny ciemne"});
    return l;
}

} // namespace ListEntries

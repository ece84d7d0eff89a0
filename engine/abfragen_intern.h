#pragma once
// Pieces of the queries that only the engine and its tests use.

#include <functional>

#include "engine/abfragen.h"

namespace zv::index {

// A WHERE condition and the values of its "?" placeholders, in order.
struct FilterBedingung {
    QString bedingung;
    QVariantList werte;
};

FilterBedingung _filter(const QString& art, const Filter& filter);

// Whether the file lies directly in the folder, or directly in a month folder or
// the unsure-date folder (named in the active language) directly inside it.
// Path text only: touches neither disk nor catalogue.
bool _direkt_drin(const QString& pfad, const QString& ordner);

// Runs `kopf` + "(?,?,…)" + ")" once per run of at most 500 ids (the last run
// may be shorter), with the ids of the run as its values, and hands each
// query to `zeilen` to read.
void _je_500_ids(Verbindung& con, const char* kopf, const QList<qint64>& ids,
                 const std::function<void(Abfrage&)>& zeilen);

// The folded folder prefix of the folder view: ends in exactly one "/".
QString _ordner_praefix(const QString& ordner);

// The longest head of a folded text that only ASCII letters and signs of the
// same letters ignoring ASCII case can fold to. Folding turns exactly two
// other characters into ASCII: KELVIN SIGN into "k" and the capital dotted I
// into "i" followed by a combining dot; so the head stops before a "k", an
// "i" with that dot and anything that is not ASCII.
QString _ascii_kopf(const QString& gefaltet);

// The first text after every text that begins with `text` (not empty):
// its last character raised by one.
QString _danach(const QString& text);

// Orders like SQL "ORDER BY taken_at, path": no date first, texts as SQLite
// compares them (UTF-8 bytes, so by code point, not by UTF-16 unit).
void _nach_aufnahme_ordnen(QList<Datei>& liste);

// -1, 0 or 1 as SQLite's BINARY collation orders the two texts.
int _sql_vergleich(QStringView a, QStringView b);

}  // namespace zv::index

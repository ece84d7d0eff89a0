#pragma once
// Pieces of the queries that only the engine and its tests use.

#include <functional>

#include "engine/abfragen.h"

// The month key of a row, written exactly as in the index files_ansicht so
// that the catalogue reads the month list in index order.
#define MONATS_SCHLUESSEL "CASE WHEN date_source='datei' THEN 'unklar' ELSE substr(taken_at,1,7) END"

namespace zv::index {

// A WHERE condition and the values of its "?" placeholders, in order.
struct FilterBedingung {
    QString bedingung;
    QVariantList werte;
};

FilterBedingung _filter(const QString& art, const Filter& filter);

// Every spelling, ignoring ASCII case, of the ASCII head of a folded folder
// prefix with which stored paths begin, in order; found by seeking the path
// index, so it costs a few lookups, not a pass. Stops after `hoechstens` + 1.
QStringList _schreibweisen(Verbindung& con, const QString& kopf, qsizetype hoechstens = 1 << 30);

// The folder view of the filter as one condition per spelling of the folder's
// ASCII head, each seeking its own path range: with the kind and the folder
// view's statuses, together they select exactly the rows of _filter. Absent
// for the normal view and for a folder without such a head.
std::optional<QList<FilterBedingung>> _ordner_teile(Verbindung& con, const Filter& f);

// The folder view as one statement: `mit` goes first, then `zweige`, one
// "kopf <kind, statuses, part, month term>" per part joined by UNION ALL
// (empty: no row qualifies), with the values of both in order. Without
// months, every month key's range is sought, plus the rows without one.
struct OrdnerAnweisung {
    QString mit;
    QString zweige;
    QVariantList werte;
};
std::optional<OrdnerAnweisung> _ordner_anweisung(Verbindung& con, const QString& art, const Filter& f, const char* kopf,
                                                 const std::optional<QStringList>& monate_);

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

// Appends to `b` the test that the path-like column `spalte` (a fixed column
// name) lies below `ordner`, folded as the engine folds: a value that begins
// with the folder as given always qualifies, one that does not begin with the
// ASCII head of the folded prefix (ignoring ASCII case) never does, and only
// the rest is folded.
void _unter_ordner(FilterBedingung& b, const char* spalte, const QString& ordner);

// The rows of `files` meeting the condition (with its values), ordered as
// _nach_aufnahme_ordnen orders them, in one pass over the table. A large
// table is read in `teile` ranges of ids (0: as many as its size is worth),
// side by side on connections of their own; `nach_teilen` runs once they are
// read. Should another connection commit meanwhile, or this one hold writes
// of its own, the rows are read in one statement on this connection instead.
QList<Datei> _tabellen_durchgang(Verbindung& con, const QString& bedingung, const QVariantList& werte, int teile = 0,
                                 const std::function<void()>& nach_teilen = {});

// Orders like SQL "ORDER BY taken_at, path": no date first, texts as SQLite
// compares them (UTF-8 bytes, so by code point, not by UTF-16 unit).
void _nach_aufnahme_ordnen(QList<Datei>& liste);

// -1, 0 or 1 as SQLite's BINARY collation orders the two texts.
int _sql_vergleich(QStringView a, QStringView b);

}  // namespace zv::index

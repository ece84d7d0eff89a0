#pragma once
// The read side of the catalogue behind the month list, the grid and fine
// sorting. One filter turns the filter row into one condition, so the month
// list, the file list and the folder overview always agree on the same files.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

#include "engine/datensaetze.h"

namespace zv::index {

class Verbindung;

// The filter row. An absent or empty value, or a length of 0, is not given.
// Without `ordner` only unsorted files count (normal view); with it every
// unsorted or sorted file at any depth below that folder (folder view).
struct Filter {
    std::optional<QString> jahr = std::nullopt;    // "YYYY": sure dates of that year only
    std::optional<QString> quelle = std::nullopt;  // date source "exif", "name" or "datei"
    std::optional<QString> suche = std::nullopt;   // part of the stored path, LIKE pattern rules
    std::optional<QString> ordner = std::nullopt;
    std::optional<double> max_dauer = std::nullopt;  // seconds; files without a duration never pass
};

// Files of the kind with status "neu" / "einsortiert".
qint64 anzahl(Verbindung& con, const QString& art);
qint64 anzahl_sortiert(Verbindung& con, const QString& art);

// Years of sure dates of the kind, newest first, whatever the status.
QStringList jahre(Verbindung& con, const QString& art);

// (month key, count): sure months newest first, then "unklar" for unsure dates.
using MonatsListe = QList<std::pair<QString, qint64>>;
MonatsListe monate(Verbindung& con, const QString& art, const Filter& filter = {});

// Files passing the filter in the given months (absent or empty: all months),
// ordered by taken_at, then path. With a folder and `nur_direkt`, only those
// lying directly in it or in its month or unsure-date folders.
QList<Datei> dateien(Verbindung& con, const QString& art, const std::optional<QStringList>& monate_ = std::nullopt,
                     const Filter& filter = {}, bool nur_direkt = false);

// How many files are marked for deletion, per kind (kinds without any are absent).
QHash<QString, qint64> vorgemerkt_je_art(Verbindung& con);

// The current records of the ids, in input order; unknown ids are dropped, repeats kept.
QList<Datei> dateien_nach_id(Verbindung& con, const QList<qint64>& ids);

// Every unsorted file of any kind, ordered by taken_at, then path.
QList<Datei> alle_unsortierten(Verbindung& con);

// The same test with the folder and the folder name of the active language
// worked out once, for many files of one folder.
class DirektPruefung {
public:
    explicit DirektPruefung(const QString& ordner);
    bool operator()(const QString& pfad) const;

private:
    QString ordner_;  // normalised, folded
    QString unklar_;  // folded
};

}  // namespace zv::index

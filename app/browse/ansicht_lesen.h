#pragma once
// What a browse rebuild reads from the catalogue, apart from the widgets it
// fills, so that a worker on a connection of its own can read it while the
// window goes on taking keys and clicks.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include "app/grid/pfad_index.h"
#include "engine/abfragen.h"
#include "engine/datensaetze.h"

namespace zv::index {
class Verbindung;
}

namespace zv::app {

// One rebuild as the window asks for it.
struct AnsichtAnfrage {
    QString art;
    index::Filter filter;
    // The left list's selected keys, as gewaehlte_schluessel gives them.
    QList<QVariant> schluessel;
    // The left list is rebuilt as well, not only the grid.
    bool links = false;
    // The whole window's refresh, with the left list: the tab counts (of
    // sorted files in fine-sort mode, `fein`) and the year box, whose chosen
    // year (`filter.jahr`) stays while the kind still has it.
    bool alles = false;
    bool fein = false;
};

struct AnsichtDaten {
    qint64 bilder = 0, videos = 0;    // with `alles` only: the tabs' counts
    qint64 zeilen = 0;                // with `alles` only: files of the kind, sorted or not
    QStringList jahre;                // with `alles` only
    std::optional<QString> jahr;      // with `alles` only: the year still chosen
    index::MonatsListe monate;        // with `links` only
    QHash<QString, qint64> markiert;  // with `links` only: vorgemerkt_je_art
    bool papierkorb = false;          // the grid is the deletion view
    QList<index::Datei> dateien;
    PfadIndex pos;  // built for `dateien` where they were read
};

// The keys a left-list rebuild from `monate` leaves selected when `vorher`
// was: the months still there and the deletion entry while `markiert` (of
// the kind) > 0, in list order; the all entry (an invalid key) when none is.
QList<QVariant> schluessel_danach(const QList<QVariant>& vorher, const index::MonatsListe& monate, qint64 markiert);

// The months the grid shows for the selected keys; none (every month) without
// a key or with the all entry among them.
std::optional<QStringList> monate_der_wahl(const QList<QVariant>& schluessel);

// Files of the kind, sorted or not: what decides whether rebuilds go to the worker.
qint64 katalog_zeilen(index::Verbindung& con, const QString& art, bool fein, qint64 gezaehlt);

// The reads of the rebuild, in the window's order. `ueberholt` is asked
// between the month list and the grid's files; once it says yes the rest is
// left out and the result must not be shown.
AnsichtDaten ansicht_lesen(index::Verbindung& con, const AnsichtAnfrage& a,
                           const std::function<bool()>& ueberholt = {});

}  // namespace zv::app

#pragma once
// The sort plan: where each file of a selection goes, worked out as a dry run.

#include <QList>
#include <QString>

#include <utility>

#include "engine/datensaetze.h"

namespace zv::index {

class Verbindung;

struct PlanEintrag {
    Datei file;       // the record as it was passed in
    QString alt;      // its path, as stored
    QString neu;      // target path; for a duplicate entry the identical copy's path
    bool konflikt = false;  // the free name differs from the wished one
    bool unsicher = false;  // the capture date is unsure
    // (current path, target path) of each RAW companion, in listing order. A
    // duplicate entry carries them too, aimed beside the identical copy, so they
    // are not left behind beside a file that is only marked.
    QList<std::pair<QString, QString>> begleiter;
    bool doppelt = false;  // an identical copy already lies (or is planned) at `neu`
};

// Plans `dateien_` into `zielordner` in their order. Month folders as
// monate_noetig decides; `umbenennen` gives files with a sure date their date
// name. Files already in place get no entry. Changes nothing on disk and in
// the catalogue (reading the target root may store its default).
QList<PlanEintrag> plan(Verbindung& con, const QList<Datei>& dateien_, const QString& zielordner,
                        bool monatsordner = false, bool umbenennen = false);

}  // namespace zv::index

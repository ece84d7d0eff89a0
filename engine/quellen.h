#pragma once
// Source folders: the places the scan walks.

#include <QHash>
#include <QList>
#include <QString>

#include "engine/datensaetze.h"

namespace zv::index {

class Verbindung;

// All sources, ordered by path with A-Z compared without case.
QList<Quelle> quellen(Verbindung& con);

// Source id -> number of its catalogue rows, whatever their status or kind.
// A source without rows has no entry.
QHash<qint64, qint64> dateien_je_quelle(Verbindung& con);

// Registers the normalised folder path and commits; an already registered
// path (exact text) is left as it is.
void quelle_hinzufuegen(Verbindung& con, const QString& pfad, bool rekursiv = true);

// Whether the source's folder can be walked now: false for a folder that is
// missing, no folder, or the empty mount point of a pulled drive (one that
// lay on another device than its parent folder when last scanned and now does
// not, or one that is empty while `zeilen`, its catalogue rows, are above 0).
bool quelle_erreichbar(Verbindung& con, const Quelle& q, qint64 zeilen);

// Forgets the source and the catalogue rows that carry its id, and commits.
// Rows inside the target root stay, without a source. Files on disk are never
// touched.
void quelle_entfernen(Verbindung& con, qint64 sid);

}  // namespace zv::index

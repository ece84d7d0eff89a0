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

// Forgets the source and every catalogue row that carries its id, and commits.
// Files on disk are never touched.
void quelle_entfernen(Verbindung& con, qint64 sid);

}  // namespace zv::index

#pragma once
// Which unsorted files already exist with byte-identical content.

#include <QHash>
#include <QList>
#include <QString>

namespace zv::index {

class Verbindung;

// The values of the copies map.
inline const QString KOPIE_SORTIERT = QStringLiteral("sortiert");
inline const QString KOPIE_DOPPELT = QStringLiteral("doppelt");

// File id -> "sortiert" (the same bytes already lie in the target) or
// "doppelt" (copies only among unsorted files), for files with status "neu"
// only. Built from the stored digests alone; reads, never writes.
QHash<qint64, QString> kopien(Verbindung& con);

// File id -> stored SHA-256 of the ids, read in runs of at most 500 ids. An id
// without a row, or whose row holds no digest (none yet, "-" for a file that
// failed, or empty), has no entry: two files without a digest are no copies
// of each other.
QHash<qint64, QString> pruefsummen_nach_id(Verbindung& con, const QList<qint64>& ids);

}  // namespace zv::index

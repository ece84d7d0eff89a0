#pragma once
// Which unsorted files already exist with byte-identical content.

#include <QHash>
#include <QString>

namespace zv::index {

class Verbindung;

// File id -> "sortiert" (the same bytes already lie in the target) or
// "doppelt" (copies only among unsorted files), for files with status "neu"
// only. Built from the stored digests; two paths of one file (a hard link, a
// folder reached twice) are no copies of each other. Reads, never writes.
QHash<qint64, QString> kopien(Verbindung& con);

}  // namespace zv::index

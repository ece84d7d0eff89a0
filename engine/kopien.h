#pragma once
// Which unsorted files already exist with byte-identical content.

#include <QHash>
#include <QString>

namespace zv::index {

class Verbindung;

// File id -> "sortiert" (the same bytes already lie in the target) or
// "doppelt" (copies only among unsorted files), for files with status "neu"
// only. Built from the stored digests alone; reads, never writes.
QHash<qint64, QString> kopien(Verbindung& con);

}  // namespace zv::index

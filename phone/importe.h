#pragma once
// The import ledger: what was fetched from which device, by device-relative
// path and size. Rows are only ever added.

#include <QSet>
#include <QString>

#include <utility>

namespace zv::index {
class Verbindung;
}

namespace zv::handy {

// The (path, size) pairs recorded for the device `geraet` (its kennung).
QSet<std::pair<QString, qint64>> handy_bekannt(index::Verbindung& con, const QString& geraet);

// Records one fetched file and commits at once; an equal row stays as it is.
void handy_merken(index::Verbindung& con, const QString& geraet, const QString& pfad, qint64 groesse);

}  // namespace zv::handy

#pragma once
// Settings: key and JSON value in the catalogue's table `settings`.

#include <QJsonValue>
#include <QString>

namespace zv::index {

class Verbindung;

// The stored value, or `standard` when the key has no row. A stored JSON null
// and an absent default both come back as a null QJsonValue (absent).
QJsonValue einstellung(Verbindung& con, const QString& key, const QJsonValue& standard = QJsonValue());

// Stores `wert` under `key`, replacing the row, and commits the connection.
void einstellung_setzen(Verbindung& con, const QString& key, const QJsonValue& wert);

// The target root, never empty. On first use it is fixed as <the desktop's
// pictures folder>/<"Bilder sortiert" in the active language> and stored; a
// stored root stays as it is, also when the pictures folder moves later.
QString ziel_wurzel(Verbindung& con);

}  // namespace zv::index

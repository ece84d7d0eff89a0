#pragma once
// JSON text as the settings store it: every character outside ASCII as \uXXXX
// (surrogate pairs above U+FFFF), ", " between elements and ": " after keys.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace zv::index {

QString json_schreiben(const QJsonValue& wert);

// Any valid JSON text, scalars included. Throws UngueltigFehler on bad text.
QJsonValue json_lesen(const QString& text);

}  // namespace zv::index

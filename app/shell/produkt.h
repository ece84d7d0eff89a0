#pragma once
// Product facts: name, version, update address, and whether the program runs
// as a package (then it never checks for updates itself).

#include <QJsonValue>
#include <QList>
#include <QString>

namespace zv::app {

// The brand word.
inline const QString MARKE = QStringLiteral("Zentavio");

// "Zentavio" and the generic name in the active language; never cached, so a
// window built after a language switch carries the new name.
QString PRODUKT();

// The program's version, three dot-separated numbers.
extern const QString VERSION;

// The update endpoint, "https://<configured host>/version.json".
extern const QString UPDATE_URL;

// Whether the process runs as a package.
bool _als_paket();

// _als_paket(), fixed once at start-up before any window exists.
extern bool STORE;

// The comparison key of a version: its dot-separated numbers in order, or {0}
// when any part is not a whole number. Keys compare element by element, and a
// prefix is smaller ("1.0" < "1.0.0").
using Versionstupel = QList<qint64>;
Versionstupel version_tupel(const QString& v);
// A value from a JSON reply: a text as above, a number in its usual decimal
// form (1.1 -> {1, 1}), anything else {0}.
Versionstupel version_tupel(const QJsonValue& v);

}  // namespace zv::app

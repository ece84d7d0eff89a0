#pragma once
// What the phone import looks for on a device and what it leaves alone.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zv::handy {

// Folder paths searched below the device and below each of its storages, in this order.
extern const QList<QStringList> SUCHPFADE;

// Lower-cased folder names never entered on a device.
extern const QSet<QString> AUSLASSEN;

// Lower-cased extensions fetched: images, RAW files and videos.
extern const QSet<QString> ENDUNGEN;

// Characters that are replaced by "_" where a device's name becomes part of a local path.
extern const QString _UNGUELTIG;

// Every invalid character and every control character replaced by "_"
// (a control character or NUL from a device must not break a path).
QString _ersetzt(const QString& name);

// A device's name made fit to be one local folder or file name: the invalid
// characters and every control character become "_", and "", "." and ".."
// become "_", so the name can never step out of its folder.
QString _sicherer_name(const QString& name);

}  // namespace zv::handy

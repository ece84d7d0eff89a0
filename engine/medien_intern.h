#pragma once
// The media walk as the scan calls it; engine side only.

#include "engine/medien.h"

namespace zv::index {

// "image", "video" or nothing, by the lower-cased extension of the name.
std::optional<QString> _art(const QString& name);

inline Wanderung _dateien(const QString& wurzel, bool rekursiv, const Abbruch& abbruch,
                          const QString& ohne = QString()) {
    return Wanderung(wurzel, rekursiv, abbruch, ohne);
}

// Whether `pfad` is or lies inside one of `ordner` (such as a walk's `ungelesen`).
bool _unter_einem(const QString& pfad, const QStringList& ordner);

// Whether the walked file still lies at its path as a regular file: a sort run
// may have moved it since the walk found it.
bool _noch_da(const MedienDatei& m);

}  // namespace zv::index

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

}  // namespace zv::index

/*
 * Asks Qt for the pictures location and builds a path below the home folder when the answer is
 * empty.
 */
#include "platform/bilderordner.h"

#include <QStandardPaths>

#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::platform {

QString bilder_ordner() {
    const QString ort = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!ort.isEmpty()) return ort;
    return pfad::verbinden(home_ordner(), QStringLiteral("Pictures"));
}

}  // namespace zv::platform

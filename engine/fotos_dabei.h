#pragma once
// Short videos recorded in the same moment as photos: often a video started by
// accident instead of a photo.

#include <QList>
#include <QMap>

namespace zv::index {

class Verbindung;
struct Datei;

// Video id -> number of catalogued photos (not marked for deletion) whose
// capture time lies from `fenster` seconds before the video to `fenster`
// seconds after its end, both bounds included. Only videos of at most 30 s
// with a certain capture time are examined; other records are ignored.
// Videos without such a photo are not in the map. Reads only.
QMap<qint64, qint64> fotos_dabei(Verbindung& con, const QList<Datei>& videos, int fenster = 15);

}  // namespace zv::index

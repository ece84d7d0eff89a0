#pragma once
// Duplicate groups: byte-identical copies (same SHA-256) and similar images
// (perceptual hashes a few bits apart), the file to keep first.

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "engine/datensaetze.h"

namespace zv::index {

class Verbindung;

// A member of a group: the file record plus whether a better member of the
// group holds the same bytes.
struct GruppenDatei : Datei {
    bool kopie = false;
};

struct Gruppe {
    bool exakt = false;           // every member carries the same usable checksum
    QList<GruppenDatei> dateien;  // best first, at least two
    int abstand = 0;              // largest hash distance of a linked pair; 0 when exact
};

// Groups of the files of kind `art` ("image" or "video") that are not marked
// for deletion. Images also join when their hashes differ in at most
// `max_abstand` bits (0 or less: checksums only; videos: checksums only).
// With `ordner`, only files inside that folder tree take part, and their
// missing checksums are computed first. Exact groups first,
// then by the bytes that keeping only the best file frees, most first.
QList<Gruppe> gruppen(Verbindung& con, const QString& art = ART_BILD, int max_abstand = 6,
                      const QString& ordner = QString());

}  // namespace zv::index

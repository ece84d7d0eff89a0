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
// missing checksums are computed first (_sha_nachholen). Paths of one file
// (a hard link, a folder reached twice) are never copies of each other, and a
// stored hash that is no hash counts as none. Exact groups first,
// then by the bytes that keeping only the best file frees, most first.
QList<Gruppe> gruppen(Verbindung& con, const QString& art = QStringLiteral("image"), int max_abstand = 6,
                      const QString& ordner = QString());

// Computes the missing checksums of the records that share their size with
// another record of `zeilen`, at most `hoechstens` of them, stores them in the
// records and the catalogue and commits once. Every file is read before the
// first write, so the connection never holds the write lock while reading.
// A file that cannot be read, or whose size or time no longer match its
// record, is skipped and keeps its value; a row is written only while it still
// has the record's size and time and no usable checksum.
void _sha_nachholen(Verbindung& con, QList<Datei>& zeilen, int hoechstens = 3000);

// The grouping itself, on records already read and filtered.
QList<Gruppe> _gruppieren(const QList<Datei>& zeilen, const QString& art, int max_abstand);

// A stored hash text (16 hex digits) as a number; empty when it is not one.
std::optional<quint64> _hash_wert(const QString& text);

// Reports pairs (a < b, distance) of `hashes` within `max_abstand` bits such
// that joining the reported pairs joins exactly what joining every such pair
// would, and the largest reported distance of each joined set is the largest
// over all its pairs: each position holding an already seen value is reported
// once with the first position of that value (distance 0), and each pair of
// different values once, by the first positions holding them. Nothing for
// max_abstand <= 0. Up to 15 bits the work grows with the number of hashes and
// of pairs found, not with its square.
void _aehnliche_paare(const std::vector<quint64>& hashes, int max_abstand,
                      const std::function<void(qsizetype a, qsizetype b, int abstand)>& paar);

}  // namespace zv::index

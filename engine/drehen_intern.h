#pragma once
// The steps of a rotation; engine side only.

#include "engine/drehen.h"

namespace zv::index {

// Turns the file at `pfad` clockwise by `grad` (90, 180 or 270) in place.
// JPEG content is turned losslessly whatever the name says; PNG, BMP and TIFF
// content is decoded, turned and encoded again in its own format (PNG and
// TIFF keep their EXIF, TIFF its XMP and IPTC too); a picture that would not
// read back pixel for pixel, a TIFF with sub-images or in CMYK or Lab is
// refused. The new content goes to `pfad` + ".drehen.tmp",
// created fresh, and replaces the file by a rename; mode bits and access and
// modification times (nanoseconds) are kept. Throws and leaves the file as
// it was when anything before the rename fails.
void _datei_drehen(const QString& pfad, int grad);

// Turns f.path, updates its row in `files` (size, mtime, width and height
// swapped on a quarter turn, checksums cleared) and `f` itself, and removes
// the thumbnail of the unturned file. Takes the write lock before the file
// changes and turns the file back when the row update fails. Neither commits
// nor rolls back; errors pass to the caller.
void _drehen_und_merken(Verbindung& con, Datei& f, int grad);

// Undo of one "rotate:N" row of the action log: turns the file `file_id`
// back by (360 - N) mod 360, flags the row `aktion_id` undone and commits.
// A file no longer catalogued is not turned; the row is flagged all the same.
// On failure the file is left (or turned back) as it was, the transaction is
// rolled back, the row stays open and the error is passed on. Returns
// whether a file was turned.
bool _drehung_zuruecknehmen(Verbindung& con, qint64 aktion_id, qint64 file_id, const QString& op);

}  // namespace zv::index

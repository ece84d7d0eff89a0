#pragma once
// Whether a folder the scan walks (a source, the target root) is there to be
// walked; engine side only.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace zv::index {

class Verbindung;

// The device the folder lies on now, links followed; nothing when it is gone.
std::optional<quint64> _geraet(const QString& pfad);

// Folder path -> the device it lay on when it was last walked whole, for the
// folders that lay on another device than their parent folder then (a drive's
// mount point). Kept as one setting, so catalogues without it read as before.
QHash<QString, quint64> _gemerkte_geraete(Verbindung& con);

// Remembers (or forgets, when it lies on its parent's device) the device of a
// folder just walked whole; writes and commits only when that changes.
void _geraet_merken(Verbindung& con, const QString& pfad, quint64 geraet);

// Forgets the folder's device, and commits when there was one.
void _geraet_vergessen(Verbindung& con, const QString& pfad);

// An existing folder that is not the mount point a pulled drive leaves behind:
// not on its parent folder's device now after lying on another one when last
// walked (`gemerkt`), and not empty while rows of it are catalogued.
// `hat_zeilen` is asked only for an empty folder.
bool _erreichbar(const QString& pfad, std::optional<quint64> gemerkt, const std::function<bool()>& hat_zeilen);

// Whether a folder that lay on `geraet` as its walk began is a folder on that
// device still: a drive pulled meanwhile leaves a walk that missed its files.
bool _noch_erreichbar(const QString& pfad, std::optional<quint64> geraet);

}  // namespace zv::index

#pragma once
// Where the program and its data live, and the fixed sets and numbers the
// scan, the queries and the sorting share. Set once by init().

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace zv::index {

// Set by init(); read-only afterwards.
extern QString PROGRAMM_ORDNER;
extern QString DATEN;
extern QString DB_PFAD;
extern QString THUMBS;

inline const QSet<QString> BILD_EXT = {".jpg", ".jpeg", ".png", ".gif", ".webp",
                                       ".bmp", ".tif", ".tiff", ".heic", ".heif"};
inline const QSet<QString> VIDEO_EXT = {".mp4", ".mov", ".m4v", ".avi", ".mkv", ".wmv",
                                        ".mpg", ".mpeg", ".mts", ".m2ts", ".3gp"};
inline const QSet<QString> RAW_EXT = {".cr2", ".cr3", ".nef", ".arw", ".dng", ".orf", ".rw2"};
inline const QSet<QString> AUSSCHLUSS_ORDNER = {"@eadir", ".thumbnails", "$recycle.bin",
                                                ".picasaoriginals", "#recycle", "#snapshot",
                                                ".trashed"};
// Lower-cased path endings of messenger folders of sent media.
inline const QStringList AUSSCHLUSS_PFAD = {"whatsapp images/sent", "whatsapp video/sent"};
inline constexpr qint64 MIN_BILD_BYTES = 51200;
inline const QSet<QString> DREHBAR = {".jpg", ".jpeg", ".png", ".bmp", ".tif", ".tiff"};
inline constexpr int STREIFEN_HOEHE = 110;

// The one-time move of an old per-user data folder to its new name. Start-up
// calls it first, before anything (the crash log included) can create the new
// folder; init() calls it too and it does nothing once the new folder exists.
void alten_ordner_umziehen(const QString& programm_ordner);

// Fixes the folders and constants. Start-up calls it once with the program
// folder; tests call it again with a fake one.
void init(const QString& programm_ordner);

// Path of the program's own copy of ffmpeg or ffprobe, else the bare name for
// the search path. Looked up at every call; safe on any thread.
QString werkzeug(const QString& name);

}  // namespace zv::index

#pragma once
// Records handed out by the engine; fields carry the column names.

#include <QString>

#include <optional>

namespace zv::index {

class Abfrage;

// A row of `files`.
struct Datei {
    qint64 id = 0;
    std::optional<qint64> source_id;
    QString path;
    qint64 size = 0;
    double mtime = 0;
    QString kind;  // "image" or "video"
    std::optional<QString> taken_at;
    std::optional<QString> date_source;  // "exif", "name" or "datei"
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> duration;
    std::optional<QString> sha256;
    std::optional<QString> phash;
    QString status = QStringLiteral("neu");  // "neu", "einsortiert" or "loeschen"

    static Datei aus(const Abfrage& zeile);
};

// A row of `sources`.
struct Quelle {
    qint64 id = 0;
    QString path;
    int recursive = 1;

    static Quelle aus(const Abfrage& zeile);
};

}  // namespace zv::index

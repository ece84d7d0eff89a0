#pragma once
// Records handed out by the engine; fields carry the column names.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zv::index {

class Abfrage;

// The strings the catalogue stores. SQL text spells them out itself: the
// partial index behind the month list is defined on those literals.

// `status` of a file: unsorted in a source, in the target root, marked for deletion.
inline const QString STATUS_NEU = QStringLiteral("neu");
inline const QString STATUS_EINSORTIERT = QStringLiteral("einsortiert");
inline const QString STATUS_LOESCHEN = QStringLiteral("loeschen");

// `kind` of a file.
inline const QString ART_BILD = QStringLiteral("image");
inline const QString ART_VIDEO = QStringLiteral("video");

// `date_source`: embedded metadata, a date in the name, the file time (an unsure date).
inline const QString QUELLE_EXIF = QStringLiteral("exif");
inline const QString QUELLE_NAME = QStringLiteral("name");
inline const QString QUELLE_DATEI = QStringLiteral("datei");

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
    QString status = STATUS_NEU;  // "neu", "einsortiert" or "loeschen"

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

// Every member moves as plain bytes, so lists of whole catalogues grow by
// moving memory instead of constructing each record anew.
Q_DECLARE_TYPEINFO(zv::index::Datei, Q_RELOCATABLE_TYPE);

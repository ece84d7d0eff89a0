#pragma once
// The folder overview of fine sorting: for the folder on view, its loose files
// and each sub-folder with a count, counting exactly the files the folder view
// of dateien() lists.

#include <QList>
#include <QString>

#include <optional>

namespace zv::index {

class Verbindung;

struct UnterOrdner {
    QString name;  // as the stored paths spell it, else as the disk does
    QString pfad;  // the normalised folder joined with the name
    qint64 anzahl = 0;
    bool fertig = false;  // marked finished
};

struct OrdnerZahlen {
    QList<UnterOrdner> unter;
    qint64 lose = 0;    // directly in the folder or in its month and unsure-date folders
    qint64 gesamt = 0;  // lose plus every sub-folder's count
};

// Sub-folders by lower-cased name, or newest first when all are month folders.
// Without a year or search filter, empty sub-folders on disk are listed with 0.
// Reads one level of the folder on disk; a missing folder is no error.
OrdnerZahlen ordner_zahlen(Verbindung& con, const QString& art, const QString& ordner,
                           const std::optional<QString>& jahr = std::nullopt,
                           const std::optional<QString>& suche = std::nullopt);

}  // namespace zv::index

#pragma once
// Which files count as photos and videos, and the walk that finds them under
// a folder.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zv::platform {
class Verzeichnis;
}

namespace zv::index {

class Abbruch;

// One media file found by the walk.
struct MedienDatei {
    QString pfad;
    QString art;  // "image" or "video"
    qint64 size = 0;
    double mtime = 0;
};

// The walk: depth first, the sub-folder found last first, a folder's files in
// listing order before anything below it. Excluded folder names and messenger
// "sent" folders are tested on sub-folders only; links to folders are never
// entered; images below MIN_BILD_BYTES are left out. Unreadable folders and
// entries are passed over; those that are there but could not be read are
// named by `ungelesen`. The cancel flag is tested before each folder.
// Temporary copies that a killed run left (their writer gone) are removed
// where the walk meets them.
class Wanderung {
public:
    // `ohne`: a folder never listed, compared normalised and folded; empty for none.
    Wanderung(QString wurzel, bool rekursiv, const Abbruch& abbruch, const QString& ohne = QString());
    ~Wanderung();
    Wanderung(Wanderung&&) noexcept;
    Wanderung(const Wanderung&) = delete;
    Wanderung& operator=(const Wanderung&) = delete;

    // The next media file; nothing once the walk has ended.
    std::optional<MedienDatei> naechste();

    // The folders met so far that exist but could not be listed (no access, a
    // read error), and the media files that could not be examined: what they
    // hold was not looked at, so it is not gone.
    const QStringList& ungelesen() const { return ungelesen_; }

private:
    struct Offen;
    bool rekursiv_;
    const Abbruch* abbruch_;
    QString ohne_;  // normalised and folded, empty for none
    QStringList stapel_;
    QStringList ungelesen_;
    bool erster_ = true;
    std::unique_ptr<Offen> offen_;  // the folder in hand
};

}  // namespace zv::index

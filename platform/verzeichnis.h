#pragma once
// One listing of a folder with its entry types, as the file system hands them
// out, and size and time of single entries looked up relative to the folder.
// Nothing else is queried per entry, so listing a folder of ten thousand
// files costs no call per file.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/dateiinfo.h"

namespace zv::platform {

enum class EintragTyp { ordner, datei, link, unbekannt, sonstiges };

struct VerzeichnisEintrag {
    QString name;
    QByteArray roh;  // the name's bytes on disk
    EintragTyp typ = EintragTyp::unbekannt;
};

class Verzeichnis {
public:
    // Lists the folder completely. `link_folgen` false: a folder that has been
    // replaced by a link since it was seen is not opened.
    Verzeichnis(const QString& pfad, bool link_folgen);
    ~Verzeichnis();
    Verzeichnis(const Verzeichnis&) = delete;
    Verzeichnis& operator=(const Verzeichnis&) = delete;

    // False when the folder could not be opened or read to the end.
    bool gelesen() const { return gelesen_; }
    // The errno of that failure; 0 once read.
    int fehler() const { return fehler_; }

    // Every entry but "." and "..", in listing order. Names that are not valid
    // UTF-8 are left out: path text could not name them again.
    const std::vector<VerzeichnisEintrag>& eintraege() const { return eintraege_; }

    // Size and time of the entry, through a link to what it points at;
    // nothing when it cannot be examined, with the errno in `fehler`.
    std::optional<DateiInfo> info(const VerzeichnisEintrag& e, int* fehler = nullptr) const;

    // The entry's own type (a link stays a link), for file systems whose
    // listing gives no types.
    EintragTyp typ_ohne_folgen(const VerzeichnisEintrag& e) const;

private:
    QString pfad_;
    int fd_ = -1;
    bool gelesen_ = false;
    int fehler_ = 0;
    std::vector<VerzeichnisEintrag> eintraege_;
};

// Makes listings and entry look-ups fail for its lifetime (tests only, not
// thread-safe; tests run as root, where permissions cannot): `stoerung` gets
// each folder before it is listed and each entry's path before it is looked
// up, and returns the errno that step fails with, or 0.
class LeseStoerungSetzen {
public:
    explicit LeseStoerungSetzen(std::function<int(const QString& pfad)> stoerung);
    ~LeseStoerungSetzen();
    LeseStoerungSetzen(const LeseStoerungSetzen&) = delete;
    LeseStoerungSetzen& operator=(const LeseStoerungSetzen&) = delete;

private:
    std::function<int(const QString&)> alt_;
};

}  // namespace zv::platform

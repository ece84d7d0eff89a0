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

    // Size and time of the entry, through a link to what it points at.
    std::optional<DateiInfo> info(const VerzeichnisEintrag& e) const;

    // The entry's own type (a link stays a link), for file systems whose
    // listing gives no types.
    EintragTyp typ_ohne_folgen(const VerzeichnisEintrag& e) const;

private:
    int fd_ = -1;
    bool gelesen_ = false;
    int fehler_ = 0;
    std::vector<VerzeichnisEintrag> eintraege_;
};

// Makes listings fail for its lifetime (tests only, not thread-safe; tests
// run as root, where permissions cannot): `stoerung` gets each folder before
// it is opened and returns the errno its listing fails with, or 0.
class ListenStoerungSetzen {
public:
    explicit ListenStoerungSetzen(std::function<int(const QString& ordner)> stoerung);
    ~ListenStoerungSetzen();
    ListenStoerungSetzen(const ListenStoerungSetzen&) = delete;
    ListenStoerungSetzen& operator=(const ListenStoerungSetzen&) = delete;

private:
    std::function<int(const QString&)> alt_;
};

}  // namespace zv::platform

#pragma once
// The device layer: phones and cameras and what they hold, reached the way
// the desktop offers them. Everything the phone import needs of a device goes
// through these few members. Any member may throw std::runtime_error when the
// device fails (unplugged, locked, gone away meanwhile).

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zv::platform {

class GeraetOrdner;

// One item of a listing: a drive, a device, a storage, a folder or a file.
class GeraetEintrag {
public:
    virtual ~GeraetEintrag() = default;
    virtual bool ist_ordner() const = 0;        // devices and storages are folders too
    virtual bool ist_dateisystem() const = 0;   // false for a phone or camera and all it holds
    virtual QString name() const = 0;           // the display name
    virtual QString pfad() const = 0;           // stays the same while a device stays attached
    virtual qint64 groesse() const = 0;         // 0 when the device does not tell
    virtual QString dateiname() const = 0;      // the real file name; may be empty
    virtual std::optional<qint64> groesse_angabe() const = 0;  // a second size property; may be absent
    virtual std::shared_ptr<GeraetOrdner> ordner() const = 0;  // the item as a folder
};

using GeraetEintraege = std::vector<std::shared_ptr<GeraetEintrag>>;

class GeraetOrdner {
public:
    virtual ~GeraetOrdner() = default;
    virtual GeraetEintraege eintraege() const = 0;  // in the layer's own order
};

// A copy that was started; it goes on by itself whether or not anyone waits.
class GeraetKopie {
public:
    enum class Stand { laeuft, fertig, gescheitert };
    virtual ~GeraetKopie() = default;
    // fertig only once the whole file lies under its final name.
    virtual Stand stand() const = 0;
    // Returns the state once the copy has ended, at the latest after
    // `hoechstens` seconds; a layer that cannot tell returns the state at once.
    virtual Stand abwarten(double hoechstens) const {
        (void)hoechstens;
        return stand();
    }
};

class Geraeteschicht {
public:
    virtual ~Geraeteschicht() = default;
    // The computer's drives together with the attached devices, in listing order.
    virtual GeraetEintraege wurzel() const = 0;
    // Starts copying the file item to the local path `ziel`, a name that is
    // free in an existing folder. Never replaces anything at `ziel`.
    virtual std::shared_ptr<GeraetKopie> kopieren(const GeraetEintrag& datei, const QString& ziel) = 0;
};

// Phones and cameras mounted by the desktop: gvfs mounts named "mtp:…" and
// "gphoto2:…" under $XDG_RUNTIME_DIR/gvfs and jmtpfs or simple-mtpfs mounts;
// other gvfs mounts and mounted disks are listed as drives.
std::unique_ptr<Geraeteschicht> eingehaengte_geraete();

// Each sub-folder of `wurzel` is one device (tests and manual use).
std::unique_ptr<Geraeteschicht> ordner_geraete(const QString& wurzel);

// The layer the phone import uses: the mounted devices unless one is set.
Geraeteschicht& geraeteschicht();

// Puts `schicht` in place for its lifetime (tests only); not thread-safe.
class GeraeteschichtSetzen {
public:
    explicit GeraeteschichtSetzen(Geraeteschicht& schicht);
    ~GeraeteschichtSetzen();
    GeraeteschichtSetzen(const GeraeteschichtSetzen&) = delete;
    GeraeteschichtSetzen& operator=(const GeraeteschichtSetzen&) = delete;

private:
    Geraeteschicht* alt_;
};

}  // namespace zv::platform

#include "engine/thumb_erzeugen.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QTransform>

#include <cmath>
#include <sys/stat.h>

#include "engine/bild_lesen_intern.h"
#include "engine/fehler.h"
#include "engine/konstanten.h"
#include "engine/prozess.h"
#include "engine/thumbs.h"
#include "engine/video_intern.h"
#include "platform/dateien.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::index {

namespace {

constexpr int MINDESTENS = 2 * THUMB_KANTE;  // the smallest decode worth shrinking from
constexpr int QUALITAET = 82;

[[noreturn]] void unlesbar(const QString& pfad, const QString& grund) {
    throw UngueltigFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), grund));
}

// The largest DCT reduction that keeps both sides at MINDESTENS or more.
int teiler(int breite, int hoehe) {
    const int kleinste = std::min(breite, hoehe);
    for (int s : {8, 4, 2})
        if (s * MINDESTENS <= kleinste) return s;
    return 1;
}

// Into the box with the aspect ratio of the stored picture, never enlarged.
QSize eingepasst(QSize s) {
    const int w = s.width(), h = s.height();
    if (w <= THUMB_KANTE && h <= THUMB_KANTE) return s;
    const auto kurz = [](int k, int l) { return std::max(1, static_cast<int>(std::lround(double(k) * THUMB_KANTE / l))); };
    return w >= h ? QSize(THUMB_KANTE, kurz(h, w)) : QSize(kurz(w, h), THUMB_KANTE);
}

QImage aufgerichtet(const QImage& bild, int ausrichtung) {
    switch (ausrichtung) {
        case 2: return bild.mirrored(true, false);
        case 3: return bild.transformed(QTransform().rotate(180));
        case 4: return bild.mirrored(false, true);
        case 5: return bild.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6: return bild.transformed(QTransform().rotate(90));
        case 7: return bild.transformed(QTransform().rotate(90)).mirrored(false, true);
        case 8: return bild.transformed(QTransform().rotate(270));
        default: return bild;
    }
}

// The source decoded small, upright and fitted into the box, in RGB.
QImage klein(const QString& pfad) {
    // A FIFO or a device gives no thumbnail, at once; nothing is read into memory whole.
    const _Bilddatei datei(pfad);
    QSize gespeichert;
    QImage bild;
    int ausrichtung = 1;
    switch (datei.art()) {
        case _Bildart::jpeg:
            bild = _jpeg_lesen(datei, teiler, false, &gespeichert);
            ausrichtung = _ausrichtung(datei);
            break;
        case _Bildart::heif:
            // libheif has turned it by the file's own properties; its EXIF tag only repeats them.
            bild = _heif_lesen(datei);
            gespeichert = bild.size();
            break;
        case _Bildart::andere:
            bild = _qt_lesen(datei, MINDESTENS, gespeichert);
            ausrichtung = _ausrichtung(datei);
            break;
    }
    // Alpha and palettes go; the colour values stay as they are.
    if (bild.format() != QImage::Format_RGB32) bild = bild.convertToFormat(QImage::Format_RGB32);
    const QSize ziel = eingepasst(gespeichert);
    if (bild.size() != ziel) bild = bild.scaled(ziel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (bild.isNull()) unlesbar(pfad, QStringLiteral("out of memory"));
    return aufgerichtet(bild, ausrichtung);
}

// What identifies a file's content on disk. A rotation replaces the file and
// keeps its modification time, so the thumbnail's key stays the same: only
// the inode and the change time tell that the picture was turned meanwhile.
struct Stand {
    dev_t geraet = 0;
    ino_t inode = 0;
    timespec geaendert{};

    static Stand von(const QString& pfad) {
        struct stat st {};
        Stand s;
        if (::stat(QFile::encodeName(pfad).constData(), &st) == 0) {
            s.geraet = st.st_dev;
            s.inode = st.st_ino;
            s.geaendert = st.st_ctim;
        }
        return s;
    }
    bool operator==(const Stand& b) const {
        return geraet == b.geraet && inode == b.inode && geaendert.tv_sec == b.geaendert.tv_sec &&
               geaendert.tv_nsec == b.geaendert.tv_nsec;
    }
};

// A fresh name in the thumbnail's folder, ending in ".jpg" as ffmpeg wants
// it; removed again unless it was renamed into place.
class Zwischendatei {
public:
    explicit Zwischendatei(const QString& ziel) : datei_(ziel.chopped(4) + QStringLiteral(".XXXXXX.tmp.jpg")) {
        if (!datei_.open())
            throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(ziel), datei_.errorString()));
    }
    QTemporaryFile& datei() { return datei_; }
    QString name() const { return datei_.fileName(); }

    // Renames a non-empty file to `ziel`, never over something there; a
    // thumbnail that another worker finished first stays. When the source
    // changed since `vorher`, what was made shows the old content and goes.
    void einsetzen(const QString& ziel, const QString& quelle, const Stand& vorher) {
        datei_.close();
        if (QFileInfo(name()).size() <= 0) return;
        if (platform::umbenennen_ohne_ersetzen(name(), ziel) != 0) return;
        datei_.setAutoRemove(false);
        if (!(Stand::von(quelle) == vorher)) QFile::remove(ziel);
    }

private:
    QTemporaryFile datei_;
};

void bild_schreiben(const Datei& f, const QString& ziel) {
    const Stand vorher = Stand::von(f.path);
    const QImage bild = klein(f.path);
    // A view of the pixels alone: Qt writes an image's text keys as JPEG
    // comments and its colour space as an ICC block.
    const QImage nackt(bild.constBits(), bild.width(), bild.height(), bild.bytesPerLine(), bild.format());
    Zwischendatei tmp(ziel);
    QImageWriter schreiber(&tmp.datei(), "jpeg");
    schreiber.setQuality(QUALITAET);
    if (!schreiber.write(nackt))
        throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(ziel), schreiber.errorString()));
    tmp.einsetzen(ziel, f.path, vorher);
}

void video_schreiben(const Datei& f, const QString& ziel, int zeitlimit_ms) {
    // ffmpeg reads a name like "concat:a|b" as a protocol; catalogued paths
    // are absolute, and only those are handed to it.
    if (!f.path.startsWith(u'/')) return;
    if (const int grund = _nicht_regulaer(f.path))
        throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(f.path), platform::fehlertext(grund)));
    const QString start = f.duration.value_or(0) > 2 ? QStringLiteral("1") : QStringLiteral("0");
    const QString filter = QStringLiteral("scale=%1:%1:force_original_aspect_ratio=decrease").arg(THUMB_KANTE);
    const Stand vorher = Stand::von(f.path);
    Zwischendatei tmp(ziel);
    tmp.datei().close();
    const ProzessErgebnis e = programm_ausfuehren(werkzeug(QStringLiteral("ffmpeg")),
                                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                   QStringLiteral("-ss"), start, QStringLiteral("-i"), f.path,
                                                   QStringLiteral("-frames:v"), QStringLiteral("1"),
                                                   QStringLiteral("-vf"), filter, tmp.name()},
                                                  zeitlimit_ms);
    if (!e.gestartet) throw DateisystemFehler(QStringLiteral("ffmpeg lässt sich nicht starten"));
    if (e.zeit_abgelaufen)
        throw ZeitueberschreitungFehler(QStringLiteral("ffmpeg: %1").arg(pfad::nativ(f.path)));
    tmp.einsetzen(ziel, f.path, vorher);
}

}  // namespace

QImage thumb_erzeugen(const Datei& f, int zeitlimit_ms) {
    const QString ziel = thumb_pfad(f);
    if (QFileInfo::exists(ziel)) return QImage(ziel);
    const QString ordner = pfad::eltern(ziel);
    if (!QDir().mkpath(ordner))
        throw DateisystemFehler(QStringLiteral("Ordner lässt sich nicht anlegen: %1").arg(pfad::nativ(ordner)));
    if (f.kind == u"video")
        video_schreiben(f, ziel, zeitlimit_ms);
    else
        bild_schreiben(f, ziel);
    return QFileInfo::exists(ziel) ? QImage(ziel) : QImage();
}

QImage streifen_erzeugen(const Datei& f) {
    const std::optional<QString> pfad = filmstreifen(f);
    return pfad && !pfad->isEmpty() ? QImage(*pfad) : QImage();
}

}  // namespace zv::index

/*
 * Finds when a picture or video was taken and how large it is, trying embedded metadata first,
 * then a date in the file name, then the file time. Pictures go through a quick look at the
 * header; only when no header parser recognises the format does exiv2 read the whole metadata.
 * Both routes meet in one evaluation step that picks the date tag, applies the orientation to the
 * size and asks Qt for a missing size. The entry points that touch exiv2 set it up first, and
 * failures travel as exceptions up to klardatum, which falls back to name and file time.
 */
#include "engine/datum_intern.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/datensaetze.h"
#include "engine/exif.h"
#include "engine/heif_kopf_intern.h"
#include "engine/bild_kopf_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/video_intern.h"
#include "engine/zeit_intern.h"
#include "engine/tiff_auszug_intern.h"
#include "platform/pfad.h"

namespace zv::index {

// Fixed width with zero padding, so for four-digit years the texts sort in time order.
// Milliseconds and any time zone are dropped.
QString datum_text(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

namespace {

// Digits as the pattern matched them: \d with Unicode properties also takes
// other scripts' digits.
int zahl(const QString& s) {
    // An empty text gives 0. digitValue yields -1 for a character that is no digit, so callers may
    // pass only captures made up of digits.
    int n = 0;
    for (const QChar c : s) n = n * 10 + c.digitValue();
    return n;
}

}  // namespace

// Tries the matches from left to right and returns the first usable one. A match with an
// impossible date, such as month 13, is skipped, and the search goes on behind it. A date without
// a time counts as midnight, but one with an impossible time is dropped as a whole.
std::optional<QDateTime> datum_aus_name(const QString& name) {
    auto it = _RE_DATUM.globalMatch(name);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(zahl(m.captured(1)), zahl(m.captured(2)), zahl(m.captured(3)));
        if (!d.isValid()) continue;
        QTime t(0, 0, 0);
        if (m.capturedLength(4) > 0) t = QTime(zahl(m.captured(4)), zahl(m.captured(5)), zahl(m.captured(6)));
        if (!t.isValid()) continue;
        const QDateTime dt = _wanduhr(d, t);
        if (_gueltig(dt)) return dt;
    }
    return std::nullopt;
}

namespace {

// "YYYY:MM:DD HH:MM:SS" exactly, in ASCII digits.
std::optional<QDateTime> exif_zeit(const QString& s) {
    if (s.size() != 19) return std::nullopt;
    static const char muster[] = "dddd:dd:dd dd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        const QChar c = s[i];
        // For a 'd' the character must be an ASCII digit, for anything else the separator itself.
        // The pattern lets "2023:02:30 10:00:00" through; the date check below then refuses it, as
        // February has no 30th.
        if (muster[i] == 'd' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(muster[i])) return std::nullopt;
    }
    const auto teil = [&](int von, int n) { return s.mid(von, n).toInt(); };
    const QDate d(teil(0, 4), teil(5, 2), teil(8, 2));
    const QTime t(teil(11, 2), teil(14, 2), teil(17, 2));
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return _wanduhr(d, t);
}

bool ganzzahl_typ(Exiv2::TypeId t) {
    switch (t) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong: return true;
        default: return false;
    }
}

// The reader's values from the EXIF directories found and the stored size.
ExifWerte auswerten(const Exiv2::ExifData& exif, qint64 breite, qint64 hoehe, const std::function<QSize()>& qt_groesse) {
    // qt_groesse is a callback because opening a Qt reader costs time: it runs only when a side is
    // missing. When Qt cannot tell either, it returns -1 by -1, which the check further down keeps
    // out of the result.
    ExifWerte w;
    if (breite <= 0 || hoehe <= 0) {
        // Some containers carry no size for exiv2; Qt reads it from the header.
        const QSize s = qt_groesse();
        breite = s.width();
        hoehe = s.height();
    }
    // Made once: a key made from its text costs more than the search for it.
    static const Exiv2::ExifKey DATUMS_SCHLUESSEL[] = {Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"),
                                                       Exiv2::ExifKey("Exif.Photo.DateTimeDigitized"),
                                                       Exiv2::ExifKey("Exif.Image.DateTime")};
    static const Exiv2::ExifKey AUSRICHTUNG("Exif.Image.Orientation");
    // The first tag present decides, even when its value is unusable.
    std::optional<QDateTime> dt;
    // The original capture time comes before the digitizing time, and that before the general time
    // stamp. A missing or empty tag passes the turn to the next; a tag with text in it ends the
    // search.
    for (const Exiv2::ExifKey& schluessel : DATUMS_SCHLUESSEL) {
        const auto it = exif.findKey(schluessel);
        if (it == exif.end() || it->count() == 0) continue;
        const bool text = it->typeId() == Exiv2::asciiString;
        std::string roh = it->toString();
        roh.resize(std::min(roh.size(), roh.find('\0')));  // a text tag ends at its first NUL
        if (roh.empty()) continue;
        if (text) {
            const QString s = QString::fromUtf8(roh.data(), static_cast<qsizetype>(roh.size())).trimmed();
            // Zeros stand for an unset clock and leave the date empty. The cut to 19 characters
            // drops whatever follows the seconds: "2023:05:04 10:11:12+02:00" is read as 10:11:12.
            if (!s.startsWith(QLatin1String("0000"))) dt = exif_zeit(s.left(19));
        }
        break;
    }

    const auto ori = exif.findKey(AUSRICHTUNG);
    if (ori != exif.end() && ori->count() > 0 && ganzzahl_typ(ori->typeId())) {
        const long o = ori->toLong(0);
        // Orientations 5 to 8 include a quarter turn, so a picture stored as 4000 by 3000 is
        // reported as 3000 by 4000, the way it is shown.
        if (o >= 5 && o <= 8) std::swap(breite, hoehe);
    }
    if (breite > 0 && hoehe > 0) {
        w.breite = breite;
        w.hoehe = hoehe;
    }
    // A refused date leaves w.dt empty, so klardatum goes on to the file name.
    if (_gueltig(dt)) w.dt = dt;
    return w;
}

ExifWerte lesen(Exiv2::Image& bild, const std::function<QSize()>& qt_groesse,
                const std::function<std::optional<HeifKopf>()>& heif) {
    // Size and EXIF data are filled in by this call, so it has to come before they are asked for.
    // It throws on damaged files.
    bild.readMetadata();
    qint64 breite = bild.pixelWidth();
    qint64 hoehe = bild.pixelHeight();
    const Exiv2::ExifData* quelle = &bild.exifData();
    // Declared outside the block below because quelle may point to it until the evaluation at the
    // end.
    Exiv2::ExifData heif_exif;
    if (bild.imageType() == Exiv2::ImageType::bmff) {
        // Size and EXIF block are taken over independently: whichever the HEIF header lacks stays
        // as exiv2 found it.
        if (const std::optional<HeifKopf> k = heif()) {
            if (k->breite > 0 && k->hoehe > 0) {
                breite = k->breite;
                hoehe = k->hoehe;
            }
            if (!k->tiff.isEmpty()) {
                Exiv2::ExifParser::decode(heif_exif, reinterpret_cast<const Exiv2::byte*>(k->tiff.constData()),
                                          static_cast<uint32_t>(k->tiff.size()));
                quelle = &heif_exif;
            }
        }
    }
    return auswerten(*quelle, breite, hoehe, qt_groesse);
}

// The library's TIFF reader: the primary picture's size (IFD0's, as the caller
// vouches for a file without sub-images), and it fails on an empty colour profile.
void tiff_groesse(const Exiv2::ExifData& exif, int& breite, int& hoehe) {
    const auto profil = exif.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile"));
    // The exception passes through the quick look and out of _exif_datum, so the full reader is
    // not tried after it.
    if (profil != exif.end() && profil->count() * profil->typeSize() == 0) throw std::runtime_error("empty profile");
    const auto wert = [&](const char* schluessel) {
        const auto it = exif.findKey(Exiv2::ExifKey(schluessel));
        // A missing tag gives 0, which makes the evaluation ask Qt for the size.
        return it != exif.end() && it->count() > 0 ? static_cast<int>(it->toLong()) : 0;
    };
    breite = wert("Exif.Image.ImageWidth");
    hoehe = wert("Exif.Image.ImageLength");
}

// The quick look (segments, chunks or directories by hand, the date entries
// of the EXIF block through the library's TIFF parser); empty where the full
// reader must decide.
std::optional<ExifWerte> schnell(_Bytes& bytes, const QByteArray& pfad, const std::function<QSize()>& qt_groesse) {
    // Each parser is asked only while the ones before it have not recognised the file.
    std::optional<BildKopf> k = _jpeg_kopf(bytes);
    if (!k) k = _webp_kopf(bytes);
    if (!k) k = _png_kopf(bytes);
    if (!k) k = _gif_kopf(bytes);
    if (!k) k = _bmp_kopf(bytes, pfad);
    if (!k) k = _tiff_kopf(bytes);
    if (!k) k = _heif_boxen_kopf(bytes, pfad);
    if (!k) return std::nullopt;
    Exiv2::ExifData exif;
    if (k->exif && !k->exif->isEmpty()) {
        // A TIFF file's block is decoded as it stands, since its size is read from the decoded
        // tags below. For other formats an excerpt is enough; without one the whole block is
        // decoded.
        const std::optional<QByteArray> auszug = k->tiff_datei ? k->exif : _tiff_auszug(*k->exif);
        const QByteArray& block = auszug ? *auszug : *k->exif;
        if (Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                                      static_cast<uint32_t>(block.size())) == Exiv2::invalidByteOrder)
            exif.clear();
    }
    // Has to follow the decoding, as it looks the size up in exif.
    if (k->tiff_datei) tiff_groesse(exif, k->breite, k->hoehe);
    return auswerten(exif, k->breite, k->hoehe, qt_groesse);
}

}  // namespace

// exiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
ExifWerte _exif_datum_voll(const QString& pfad) {
    exiv2_einrichten();
    // A plain file: exiv2 would read a name such as "-" or "http://…" as stdin or a URL.
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(pfad).toStdString()));
    // Passing an auto_ptr hands over ownership: io is empty afterwards.
    Exiv2::Image::AutoPtr bild = Exiv2::ImageFactory::open(io);
    if (!bild.get()) throw std::runtime_error("no image");
    return lesen(
        *bild, [&] { return QImageReader(pfad).size(); }, [&] { return _heif_kopf(pfad); });
}

ExifWerte _exif_datum_voll_aus(const QByteArray& inhalt) {
    exiv2_einrichten();
    // exiv2 reads the bytes in place, so inhalt must stay alive and unchanged as long as bild is
    // used.
    Exiv2::Image::AutoPtr bild =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(inhalt.constData()), static_cast<long>(inhalt.size()));
    if (!bild.get()) throw std::runtime_error("no image");
    return lesen(*bild, [&] {
        QBuffer puffer;
        // setData does nothing on an open buffer, so it comes before open.
        puffer.setData(inhalt);
        puffer.open(QIODevice::ReadOnly);
        return QImageReader(&puffer).size();
    }, [&] { return _heif_kopf_aus(inhalt); });
}

#pragma GCC diagnostic pop

// An answer from the quick look is final even without a date. The full reader runs only when the
// file could not be opened for it or no parser recognised the format.
ExifWerte _exif_datum(const QString& pfad) {
    exiv2_einrichten();
    if (std::optional<_Bytes> bytes = _Bytes::datei(pfad))
        if (std::optional<ExifWerte> w = schnell(*bytes, QFile::encodeName(pfad), [&] { return QImageReader(pfad).size(); }))
            return *w;
    return _exif_datum_voll(pfad);
}

ExifWerte _exif_datum_aus(const QByteArray& inhalt) {
    exiv2_einrichten();
    _Bytes bytes(inhalt);
    // The name the library gives a buffer.
    if (std::optional<ExifWerte> w = schnell(bytes, QByteArrayLiteral("MemIo"), [&] {
            QBuffer puffer;
            puffer.setData(inhalt);
            puffer.open(QIODevice::ReadOnly);
            return QImageReader(&puffer).size();
        }))
        return *w;
    return _exif_datum_voll_aus(inhalt);
}

DatumErgebnis klardatum(const QString& pfad, const QString& art, double mtime) {
    DatumErgebnis e;
    std::optional<QDateTime> dt;
    if (art == ART_BILD) {
        try {
            // If this throws, date and size stay unset, as they are assigned only afterwards.
            const ExifWerte w = _exif_datum(pfad);
            dt = w.dt;
            e.breite = w.breite;
            e.hoehe = w.hoehe;
        } catch (...) {
            // Unreadable or damaged: no metadata; the name and the file time decide.
        }
    } else {
        const VideoInfos v = _video_infos(pfad);
        dt = v.dt;
        e.breite = v.breite;
        e.hoehe = v.hoehe;
        e.dauer = v.dauer;
    }
    if (dt) {
        e.dt = *dt;
        // A date embedded in a video is filed under this source too.
        e.quelle = QUELLE_EXIF;
    } else if (const auto aus_name = datum_aus_name(pfad::basisname(pfad))) {
        e.dt = *aus_name;
        e.quelle = QUELLE_NAME;
    } else {
        e.dt = _ortszeit(mtime);
        e.quelle = QUELLE_DATEI;
    }
    return e;
}

}  // namespace zv::index

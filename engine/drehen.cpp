/*
 * Turns pictures in place by quarter or half turns and keeps file, catalogue row and action log in
 * step. JPEG content goes to _jpeg_drehen; PNG, BMP and TIFF are decoded, turned, encoded again,
 * given their metadata back and compared before a temporary file replaces the original.
 * _drehen_und_merken locks the catalogue, turns the file and updates its row; its callers then
 * record the action and commit. A rollback covers the catalogue alone, so when a later step fails
 * the file itself is turned back.
 */
#include "engine/drehen_intern.h"

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <array>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include <exiv2/exiv2.hpp>

#include "engine/aktionen_intern.h"
#include "engine/exif.h"
#include "engine/fehler_intern.h"
#include "engine/jpeg_drehen_intern.h"
#include "engine/katalog_intern.h"
#include "engine/konstanten.h"
#include "engine/thumbs.h"
#include "languages/sprache.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {
namespace {

QString nicht_drehbar() { return sprache::t(QStringLiteral("Drehen geht nur bei JPG, PNG, BMP und TIFF")); }

// ---- PNG chunks: Qt neither reads nor writes eXIf ----

quint32 be32(const QByteArray& d, qsizetype i) {
    quint32 w = 0;
    // Without the cast a byte such as 0xFF would be sign-extended where char is signed and spoil
    // the higher bits. 00 00 01 0D gives 1 * 256 + 13 = 269.
    for (int k = 0; k < 4; ++k) w = (w << 8) | quint8(d[i + k]);
    return w;
}

quint32 crc32(const QByteArray& d) {
    // Built once, on first use. Each entry is a byte value run through eight bit steps, so the
    // loop below can take a whole byte at a time.
    static const std::array<quint32, 256> tabelle = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : d) c = tabelle[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32_bytes(quint32 w) {
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k) b[k] = static_cast<char>(w >> (24 - 8 * k));
    return b;
}

struct PngTeile {
    std::optional<QByteArray> exif;
    bool animiert = false;
    qsizetype erstes_idat = -1;
};

// Walks the chunks after the 8-byte signature: 4 bytes length, 4 type, the data, 4 checksum. A
// truncated file just ends the walk, and what was found until then is returned.
PngTeile png_teile(const QByteArray& d) {
    PngTeile p;
    qsizetype i = 8;
    while (i + 12 <= d.size()) {
        const quint32 laenge = be32(d, i);
        // Compared with the bytes left rather than added to i, so a huge length cannot overflow.
        // At i = 8 a chunk with 13 data bytes leads on to 8 + 12 + 13 = 33.
        if (laenge > quint64(d.size() - i - 12)) break;
        const QByteArray typ = d.mid(i + 4, 4);
        if (typ == "acTL") p.animiert = true;
        if (typ == "eXIf" && !p.exif) p.exif = d.mid(i + 8, laenge);
        if (typ == "IDAT" && p.erstes_idat < 0) p.erstes_idat = i;
        if (typ == "IEND") break;
        i += 12 + qsizetype(laenge);
    }
    return p;
}

QByteArray mit_png_exif(const QByteArray& png, const QByteArray& exif) {
    // In front of the first IDAT, since PNG allows no other chunk between the IDATs. The length
    // field counts the data alone, while the checksum covers type and data.
    const qsizetype an = png_teile(png).erstes_idat;
    if (an < 0) throw DateisystemFehler(QStringLiteral("PNG ohne Bilddaten geschrieben"));
    const QByteArray typ_daten = QByteArrayLiteral("eXIf") + exif;
    return png.left(an) + be32_bytes(quint32(exif.size())) + typ_daten + be32_bytes(crc32(typ_daten)) + png.mid(an);
}

// ---- TIFF EXIF through exiv2, in memory ----
// exiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// EXIF with the XMP and IPTC that other programs keep captions and ratings in.
struct TiffMetadaten {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};

std::optional<TiffMetadaten> tiff_exif(const QByteArray& d) {
    exiv2_einrichten();
    try {
        auto bild = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(d.constData()), long(d.size()));
        bild->readMetadata();
        // Nothing comes back both for three empty sets and for an exiv2 exception. Otherwise the
        // sets are copied, because the image that owns them ends with this function.
        if (bild->exifData().empty() && bild->iptcData().empty() && bild->xmpData().empty()) return std::nullopt;
        return TiffMetadaten{bild->exifData(), bild->iptcData(), bild->xmpData()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray mit_tiff_exif(const QByteArray& tiff, const TiffMetadaten& meta) {
    try {
        auto bild = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(tiff.constData()), long(tiff.size()));
        bild->readMetadata();
        // The picture's own layout (size, strips, samples) stays that of the new
        // file: exiv2 never takes those tags from the metadata it is given.
        bild->setExifData(meta.exif);
        bild->setIptcData(meta.iptc);
        bild->setXmpData(meta.xmp);
        bild->writeMetadata();
        // writeMetadata has changed the image's own memory stream, not the array passed in, so the
        // result is fetched from there, from its start.
        Exiv2::BasicIo& io = bild->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        QByteArray aus(qsizetype(io.size()), '\0');
        const long gelesen = io.read(reinterpret_cast<Exiv2::byte*>(aus.data()), long(aus.size()));
        io.close();
        if (gelesen != long(aus.size())) throw DateisystemFehler(QStringLiteral("TIFF-Metadaten unvollständig"));
        return aus;
    } catch (const Fehler&) {
        throw;
    } catch (const std::exception& e) {
        throw DateisystemFehler(QString::fromUtf8(e.what()));
    }
}

#pragma GCC diagnostic pop

// ---- the new content ----

// What IFD0 of a TIFF says about its pictures. A DNG keeps its picture in a
// sub-directory (SubIFDs, tag 330) and only a preview in IFD0.
struct TiffKopf {
    bool lesbar = false;
    bool unterbilder = false;
    int photometric = -1;  // tag 262; -1 when absent
};

// lesbar turns true only after the whole of IFD0 has been walked. Every early return leaves it
// false, and neu_kodiert then refuses the file.
TiffKopf tiff_kopf(const QByteArray& d) {
    TiffKopf k;
    if (d.size() < 8) return k;
    const bool le = d[0] == 'I';
    const auto zahl = [&](qint64 i, int n) {
        quint32 w = 0;
        // Adds the lowest byte first and picks its place by byte order. Big-endian 00 2A: j = 0
        // takes 2A, j = 1 takes 00 shifted by 8, which makes 42.
        for (int j = 0; j < n; ++j) w |= quint32(quint8(d[i + (le ? j : n - 1 - j)])) << (8 * j);
        return w;
    };
    if (zahl(2, 2) != 42) return k;  // BigTIFF has other offsets
    const qint64 ifd = zahl(4, 4);
    if (ifd + 2 > d.size()) return k;
    const quint32 anzahl = zahl(ifd, 2);
    for (quint32 j = 0; j < anzahl; ++j) {
        // An entry has 12 bytes, with the tag at 0 and the value at 8. With ifd = 8 the entry j =
        // 2 starts at 8 + 2 + 24 = 34.
        const qint64 eintrag = ifd + 2 + 12 * qint64(j);
        if (eintrag + 12 > d.size()) return k;
        const quint32 tag = zahl(eintrag, 2);
        if (tag == 330) k.unterbilder = true;
        // A 16-bit value sits in the first two bytes of the value field in either byte order, so
        // two bytes are read, not four.
        if (tag == 262) k.photometric = int(zahl(eintrag + 8, 2));
    }
    k.lesbar = true;
    return k;
}


// The same colours at every pixel, whatever the formats and colour spaces say.
bool gleiche_pixel(QImage a, const QImage& b) {
    // Palette and one-bit pictures go pixel by pixel, because the same colours may have other
    // index numbers. The loops run over b's size, so both pictures must be equally large; the
    // caller tests that first.
    if (a.format() == b.format() && b.format() >= QImage::Format_RGB32) {
        a.setColorSpace(b.colorSpace());  // a tag only: the pixels decide
        return a == b;
    }
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (a.pixelColor(x, y).rgba64() != b.pixelColor(x, y).rgba64()) return false;
    return true;
}

QByteArray neu_kodiert(const QByteArray& daten, int grad) {
    QBuffer quelle;
    quelle.setData(daten);
    quelle.open(QIODevice::ReadOnly);
    QImageReader leser(&quelle);
    leser.setDecideFormatFromContent(true);
    // Takes the pixels as stored, with no orientation tag applied, so the new file holds exactly
    // those pixels turned by w.
    leser.setAutoTransform(false);
    const QByteArray fmt = leser.format();
    if (fmt.isEmpty()) throw UngueltigFehler(leser.errorString());
    if (fmt != "png" && fmt != "bmp" && fmt != "tiff") throw UngueltigFehler(nicht_drehbar());

    const PngTeile png = fmt == "png" ? png_teile(daten) : PngTeile{};
    // Only the first frame would survive the re-encoding.
    const TiffKopf tiff = fmt == "tiff" ? tiff_kopf(daten) : TiffKopf{};
    // A TIFF whose directory could not be walked to its end is refused like one with several
    // pages, as sub-pictures cannot be ruled out.
    if (png.animiert || (fmt == "tiff" && (leser.imageCount() > 1 || !tiff.lesbar || tiff.unterbilder)))
        throw UngueltigFehler(sprache::t(QStringLiteral("Mehrseitige oder animierte Bilder lassen sich nicht drehen")));
    // Qt writes grey, palette and RGB only; CMYK, Lab and raw sensor data would come back as RGB.
    if (fmt == "tiff" && tiff.photometric > 3 && tiff.photometric != 6)
        throw UngueltigFehler(sprache::t(QStringLiteral("TIFF in diesem Farbmodell lässt sich nicht verlustfrei drehen")));

    const int w = _winkel(grad);
    // Only these angles move whole pixels without blending neighbours. An angle of 0 is refused
    // too, so no file is rewritten for nothing.
    if (w != 90 && w != 180 && w != 270)
        throw UngueltigFehler(QStringLiteral("Drehwinkel %1 ist keine Viertel- oder halbe Drehung").arg(grad));
    const QImage bild = leser.read();
    if (bild.isNull()) throw UngueltigFehler(leser.errorString());
    const QImage gedreht = bild.transformed(QTransform().rotate(w));

    QBuffer ziel;
    ziel.open(QIODevice::WriteOnly);
    QImageWriter schreiber(&ziel, fmt);
    if (!schreiber.write(gedreht)) throw DateisystemFehler(schreiber.errorString());
    QByteArray aus = ziel.data();

    // The metadata goes in before the read-back below, so the comparison sees the very bytes that
    // will reach the disk.
    if (png.exif) aus = mit_png_exif(aus, *png.exif);
    if (fmt == "tiff")
        if (const auto meta = tiff_exif(daten)) aus = mit_tiff_exif(aus, *meta);

    // What replaces the user's file must read back as the turned picture,
    // pixel for pixel: a writer that drops what it cannot store (the alpha of
    // a BMP) would otherwise lose it for good.
    const QImage zurueck = QImage::fromData(aus, fmt.constData());
    // An unreadable result is a null image of size 0 x 0 and is caught here as well.
    if (zurueck.size() != gedreht.size())
        throw DateisystemFehler(QStringLiteral("Gedrehtes Bild lässt sich nicht wieder lesen"));
    if (!gleiche_pixel(zurueck, gedreht))
        throw UngueltigFehler(QStringLiteral("Gedrehtes Bild ließe sich in diesem Format nicht verlustfrei speichern"));
    return aus;
}

QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) throw DateisystemFehler(f.errorString());
    QByteArray d = f.readAll();
    // readAll returns what it got even after a read error. Without this test, part of a file could
    // be turned and replace the whole.
    if (f.error() != QFileDevice::NoError) throw DateisystemFehler(f.errorString());
    return d;
}

// Puts a turned file back after its catalogue write failed; false when that failed too.
bool zurueckdrehen(const QString& pfad, int grad) {
    // Exceptions end here as false, because the callers are already handling another error and
    // that one must reach the user.
    try {
        _datei_drehen(pfad, _winkel(-grad));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Goes by the suffix alone. The content is judged in _datei_drehen, which can still refuse the
// file.
bool drehbar(const QString& pfad) { return DREHBAR.contains(pfad::endung(pfad::basisname(pfad)).toLower()); }

void _datei_drehen(const QString& pfad, int grad) {
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    // Read before anything is written, since the original's times are gone once it has been
    // replaced.
    if (::stat(name.constData(), &st) != 0) _os_fehler(errno, pfad);
    const QString tmp = pfad + QStringLiteral(".drehen.tmp");

    const QByteArray daten = lesen(pfad);
    QByteArray neu;
    // Content comes before suffix: a JPEG named .png goes to _jpeg_drehen too.
    const bool jpeg_inhalt = daten.startsWith("\xFF\xD8");
    const QString ext = pfad::endung(pfad::basisname(pfad)).toLower();
    if (jpeg_inhalt || ext == u".jpg" || ext == u".jpeg")
        neu = _jpeg_drehen(daten, grad);  // "kein JPEG" for a .jpg holding anything else
    else
        neu = neu_kodiert(daten, grad);

    // The original stays untouched until ersetzen. The temporary file lies beside it, hence in the
    // same directory, and is deleted when the replacement fails.
    if (const int e = platform::neu_schreiben(tmp, neu, pfad)) _os_fehler(e, tmp);
    if (const int e = platform::ersetzen(tmp, pfad)) {
        platform::loeschen(tmp);
        _os_fehler(e, pfad);
    }
    // Access time first, then modification time, as utimensat expects. A picture dated by its file
    // time would otherwise move to the day it was turned.
    const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), zeiten, 0) != 0) _os_fehler(errno, pfad);
}

void _drehen_und_merken(Verbindung& con, Datei& f, int grad) {
    // Worked out before f changes below, so it names the thumbnail of the unturned picture.
    const QString alt_vorschau = thumb_pfad(f);
    // Before the turn, so that a failure here leaves the file as it was.
    _schreibsperre(con);
    _datei_drehen(f.path, grad);
    std::optional<qint64> breite = f.width, hoehe = f.height;
    std::optional<platform::DateiInfo> info;
    try {
        info = platform::datei_info(f.path);
        if (!info) throw NichtGefundenFehler(pfad::nativ(f.path));
        // Only a quarter turn swaps the sides: 90 % 180 is 90, so 4000 x 3000 becomes 3000 x 4000,
        // while 180 % 180 is 0 and keeps them.
        if (_winkel(grad) % 180 != 0) std::swap(breite, hoehe);
        con.ausfuehren("UPDATE files SET size=?, mtime=?, width=?, height=?, sha256=NULL, phash=NULL WHERE id=?",
                       {info->size, info->mtime, wert(breite), wert(hoehe), f.id});
    } catch (...) {
        zurueckdrehen(f.path, grad);
        throw;
    }
    // f follows only after the row was written; when the update throws, the caller still holds the
    // old values. Both hashes are cleared because they described the old content.
    f.size = info->size;
    f.mtime = info->mtime;
    f.width = breite;
    f.height = hoehe;
    f.sha256.reset();
    f.phash.reset();
    QFile::remove(alt_vorschau);
}

// All files share one batch number and time stamp, but each is committed on its own, so one
// failure adds an error line and the others keep their turn.
Ergebnis drehen(Verbindung& con, QList<Datei>& dateien_, int grad) {
    const qint64 batch = _batch_nummer(con);
    const QString ts = _zeitstempel();
    Ergebnis e;
    for (Datei& f : dateien_) {
        const Datei vorher = f;
        bool gedreht = false;
        try {
            if (!drehbar(f.path)) throw UngueltigFehler(nicht_drehbar());
            _drehen_und_merken(con, f, grad);
            // Set only now, because _drehen_und_merken turns the file back itself when its update
            // fails; a second turn back would leave it wrong.
            gedreht = true;
            _protokollieren(con, batch, ts, op_rotate(grad), f.path, f.path, f.id);
            con.commit();
            ++e.ok;
        } catch (const std::exception& x) {
            // Afterwards f gets its old values only if the file could be turned back. If not, it
            // keeps those that match the turned file.
            _still_zurueckrollen(con);
            // A turn the catalogue does not know of could never be undone.
            if (gedreht && zurueckdrehen(f.path, grad)) f = vorher;
            e.fehler << _fehlerzeile(f.path, x);
        }
    }
    return e;
}

bool _drehung_zuruecknehmen(Verbindung& con, qint64 aktion_id, qint64 file_id, const QString& op) {
    static const QString VORSILBE = QStringLiteral("rotate:");
    bool zahl = false;
    // zahl stays false without the prefix or with a bad number. "rotate:90" gives 90, and the way
    // back is 360 - 90 = 270.
    const int grad = op.startsWith(VORSILBE) ? op.mid(VORSILBE.size()).toInt(&zahl) : 0;
    if (!zahl) throw UngueltigFehler(QStringLiteral("Keine Drehung: %1").arg(op));
    const int zurueck = _winkel(360 - grad);

    std::optional<Datei> f;
    {
        Abfrage a = con.abfrage("SELECT * FROM files WHERE id=?", {file_id});
        if (a.naechste()) f = Datei::aus(a);
    }
    bool gedreht = false;
    try {
        if (f) {
            _drehen_und_merken(con, *f, zurueck);
            gedreht = true;
        }
        // In the same transaction as the row's new values, so both are kept or both are dropped.
        // With no row left for the file, nothing is turned, the action still counts as undone and
        // the result is false.
        con.ausfuehren("UPDATE actions SET undone=1 WHERE id=?", {aktion_id});
        con.commit();
    } catch (...) {
        _still_zurueckrollen(con);
        // Reverses the reversal: the file again stands as the logged action left it, matching the
        // rolled-back catalogue.
        if (gedreht) zurueckdrehen(f->path, zurueck);
        throw;
    }
    return f.has_value();
}

}  // namespace zv::index

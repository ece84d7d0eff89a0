#include "engine/graubild.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

#include <cstring>

#include "engine/bildgrenze.h"
#include "engine/bild_lesen_intern.h"
#include "engine/exif.h"
#include "engine/fehler.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

[[noreturn]] void unlesbar(const QString& pfad, const QString& grund) {
    throw UngueltigFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), grund));
}

_Graubild aus_grau8(const QImage& q) {
    _Graubild bild;
    bild.breite = q.width();
    bild.hoehe = q.height();
    bild.werte.resize(static_cast<std::size_t>(bild.breite) * bild.hoehe);
    std::uint8_t* ziel = bild.werte.data();
    for (int y = 0; y < bild.hoehe; ++y, ziel += bild.breite) std::memcpy(ziel, q.constScanLine(y), bild.breite);
    return bild;
}

_Graubild aus_rgb888(const QImage& q) {
    _Graubild bild;
    bild.breite = q.width();
    bild.hoehe = q.height();
    bild.werte.resize(static_cast<std::size_t>(bild.breite) * bild.hoehe);
    std::uint8_t* ziel = bild.werte.data();
    for (int y = 0; y < bild.hoehe; ++y) {
        const std::uint8_t* z = q.constScanLine(y);
        for (int x = 0; x < bild.breite; ++x, z += 3) *ziel++ = _grau(z[0], z[1], z[2]);
    }
    return bild;
}

// ---- everything else through Qt ----

_Graubild qt_grau(const QString& pfad, const QByteArray& daten) {
    bildgrenze_anheben();

    QBuffer puffer;
    puffer.setData(daten);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    leser.setAutoTransform(false);  // the orientation is applied below, the same way for every format
    QImage q = leser.read();
    if (q.isNull()) unlesbar(pfad, leser.errorString());
    if (q.format() == QImage::Format_Grayscale8) return aus_grau8(q);

    _Graubild bild;
    bild.breite = q.width();
    bild.hoehe = q.height();
    bild.werte.resize(static_cast<std::size_t>(bild.breite) * bild.hoehe);
    std::uint8_t* ziel = bild.werte.data();
    if (q.format() == QImage::Format_Grayscale16) {
        for (int y = 0; y < bild.hoehe; ++y) {
            const auto* z = reinterpret_cast<const quint16*>(q.constScanLine(y));
            for (int x = 0; x < bild.breite; ++x) *ziel++ = static_cast<std::uint8_t>((z[x] * 255u + 32767u) / 65535u);
        }
    } else {
        // Colour values without premultiplied alpha; the alpha itself is ignored.
        q.convertTo(QImage::Format_ARGB32);
        if (q.isNull()) unlesbar(pfad, QStringLiteral("out of memory"));
        for (int y = 0; y < bild.hoehe; ++y) {
            const auto* z = reinterpret_cast<const QRgb*>(q.constScanLine(y));
            for (int x = 0; x < bild.breite; ++x) *ziel++ = _grau(qRed(z[x]), qGreen(z[x]), qBlue(z[x]));
        }
    }
    return bild;
}

}  // namespace

int _jpeg_teiler(int breite, int hoehe) {
    const int q = std::min(breite / 256, hoehe / 256);
    for (int s : {8, 4, 2})
        if (s <= q) return s;
    return 1;
}

int _ausrichtung(const QByteArray& daten) {
    exiv2_einrichten();
    try {
        Exiv2::Image::AutoPtr bild =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(daten.constData()), static_cast<long>(daten.size()));
        if (!bild.get()) return 1;
        bild->readMetadata();
        const Exiv2::ExifData& exif = bild->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it == exif.end() || it->count() == 0) return 1;
        const long wert = it->toLong();
        return wert >= 1 && wert <= 8 ? static_cast<int>(wert) : 1;
    } catch (const std::exception&) {
        // Unreadable metadata is no reason to give up on the picture.
        return 1;
    }
}

_Graubild _aufrichten(const _Graubild& bild, int ausrichtung) {
    if (ausrichtung < 2 || ausrichtung > 8) return bild;
    const int w = bild.breite, h = bild.hoehe;
    const bool quer = ausrichtung >= 5;  // 5 … 8 swap width and height
    _Graubild aus;
    aus.breite = quer ? h : w;
    aus.hoehe = quer ? w : h;
    aus.werte.resize(bild.werte.size());
    std::uint8_t* z = aus.werte.data();
    for (int y = 0; y < aus.hoehe; ++y) {
        for (int x = 0; x < aus.breite; ++x) {
            int sx = x, sy = y;
            switch (ausrichtung) {
                case 2: sx = w - 1 - x; break;                       // mirrored
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;       // 180°
                case 4: sy = h - 1 - y; break;                       // upside-down mirror
                case 5: sx = y; sy = x; break;                       // transposed
                case 6: sx = y; sy = h - 1 - x; break;               // 90° clockwise
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;       // transversed
                case 8: sx = w - 1 - y; sy = x; break;               // 90° anticlockwise
            }
            *z++ = bild.wert(sx, sy);
        }
    }
    return aus;
}

_Graubild _graubild(const QString& pfad) {
    const QByteArray daten = _datei_inhalt(pfad);
    if (daten.isEmpty()) unlesbar(pfad, QStringLiteral("empty file"));

    if (_ist_jpeg(daten))
        return _aufrichten(aus_grau8(_jpeg_lesen(pfad, daten, _jpeg_teiler, true)), _ausrichtung(daten));
    if (_ist_heif(daten)) return aus_rgb888(_heif_lesen(pfad, daten));
    return _aufrichten(qt_grau(pfad, daten), _ausrichtung(daten));
}

}  // namespace zv::index

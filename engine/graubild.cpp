#include "engine/graubild_intern.h"

#include <QImage>

#include <algorithm>
#include <cstring>

#include "engine/dekodierspeicher_intern.h"
#include "engine/fehler.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// 8-bit grey of what a decoder gave: grey rows as they are, colour by the weights.
_Graubild grau(const QString& pfad, QImage q) {
    _Graubild bild;
    bild.breite = q.width();
    bild.hoehe = q.height();
    bild.werte.resize(static_cast<std::size_t>(bild.breite) * bild.hoehe);
    std::uint8_t* ziel = bild.werte.data();
    if (q.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < bild.hoehe; ++y, ziel += bild.breite) std::memcpy(ziel, q.constScanLine(y), bild.breite);
    } else if (q.format() == QImage::Format_Grayscale16) {
        for (int y = 0; y < bild.hoehe; ++y) {
            const auto* z = reinterpret_cast<const quint16*>(q.constScanLine(y));
            for (int x = 0; x < bild.breite; ++x) *ziel++ = static_cast<std::uint8_t>((z[x] * 255u + 32767u) / 65535u);
        }
    } else {
        // Colour values without premultiplied alpha; the alpha itself is ignored.
        // Other layouts are converted a row at a time: a converted copy of the
        // whole would cost as much as the picture once more.
        const bool direkt = q.format() == QImage::Format_ARGB32 || q.format() == QImage::Format_RGB32;
        for (int y = 0; y < bild.hoehe; ++y) {
            QImage zeile;
            if (!direkt) {
                zeile = q.copy(0, y, bild.breite, 1).convertToFormat(QImage::Format_ARGB32);
                if (zeile.isNull())
                    throw UngueltigFehler(
                        QStringLiteral("%1: %2").arg(pfad::nativ(pfad), QStringLiteral("out of memory")));
            }
            const auto* z = reinterpret_cast<const QRgb*>(direkt ? q.constScanLine(y) : zeile.constScanLine(0));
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

_Graubild _aufrichten(_Graubild bild, int ausrichtung) {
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

_Graubild _graubild(const QString& pfad, _Speicheranteil* anteil) {
    const _Bilddatei datei(pfad);
    _Speicherfrage frage;
    if (anteil)
        frage = [anteil](qint64 bytes, QSize ausgabe) {
            if (bytes < 0 || !ausgabe.isValid()) return anteil->nehmen(-1);
            // Beside the decoded picture its grey values; then those and their
            // turned copy; and the rows of the hash's first pass.
            const qint64 punkte = qint64{ausgabe.width()} * ausgabe.height();
            return anteil->nehmen(std::max(bytes, punkte) + punkte + qint64{ausgabe.height()} * 32 * 8);
        };
    // Each decoded picture goes once its grey values are made, before they are turned.
    _Graubild bild;
    QSize gespeichert;
    switch (datei.art()) {
        case _Bildart::jpeg: bild = grau(pfad, _jpeg_lesen(datei, _jpeg_teiler, true, nullptr, frage)); break;
        case _Bildart::heif: return grau(pfad, _heif_lesen(datei, frage));
        case _Bildart::andere: bild = grau(pfad, _qt_lesen(datei, 0, gespeichert, frage)); break;
    }
    return _aufrichten(std::move(bild), _ausrichtung(datei));
}

}  // namespace zv::index

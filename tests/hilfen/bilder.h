#pragma once
// Test pictures made on the spot: photo-like scenes, EXIF orientation tags.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <bit>

#include "engine/exif.h"

namespace zv::test {

// A scene of soft gradients, blobs and bars with some grain; every seed gives
// an unrelated picture.
inline QImage szene(quint32 saat, int breite = 1024, int hoehe = 768) {
    QRandomGenerator rng(saat);
    const auto farbe = [&] { return QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)); };
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(rng.bounded(breite), 0, rng.bounded(breite), hoehe);
    verlauf.setColorAt(0, farbe());
    verlauf.setColorAt(1, farbe());
    p.fillRect(bild.rect(), verlauf);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        p.setBrush(farbe());
        const int w = breite / 10 + rng.bounded(breite / 3), h = hoehe / 10 + rng.bounded(hoehe / 3);
        const QRect r(rng.bounded(breite) - w / 2, rng.bounded(hoehe) - h / 2, w, h);
        if (i % 2) p.drawEllipse(r); else p.drawRect(r);
    }
    p.end();
    for (int y = 0; y < hoehe; ++y) {
        auto* z = reinterpret_cast<QRgb*>(bild.scanLine(y));
        for (int x = 0; x < breite; ++x) {
            const int d = static_cast<int>(rng.bounded(17)) - 8;
            z[x] = qRgb(qBound(0, qRed(z[x]) + d, 255), qBound(0, qGreen(z[x]) + d, 255), qBound(0, qBlue(z[x]) + d, 255));
        }
    }
    return bild;
}

// Writes the EXIF orientation tag into an existing file.
inline void ausrichtung_schreiben(const QString& pfad, int wert) {
    index::exiv2_einrichten();
    auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
    bild->readMetadata();
    Exiv2::ExifData exif = bild->exifData();
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(wert);
    bild->setExifData(exif);
    bild->writeMetadata();
}

inline int bit_abstand(const QString& a, const QString& b) {
    bool ok_a = false, ok_b = false;
    const quint64 x = a.toULongLong(&ok_a, 16), y = b.toULongLong(&ok_b, 16);
    EXPECT_TRUE(ok_a && ok_b) << a.toStdString() << " " << b.toStdString();
    return std::popcount(x ^ y);
}

// A progressive JPEG of a few hundred bytes whose frame header claims
// seite x seite pixels; empty if it could not be made.
inline QByteArray riesen_jpeg(int seite) {
    QImage klein(16, 16, QImage::Format_RGB32);
    klein.fill(Qt::gray);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    QImageWriter schreiber(&puffer, "jpeg");
    schreiber.setProgressiveScanWrite(true);
    if (!schreiber.write(klein)) return {};
    QByteArray d = puffer.data();
    const qsizetype sof = d.indexOf("\xFF\xC2");
    if (sof <= 0) return {};
    for (int k : {5, 7}) {
        d[sof + k] = static_cast<char>(seite >> 8);
        d[sof + k + 1] = static_cast<char>(seite & 0xFF);
    }
    return d;
}

}  // namespace zv::test

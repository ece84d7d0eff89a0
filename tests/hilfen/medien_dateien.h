#pragma once
// Test images: pixels from Qt, EXIF written with exiv2, a fake ffprobe.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/exif.h"

namespace zv::test {

// An image of the given size; padded past MIN_BILD_BYTES when `auffuellen`
// (bytes after the end of a JPEG or PNG are ignored by every reader).
inline void bild_schreiben(const QString& pfad, int breite, int hoehe, const char* format = "JPG",
                           bool auffuellen = true) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    ASSERT_TRUE(bild.save(pfad, format)) << pfad.toStdString();
    if (auffuellen && QFileInfo(pfad).size() < 51200) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(51200, '\0'));
    }
}

struct ExifTag {
    std::string schluessel;  // "Exif.Photo.DateTimeOriginal"
    std::string wert;
    Exiv2::TypeId typ = Exiv2::asciiString;
};

inline void exif_schreiben(const QString& pfad, const std::vector<ExifTag>& tags,
                           Exiv2::ByteOrder ordnung = Exiv2::littleEndian) {
    index::exiv2_einrichten();
    auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
    bild->readMetadata();
    Exiv2::ExifData exif;
    for (const ExifTag& t : tags) {
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(t.typ);
        v->read(t.wert);
        exif.add(Exiv2::ExifKey(t.schluessel), v.get());
    }
    bild->setExifData(exif);
    bild->setByteOrder(ordnung);
    bild->writeMetadata();
}

// <programm>/ffmpeg/ffprobe as a shell script with the given body.
inline void falsches_ffprobe(const QString& programm, const QByteArray& rumpf) {
    const QString pfad = programm + QStringLiteral("/ffmpeg/ffprobe");
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + rumpf + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace zv::test

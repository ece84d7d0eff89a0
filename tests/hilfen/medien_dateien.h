#pragma once
// Test images: pixels from Qt, EXIF written with exiv2, a fake ffprobe.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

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
    // One flat colour compresses to very little. The whole block is appended, not the shortfall,
    // so a 2000-byte file ends at 53200 bytes.
    if (auffuellen && QFileInfo(pfad).size() < 51200) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(51200, '\0'));
    }
}

// The value is given as text and parsed according to the type, so a number such as an orientation
// needs "6" together with unsignedShort.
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
    // Starts empty instead of from the tags just read, so the given list replaces the file's
    // earlier EXIF; add does not check for duplicates, and a repeated key gives two entries.
    Exiv2::ExifData exif;
    for (const ExifTag& t : tags) {
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(t.typ);
        v->read(t.wert);
        exif.add(Exiv2::ExifKey(t.schluessel), v.get());
    }
    bild->setExifData(exif);
    // Set after readMetadata, which can take the byte order from EXIF already in the file.
    bild->setByteOrder(ordnung);
    bild->writeMetadata();
}

// A HEIC file as a phone writes it: HEVC picture, EXIF item (TIFF behind a
// 4-byte offset).
inline void heic_schreiben(const QString& pfad, int breite, int hoehe, const std::vector<ExifTag>& tags,
                           Exiv2::ByteOrder ordnung = Exiv2::bigEndian) {
    heif_context* ctx = heif_context_alloc();
    heif_encoder* enc = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code, heif_error_Ok);
    heif_image* bild = nullptr;
    heif_image_create(breite, hoehe, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &bild);
    heif_image_add_plane(bild, heif_channel_interleaved, breite, hoehe, 8);
    heif_image_handle* griff = nullptr;
    ASSERT_EQ(heif_context_encode_image(ctx, bild, enc, nullptr, &griff).code, heif_error_Ok);
    Exiv2::ExifData exif;
    for (const ExifTag& t : tags) {
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(t.typ);
        v->read(t.wert);
        exif.add(Exiv2::ExifKey(t.schluessel), v.get());
    }
    Exiv2::Blob tiff;
    Exiv2::ExifParser::encode(tiff, ordnung, exif);
    // The big-endian offset 6 skips "Exif" and its two zeros to reach the TIFF header. The length
    // 10 is explicit because the literal contains zero bytes.
    QByteArray block("\0\0\0\6Exif\0\0", 10);
    block.append(reinterpret_cast<const char*>(tiff.data()), static_cast<qsizetype>(tiff.size()));
    heif_context_add_generic_metadata(ctx, griff, block.constData(), static_cast<int>(block.size()), "Exif", nullptr);
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    ASSERT_EQ(heif_context_write_to_file(ctx, QFile::encodeName(pfad).constData()).code, heif_error_Ok);
    heif_image_handle_release(griff);
    heif_image_release(bild);
    heif_encoder_release(enc);
    heif_context_free(ctx);
}

// <programm>/ffmpeg/ffprobe as a shell script with the given body.
inline void falsches_ffprobe(const QString& programm, const QByteArray& rumpf) {
    const QString pfad = programm + QStringLiteral("/ffmpeg/ffprobe");
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + rumpf + "\n");
    // Closing flushes the script and ends write access; Linux refuses to execute a file that is
    // still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace zv::test

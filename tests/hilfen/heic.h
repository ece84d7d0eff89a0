/*
 * Fills an interleaved RGB plane from a QImage, encodes it as HEVC through libheif and attaches
 * EXIF before the file is written; the turn is recorded in metadata alone, so the caller passes
 * pixels that are already stored turned.
 */
#pragma once
// HEIC test pictures written with libheif.

#include <QFile>
#include <QImage>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <libheif/heif.h>

namespace zv::test {

// An iPhone-style HEIC: the pixels stored turned, the container's rotation
// property and an EXIF tag that repeats it; 8 and 10 bits per channel.
inline void heic_schreiben(const QImage& gespeichert, const QString& pfad, int bits) {
    heif_context* ctx = heif_context_alloc();
    heif_encoder* enc = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code, heif_error_Ok);
    heif_encoder_set_lossy_quality(enc, 90);
    const int w = gespeichert.width(), h = gespeichert.height();
    heif_image* bild = nullptr;
    heif_image_create(w, h, heif_colorspace_RGB,
                      bits > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, &bild);
    heif_image_add_plane(bild, heif_channel_interleaved, w, h, bits);
    int schritt = 0;
    uint8_t* ebene = heif_image_get_plane(bild, heif_channel_interleaved, &schritt);
    for (int y = 0; y < h; ++y) {
        // The row is read as packed 32-bit pixels, so the image must come in a 32-bit format such
        // as RGB32.
        const QRgb* z = reinterpret_cast<const QRgb*>(gespeichert.constScanLine(y));
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                const int v = k == 0 ? qRed(z[x]) : k == 1 ? qGreen(z[x]) : qBlue(z[x]);
                if (bits > 8) {
                    // Refills the low bits with the top bits of the 8-bit value so that the full
                    // range is reached: at 10 bits, 255 becomes 1020 | 3 = 1023 and 0 stays 0.
                    const int tief = (v << (bits - 8)) | (v >> (16 - bits));
                    ebene[y * schritt + (x * 3 + k) * 2] = static_cast<uint8_t>(tief & 0xff);
                    ebene[y * schritt + (x * 3 + k) * 2 + 1] = static_cast<uint8_t>(tief >> 8);
                } else {
                    ebene[y * schritt + x * 3 + k] = static_cast<uint8_t>(v);
                }
            }
    }
    heif_encoding_options* opt = heif_encoding_options_alloc();
    // Writes the rotation property without moving a pixel; a quarter turn clockwise is what EXIF
    // orientation 6 means, so both records agree.
    opt->image_orientation = heif_orientation_rotate_90_cw;
    heif_image_handle* griff = nullptr;
    const heif_error e = heif_context_encode_image(ctx, bild, enc, opt, &griff);
    heif_encoding_options_free(opt);
    heif_image_release(bild);
    heif_encoder_release(enc);
    ASSERT_EQ(e.code, heif_error_Ok) << e.message;
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(6);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    // This call puts the 4-byte offset before the TIFF data itself, so the bare exiv2 output is
    // passed.
    ASSERT_EQ(heif_context_add_exif_metadata(ctx, griff, blob.data(), static_cast<int>(blob.size())).code, heif_error_Ok);
    ASSERT_EQ(heif_context_write_to_file(ctx, QFile::encodeName(pfad).constData()).code, heif_error_Ok);
    heif_image_handle_release(griff);
    heif_context_free(ctx);
}

}  // namespace zv::test

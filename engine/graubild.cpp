#include "engine/graubild.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <jerror.h>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "engine/bildgrenze.h"
#include "engine/exif.h"
#include "engine/fehler.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

[[noreturn]] void unlesbar(const QString& pfad, const QString& grund) {
    throw UngueltigFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), grund));
}

// ---- JPEG through libjpeg-turbo ----

// libjpeg's own error handler ends the process; this one jumps back instead.
struct JpegFehler {
    jpeg_error_mgr pub;
    std::jmp_buf sprung;
    bool abgeschnitten;  // the data ended before the image did
    char text[JMSG_LENGTH_MAX];
};

void jpeg_abbrechen(j_common_ptr info) {
    auto* f = reinterpret_cast<JpegFehler*>(info->err);
    (*info->err->format_message)(info, f->text);
    std::longjmp(f->sprung, 1);
}

void jpeg_meldung(j_common_ptr info, int stufe) {
    // A truncated file decodes as grey filler without an error; count it as broken.
    if (stufe < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegFehler*>(info->err)->abgeschnitten = true;
}

void jpeg_still(j_common_ptr) {}

constexpr long JPEG_SPEICHER = 1L << 30;  // 100 megapixels progressive need some 600 MB

struct JpegLauf {
    jpeg_decompress_struct info;
    JpegFehler fehler;
    std::vector<std::uint8_t> zeilen;  // decoded samples, `kanaele` per pixel
    int kanaele = 0;
    bool cmyk_invertiert = false;
};

// Everything that changes after setjmp lives behind `lauf`, so the jump leaves
// no local in an indeterminate state; nothing here owns a destructor.
bool jpeg_dekodieren(JpegLauf* lauf, std::FILE* datei) {
    lauf->info.err = jpeg_std_error(&lauf->fehler.pub);
    lauf->fehler.pub.error_exit = jpeg_abbrechen;
    lauf->fehler.pub.emit_message = jpeg_meldung;
    lauf->fehler.pub.output_message = jpeg_still;
    lauf->fehler.abgeschnitten = false;
    lauf->fehler.text[0] = '\0';
    if (setjmp(lauf->fehler.sprung)) {
        jpeg_destroy_decompress(&lauf->info);
        return false;
    }
    jpeg_create_decompress(&lauf->info);
    // A progressive file keeps every coefficient before the first row comes
    // out, and its header alone decides how many: a few hundred broken bytes
    // claiming 65500 x 65500 pixels would take some 12 GB. Above the limit
    // libjpeg fails ("backing store not supported") instead of allocating.
    lauf->info.mem->max_memory_to_use = JPEG_SPEICHER;
    // libjpeg's own source reads a few KiB at a time: memory follows the picture, not the file.
    jpeg_stdio_src(&lauf->info, datei);
    jpeg_read_header(&lauf->info, TRUE);

    lauf->info.scale_num = 1;
    lauf->info.scale_denom = static_cast<unsigned>(
        _jpeg_teiler(static_cast<int>(lauf->info.image_width), static_cast<int>(lauf->info.image_height)));
    const J_COLOR_SPACE quelle = lauf->info.jpeg_color_space;
    if (lauf->info.num_components == 3 || quelle == JCS_GRAYSCALE) {
        lauf->info.out_color_space = JCS_GRAYSCALE;  // luma straight from the decoder
    } else if (quelle == JCS_CMYK || quelle == JCS_YCCK) {
        lauf->info.out_color_space = JCS_CMYK;
        lauf->cmyk_invertiert = lauf->info.saw_Adobe_marker;
    } else {
        lauf->info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&lauf->info);

    lauf->kanaele = lauf->info.output_components;
    const std::size_t zeile = static_cast<std::size_t>(lauf->info.output_width) * lauf->kanaele;
    bool voll = false;
    try {
        lauf->zeilen.resize(zeile * lauf->info.output_height);
        voll = true;
    } catch (const std::bad_alloc&) {
        std::strcpy(lauf->fehler.text, "out of memory");
    }
    if (!voll) {
        jpeg_destroy_decompress(&lauf->info);
        return false;
    }
    while (lauf->info.output_scanline < lauf->info.output_height) {
        JSAMPROW z = lauf->zeilen.data() + zeile * lauf->info.output_scanline;
        jpeg_read_scanlines(&lauf->info, &z, 1);
    }
    jpeg_finish_decompress(&lauf->info);
    jpeg_destroy_decompress(&lauf->info);
    if (lauf->fehler.abgeschnitten) {
        std::strcpy(lauf->fehler.text, "the file ends before the image does");
        return false;
    }
    return true;
}

struct DateiZu {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

_Graubild jpeg_grau(const QString& pfad, int fd) {
    const int eigener = ::dup(fd);
    std::unique_ptr<std::FILE, DateiZu> datei(eigener >= 0 ? ::fdopen(eigener, "rb") : nullptr);
    if (!datei) {
        if (eigener >= 0) ::close(eigener);
        throw DateisystemFehler(
            QStringLiteral("%1: %2").arg(pfad::nativ(pfad), QString::fromLocal8Bit(std::strerror(errno))));
    }
    auto lauf = std::make_unique<JpegLauf>();
    if (!jpeg_dekodieren(lauf.get(), datei.get())) unlesbar(pfad, QString::fromLocal8Bit(lauf->fehler.text));

    _Graubild bild;
    bild.breite = static_cast<int>(lauf->info.output_width);
    bild.hoehe = static_cast<int>(lauf->info.output_height);
    const std::size_t n = static_cast<std::size_t>(bild.breite) * bild.hoehe;
    if (lauf->kanaele == 1) {
        bild.werte = std::move(lauf->zeilen);
        return bild;
    }
    bild.werte.resize(n);
    const std::uint8_t* p = lauf->zeilen.data();
    for (std::size_t i = 0; i < n; ++i, p += lauf->kanaele) {
        if (lauf->kanaele == 4) {
            // Adobe writes CMYK inverted; either way white is "no ink".
            const int c = lauf->cmyk_invertiert ? p[0] : 255 - p[0];
            const int m = lauf->cmyk_invertiert ? p[1] : 255 - p[1];
            const int y = lauf->cmyk_invertiert ? p[2] : 255 - p[2];
            const int k = lauf->cmyk_invertiert ? p[3] : 255 - p[3];
            bild.werte[i] = _grau(c * k / 255, m * k / 255, y * k / 255);
        } else {
            bild.werte[i] = _grau(p[0], p[1], p[2]);
        }
    }
    return bild;
}

// ---- HEIC/HEIF through libheif ----

struct HeifKontext {
    void operator()(heif_context* k) const { heif_context_free(k); }
};
struct HeifGriff {
    void operator()(heif_image_handle* g) const { heif_image_handle_release(g); }
};
struct HeifBild {
    void operator()(heif_image* b) const { heif_image_release(b); }
};
struct HeifOptionen {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

_Graubild heif_grau(const QString& pfad, int fd) {
    static std::once_flag einmal;
    // Loads the decoder plugins; kept for the whole process.
    std::call_once(einmal, [] { heif_init(nullptr); });

    const auto pruefen = [&](heif_error e) {
        if (e.code != heif_error_Ok) unlesbar(pfad, QString::fromUtf8(e.message));
    };
    std::unique_ptr<heif_context, HeifKontext> kontext(heif_context_alloc());
    if (!kontext) unlesbar(pfad, QStringLiteral("out of memory"));
    // libheif reads the boxes it needs from the open file.
    pruefen(heif_context_read_from_file(kontext.get(), QFile::encodeName(platform::pfad_zum_deskriptor(fd)).constData(),
                                        nullptr));
    heif_image_handle* g = nullptr;
    pruefen(heif_context_get_primary_image_handle(kontext.get(), &g));
    std::unique_ptr<heif_image_handle, HeifGriff> griff(g);

    const int bits = heif_image_handle_get_luma_bits_per_pixel(griff.get());
    const bool tief = bits > 8;
    std::unique_ptr<heif_decoding_options, HeifOptionen> optionen(heif_decoding_options_alloc());
    heif_image* b = nullptr;
    pruefen(heif_decode_image(griff.get(), &b, heif_colorspace_RGB,
                              tief ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB,
                              optionen.get()));
    std::unique_ptr<heif_image, HeifBild> roh(b);

    int schritt = 0;
    const uint8_t* ebene = heif_image_get_plane_readonly(roh.get(), heif_channel_interleaved, &schritt);
    if (!ebene) unlesbar(pfad, QStringLiteral("no picture data"));
    _Graubild bild;
    bild.breite = heif_image_get_width(roh.get(), heif_channel_interleaved);
    bild.hoehe = heif_image_get_height(roh.get(), heif_channel_interleaved);
    if (bild.breite <= 0 || bild.hoehe <= 0) unlesbar(pfad, QStringLiteral("no picture data"));
    bild.werte.resize(static_cast<std::size_t>(bild.breite) * bild.hoehe);
    const int hoechster = tief ? (1 << heif_image_get_bits_per_pixel_range(roh.get(), heif_channel_interleaved)) - 1 : 255;
    for (int y = 0; y < bild.hoehe; ++y) {
        const uint8_t* z = ebene + static_cast<std::ptrdiff_t>(y) * schritt;
        for (int x = 0; x < bild.breite; ++x) {
            int rgb[3];
            for (int k = 0; k < 3; ++k) {
                if (tief) {
                    const int v = z[(x * 3 + k) * 2] | (z[(x * 3 + k) * 2 + 1] << 8);
                    rgb[k] = (v * 255 + hoechster / 2) / hoechster;
                } else {
                    rgb[k] = z[x * 3 + k];
                }
            }
            bild.werte[static_cast<std::size_t>(y) * bild.breite + x] = _grau(rgb[0], rgb[1], rgb[2]);
        }
    }
    return bild;
}

// ---- everything else through Qt ----

_Graubild qt_grau(const QString& pfad, int fd) {
    bildgrenze_anheben();

    QFile datei;
    if (!datei.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), datei.errorString()));
    QImageReader leser(&datei);
    leser.setAutoTransform(false);  // the orientation is applied below, the same way for every format
    QImage q = leser.read();
    if (q.isNull()) unlesbar(pfad, leser.errorString());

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

namespace {

// exiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int ausrichtung_lesen(const std::function<Exiv2::Image::AutoPtr()>& oeffnen) {
    exiv2_einrichten();
    try {
        Exiv2::Image::AutoPtr bild = oeffnen();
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

// The orientation of the open file, read by exiv2 through a plain file reader.
int ausrichtung_der_datei(int fd) {
    return ausrichtung_lesen([&] {
        Exiv2::BasicIo::AutoPtr io(
            new Exiv2::FileIo(QFile::encodeName(platform::pfad_zum_deskriptor(fd)).toStdString()));
        return Exiv2::ImageFactory::open(io);
    });
}

#pragma GCC diagnostic pop

}  // namespace

int _ausrichtung(const QByteArray& daten) {
    return ausrichtung_lesen([&] {
        return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(daten.constData()),
                                         static_cast<long>(daten.size()));
    });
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
    // A FIFO or a device at the path would block the reader or never end.
    const int fd = platform::regulaer_oeffnen(pfad);
    if (fd < 0) throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), platform::fehlertext(-fd)));
    const struct Zu {
        int fd;
        ~Zu() { ::close(fd); }
    } zu{fd};
    // Decoded from the file itself, never from a copy of it in memory: a file
    // of gigabytes costs what its picture costs.
    unsigned char kopf[64];
    ssize_t n;
    do n = ::pread(fd, kopf, sizeof kopf, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), platform::fehlertext(errno)));
    if (n == 0) unlesbar(pfad, QStringLiteral("empty file"));

    if (n >= 3 && kopf[0] == 0xFF && kopf[1] == 0xD8 && kopf[2] == 0xFF)
        return _aufrichten(jpeg_grau(pfad, fd), ausrichtung_der_datei(fd));
    if (heif_check_filetype(kopf, static_cast<int>(n)) == heif_filetype_yes_supported) return heif_grau(pfad, fd);
    return _aufrichten(qt_grau(pfad, fd), ausrichtung_der_datei(fd));
}

}  // namespace zv::index

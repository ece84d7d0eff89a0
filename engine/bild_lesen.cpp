#include "engine/bild_lesen_intern.h"

#include <QFile>
#include <QImageReader>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "engine/bildgrenze.h"
#include "engine/exif.h"
#include "engine/fehler.h"
#include "engine/graubild_intern.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

[[noreturn]] void unlesbar(const QString& pfad, const QString& grund) {
    throw UngueltigFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), grund));
}

[[noreturn]] void nicht_lesbar(const QString& pfad, int fehler) {
    throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(pfad), platform::fehlertext(fehler)));
}

// A path that opens the file behind the descriptor, for libraries that take only a name.
QByteArray name_des(const _Bilddatei& datei) { return QFile::encodeName(platform::pfad_zum_deskriptor(datei.fd())); }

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

struct JpegLauf {
    jpeg_decompress_struct info;
    JpegFehler fehler;
    const _JpegTeiler* teiler = nullptr;
    const _Speicherfrage* frage = nullptr;
    bool grau = false;
    QImage bild;
    std::vector<std::uint8_t> cmyk_zeile;  // one row of inks before they become RGB or grey
    bool cmyk_invertiert = false;
};

// White is "no ink"; Adobe writes the inks inverted.
void cmyk_rgb(const std::uint8_t* p, bool invertiert, int rgb[3]) {
    const int k = invertiert ? p[3] : 255 - p[3];
    for (int i = 0; i < 3; ++i) rgb[i] = (invertiert ? p[i] : 255 - p[i]) * k / 255;
}

void cmyk_zeile_umsetzen(const JpegLauf& lauf, std::uint8_t* ziel, int breite) {
    const std::uint8_t* p = lauf.cmyk_zeile.data();
    for (int x = 0; x < breite; ++x, p += 4) {
        int rgb[3];
        cmyk_rgb(p, lauf.cmyk_invertiert, rgb);
        if (lauf.grau) {
            ziel[x] = _grau(rgb[0], rgb[1], rgb[2]);
        } else {
            reinterpret_cast<QRgb*>(ziel)[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
}

// What libjpeg and the picture will take at most, with the output size fixed.
qint64 jpeg_bedarf(jpeg_decompress_struct* info, bool einkanalig) {
    qint64 b = qint64{info->output_width} * info->output_height * (einkanalig ? 1 : 4);
    // A progressive file (any of several scans) keeps every coefficient, as
    // blocks of 64, padded to whole sampling units.
    if (jpeg_has_multiple_scans(info))
        for (int i = 0; i < info->num_components; ++i) {
            const jpeg_component_info& k = info->comp_info[i];
            const auto auf = [](qint64 n, qint64 teil) { return (n + teil - 1) / teil * teil; };
            b += auf(k.width_in_blocks, k.h_samp_factor) * auf(k.height_in_blocks, k.v_samp_factor) *
                 static_cast<qint64>(sizeof(JBLOCK));
        }
    // Rows of inks and of samples, and the tables: well below this.
    return b + qint64{info->image_width} * info->num_components * 16 + (qint64{1} << 20);
}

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
    lauf->info.mem->max_memory_to_use = _JPEG_SPEICHER;
    // libjpeg's own source reads a few KiB at a time.
    jpeg_stdio_src(&lauf->info, datei);
    jpeg_read_header(&lauf->info, TRUE);

    lauf->info.scale_num = 1;
    lauf->info.scale_denom = static_cast<unsigned>(
        (*lauf->teiler)(static_cast<int>(lauf->info.image_width), static_cast<int>(lauf->info.image_height)));
    const J_COLOR_SPACE quelle = lauf->info.jpeg_color_space;
    const bool cmyk = quelle == JCS_CMYK || quelle == JCS_YCCK;
    if (cmyk) {
        lauf->info.out_color_space = JCS_CMYK;
        lauf->cmyk_invertiert = lauf->info.saw_Adobe_marker;
    } else if (lauf->grau && (lauf->info.num_components == 3 || quelle == JCS_GRAYSCALE)) {
        lauf->info.out_color_space = JCS_GRAYSCALE;
    } else {
        // Straight into Qt's 32-bit layout, with the pad byte as opaque alpha.
        lauf->info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    }
    const bool einkanalig = lauf->info.out_color_space == JCS_GRAYSCALE || (cmyk && lauf->grau);
    if (lauf->frage && *lauf->frage) {
        jpeg_calc_output_dimensions(&lauf->info);
        const QSize ausgabe(static_cast<int>(lauf->info.output_width), static_cast<int>(lauf->info.output_height));
        if (!(*lauf->frage)(jpeg_bedarf(&lauf->info, einkanalig), ausgabe)) {
            std::strcpy(lauf->fehler.text, "too large to decode");
            jpeg_destroy_decompress(&lauf->info);
            return false;
        }
    }
    jpeg_start_decompress(&lauf->info);

    const int breite = static_cast<int>(lauf->info.output_width);
    const int hoehe = static_cast<int>(lauf->info.output_height);
    bool voll = false;
    try {
        lauf->bild = QImage(breite, hoehe, einkanalig ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (cmyk) lauf->cmyk_zeile.resize(static_cast<std::size_t>(breite) * 4);
        voll = !lauf->bild.isNull();
    } catch (const std::bad_alloc&) {
    }
    if (!voll) {
        std::strcpy(lauf->fehler.text, "out of memory");
        jpeg_destroy_decompress(&lauf->info);
        return false;
    }
    while (lauf->info.output_scanline < lauf->info.output_height) {
        std::uint8_t* ziel = lauf->bild.scanLine(static_cast<int>(lauf->info.output_scanline));
        JSAMPROW z = cmyk ? lauf->cmyk_zeile.data() : ziel;
        jpeg_read_scanlines(&lauf->info, &z, 1);
        if (cmyk) cmyk_zeile_umsetzen(*lauf, ziel, breite);
    }
    jpeg_finish_decompress(&lauf->info);
    jpeg_destroy_decompress(&lauf->info);
    if (lauf->fehler.abgeschnitten) {
        std::strcpy(lauf->fehler.text, "the file ends before the image does");
        return false;
    }
    return true;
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

struct DateiZu {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

_Bilddatei::_Bilddatei(const QString& pfad) : pfad_(pfad), fd_(platform::regulaer_oeffnen(pfad)) {
    if (fd_ < 0) nicht_lesbar(pfad, -fd_);
}

_Bilddatei::~_Bilddatei() { ::close(fd_); }

_Bildart _Bilddatei::art() const {
    unsigned char kopf[64];
    ssize_t n;
    do n = ::pread(fd_, kopf, sizeof kopf, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) nicht_lesbar(pfad_, errno);
    if (n == 0) unlesbar(pfad_, QStringLiteral("empty file"));
    if (n >= 3 && kopf[0] == 0xFF && kopf[1] == 0xD8 && kopf[2] == 0xFF) return _Bildart::jpeg;
    if (heif_check_filetype(kopf, static_cast<int>(n)) == heif_filetype_yes_supported) return _Bildart::heif;
    return _Bildart::andere;
}

QImage _jpeg_lesen(const _Bilddatei& datei, const _JpegTeiler& teiler, bool grau, QSize* gespeichert,
                   const _Speicherfrage& frage) {
    const QString& pfad = datei.pfad();
    // A stream of its own: closing it leaves the caller's descriptor open.
    const int eigener = ::dup(datei.fd());
    if (eigener < 0) nicht_lesbar(pfad, errno);
    std::unique_ptr<std::FILE, DateiZu> strom(::fdopen(eigener, "rb"));
    if (!strom) {
        const int e = errno;
        ::close(eigener);
        nicht_lesbar(pfad, e);
    }
    auto lauf = std::make_unique<JpegLauf>();
    lauf->teiler = &teiler;
    lauf->frage = &frage;
    lauf->grau = grau;
    if (!jpeg_dekodieren(lauf.get(), strom.get())) unlesbar(pfad, QString::fromLocal8Bit(lauf->fehler.text));
    if (gespeichert)
        *gespeichert = QSize(static_cast<int>(lauf->info.image_width), static_cast<int>(lauf->info.image_height));
    QImage bild = std::move(lauf->bild);
    if (grau && bild.format() == QImage::Format_RGB32) {
        // Colour spaces libjpeg cannot reduce to luma itself.
        QImage g(bild.size(), QImage::Format_Grayscale8);
        if (g.isNull()) unlesbar(pfad, QStringLiteral("out of memory"));
        for (int y = 0; y < bild.height(); ++y) {
            const auto* q = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
            std::uint8_t* z = g.scanLine(y);
            for (int x = 0; x < bild.width(); ++x) z[x] = _grau(qRed(q[x]), qGreen(q[x]), qBlue(q[x]));
        }
        return g;
    }
    return bild;
}

QImage _heif_lesen(const _Bilddatei& datei, const _Speicherfrage& frage) {
    const QString& pfad = datei.pfad();
    static std::once_flag einmal;
    // Loads the decoder plugins; kept for the whole process.
    std::call_once(einmal, [] { heif_init(nullptr); });

    const auto pruefen = [&](heif_error e) {
        if (e.code != heif_error_Ok) unlesbar(pfad, QString::fromUtf8(e.message));
    };
    std::unique_ptr<heif_context, HeifKontext> kontext(heif_context_alloc());
    if (!kontext) unlesbar(pfad, QStringLiteral("out of memory"));
    // libheif reads the boxes it needs from the open file.
    pruefen(heif_context_read_from_file(kontext.get(), name_des(datei).constData(), nullptr));
    heif_image_handle* g = nullptr;
    pruefen(heif_context_get_primary_image_handle(kontext.get(), &g));
    std::unique_ptr<heif_image_handle, HeifGriff> griff(g);

    const int bits = heif_image_handle_get_luma_bits_per_pixel(griff.get());
    const bool tief = bits > 8;
    if (frage) {
        const int w = heif_image_handle_get_width(griff.get()), h = heif_image_handle_get_height(griff.get());
        // The decoder's planes, the interleaved picture it makes of them and the copy here.
        const qint64 bytes = w > 0 && h > 0 ? qint64{w} * h * (tief ? 14 : 8) : -1;
        if (!frage(bytes, QSize(w, h))) unlesbar(pfad, QStringLiteral("too large to decode"));
    }
    std::unique_ptr<heif_decoding_options, HeifOptionen> optionen(heif_decoding_options_alloc());
    heif_image* b = nullptr;
    pruefen(heif_decode_image(griff.get(), &b, heif_colorspace_RGB,
                              tief ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB,
                              optionen.get()));
    std::unique_ptr<heif_image, HeifBild> roh(b);

    int schritt = 0;
    const uint8_t* ebene = heif_image_get_plane_readonly(roh.get(), heif_channel_interleaved, &schritt);
    if (!ebene) unlesbar(pfad, QStringLiteral("no picture data"));
    const int breite = heif_image_get_width(roh.get(), heif_channel_interleaved);
    const int hoehe = heif_image_get_height(roh.get(), heif_channel_interleaved);
    if (breite <= 0 || hoehe <= 0) unlesbar(pfad, QStringLiteral("no picture data"));
    QImage bild(breite, hoehe, QImage::Format_RGB888);
    if (bild.isNull()) unlesbar(pfad, QStringLiteral("out of memory"));
    const int hoechster = tief ? (1 << heif_image_get_bits_per_pixel_range(roh.get(), heif_channel_interleaved)) - 1 : 255;
    for (int y = 0; y < hoehe; ++y) {
        const uint8_t* z = ebene + static_cast<std::ptrdiff_t>(y) * schritt;
        std::uint8_t* ziel = bild.scanLine(y);
        if (!tief) {
            std::memcpy(ziel, z, static_cast<std::size_t>(breite) * 3);
            continue;
        }
        for (int i = 0; i < breite * 3; ++i) {
            const int v = z[i * 2] | (z[i * 2 + 1] << 8);
            ziel[i] = static_cast<std::uint8_t>((v * 255 + hoechster / 2) / hoechster);
        }
    }
    return bild;
}

QImage _qt_lesen(const _Bilddatei& datei, int kleinste_seite, QSize& gespeichert, const _Speicherfrage& frage) {
    bildgrenze_anheben();
    QFile datei_qt;
    if (!datei_qt.open(datei.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw DateisystemFehler(QStringLiteral("%1: %2").arg(pfad::nativ(datei.pfad()), datei_qt.errorString()));
    QImageReader leser(&datei_qt);
    leser.setAutoTransform(false);
    gespeichert = leser.size();
    if (kleinste_seite > 0 && gespeichert.isValid() && leser.supportsOption(QImageIOHandler::ScaledSize)) {
        const double faktor = std::min(gespeichert.width(), gespeichert.height()) / double(kleinste_seite);
        if (faktor > 1)
            leser.setScaledSize(QSize(static_cast<int>(std::ceil(gespeichert.width() / faktor)),
                                      static_cast<int>(std::ceil(gespeichert.height() / faktor))));
    }
    if (frage) {
        const QSize ausgabe = leser.scaledSize().isValid() ? leser.scaledSize() : gespeichert;
        qint64 bytes = -1;
        if (ausgabe.isValid()) {
            const QImage::Format f = leser.imageFormat();
            const int bits =
                f == QImage::Format_Invalid ? 64 : std::max(8, int{QImage::toPixelFormat(f).bitsPerPixel()});
            // An animation keeps the frame before beside the one it draws.
            const int bilder = leser.format() == "gif" ? 2 : 1;
            bytes = qint64{ausgabe.width()} * ausgabe.height() * bits / 8 * bilder;
        }
        if (!frage(bytes, ausgabe)) unlesbar(datei.pfad(), QStringLiteral("too large to decode"));
    }
    QImage bild = leser.read();
    if (bild.isNull()) unlesbar(datei.pfad(), leser.errorString());
    if (!gespeichert.isValid()) gespeichert = bild.size();
    return bild;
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

}  // namespace

int _ausrichtung(const _Bilddatei& datei) {
    // Through a plain file reader: exiv2 reads the segments it needs, not the file.
    return ausrichtung_lesen([&] {
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(name_des(datei).toStdString()));
        return Exiv2::ImageFactory::open(io);
    });
}

int _ausrichtung(const QByteArray& daten) {
    return ausrichtung_lesen([&] {
        return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(daten.constData()),
                                         static_cast<long>(daten.size()));
    });
}

#pragma GCC diagnostic pop

}  // namespace zv::index

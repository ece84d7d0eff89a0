// The quick capture-date reader against the metadata library's full reader,
// over real-shaped files of every accepted format and broken copies of them.

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

#include "engine/datum_intern.h"
#include "engine/bild_kopf_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/tiff_auszug_intern.h"
#include "tests/hilfen/medien_dateien.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

using Tags = std::vector<test::ExifTag>;

// Space-separated numbers for tags with many values, e.g. "0 37 74" for n = 3. The remainder keeps
// them below 3000, so they fit an unsigned short: for i = 82 it is 3034 % 3000 = 34.
std::string zahlen(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(i * 37 % 3000);
    return s;
}

// What a camera writes: IFD0, Exif and GPS directories, a maker note.
Tags kamera(const char* make, const char* ori) {
    // DateTimeDigitized is one second later than DateTimeOriginal and DateTime lies in another
    // year, so the result tells which tag was read. The pinned values further down rest on this.
    Tags t{{"Exif.Image.Make", make},
           {"Exif.Image.Model", "Modell 80"},
           {"Exif.Image.Orientation", ori, Exiv2::unsignedShort},
           {"Exif.Image.XResolution", "72/1", Exiv2::unsignedRational},
           {"Exif.Image.DateTime", "2019:01:02 03:04:05"},
           {"Exif.Image.Software", "Firmware 1.0"},
           {"Exif.Photo.ExposureTime", "1/200", Exiv2::unsignedRational},
           {"Exif.Photo.ExifVersion", "48 50 51 48", Exiv2::undefined},
           {"Exif.Photo.DateTimeOriginal", "2020:08:12 14:30:22"},
           {"Exif.Photo.DateTimeDigitized", "2020:08:12 14:30:23"},
           {"Exif.Photo.UserComment", "charset=Ascii " + std::string(100, ' '), Exiv2::comment},
           {"Exif.Photo.PixelXDimension", "4000", Exiv2::unsignedLong},
           {"Exif.Iop.InteroperabilityIndex", "R98"},
           {"Exif.GPSInfo.GPSVersionID", "2 3 0 0", Exiv2::unsignedByte},
           {"Exif.GPSInfo.GPSLatitude", "48/1 8/1 2345/100", Exiv2::unsignedRational}};
    // Any other make gets the Nikon note; the tags have to match the make, as the metadata library
    // picks the maker note's layout by it.
    if (std::string(make) == "Canon") {
        t.push_back({"Exif.Canon.CameraSettings", zahlen(49), Exiv2::unsignedShort});
        t.push_back({"Exif.Canon.ShotInfo", zahlen(34), Exiv2::unsignedShort});
        t.push_back({"Exif.Canon.ColorData", zahlen(600), Exiv2::unsignedShort});
        t.push_back({"Exif.Canon.ImageType", "Modell 80"});
    } else {
        t.push_back({"Exif.Nikon3.Version", "48 50 49 48", Exiv2::undefined});
        t.push_back({"Exif.Nikon3.Quality", "FINE   "});
        t.push_back({"Exif.Nikon3.ShutterCount", "1234", Exiv2::unsignedLong});
    }
    return t;
}

// What a reader gave, in a form that can be compared. An exception leaves the other fields empty,
// so two failing readers are equal whatever they threw.
struct Ergebnis {
    bool fehler = false;
    QString dt;
    std::optional<qint64> breite, hoehe;
    bool operator==(const Ergebnis&) const = default;
};

template <class F>
Ergebnis lauf(F f) {
    // Runs a reader and turns an exception of any type into a value: that both readers fail on a
    // broken file is agreement, not a test failure. A missing date becomes "-".
    try {
        const index::ExifWerte w = f();
        return {false, w.dt ? index::datum_text(*w.dt) : QStringLiteral("-"), w.breite, w.hoehe};
    } catch (...) {
        return {true, {}, {}, {}};
    }
}

// googletest finds this by the type's namespace and prints with it when a comparison fails, such
// as 2020-08-12T14:30:22 48x64; a missing side shows as -1.
void PrintTo(const Ergebnis& e, std::ostream* os) {
    *os << (e.fehler ? "error" : e.dt.toStdString()) << " " << e.breite.value_or(-1) << "x" << e.hoehe.value_or(-1);
}

// The EXIF block of a JPEG (TIFF header on), as the quick look finds it;
// empty for other files.
QByteArray exif_block(const QString& pfad) {
    auto bytes = index::_Bytes::datei(pfad);
    const auto kopf = bytes ? index::_jpeg_kopf(*bytes) : std::nullopt;
    return kopf && kopf->exif ? *kopf->exif : QByteArray();
}

// "II" marks low byte first. Anything else is read as high byte first, so a block must have a
// proper header for the helpers below.
bool klein(const QByteArray& tiff) { return tiff.startsWith("II"); }

// Reads four bytes in the block's own order: 1A 00 00 00 gives 26 after "II" and 0x1A000000
// otherwise. The cast to quint8 keeps bytes from 0x80 on from being sign-extended. p + 3 must lie
// in the block.
quint32 lesen32(const QByteArray& tiff, qsizetype p) {
    quint32 w = 0;
    for (int i = 0; i < 4; ++i) w |= quint32(static_cast<quint8>(tiff[p + i])) << (klein(tiff) ? 8 * i : 8 * (3 - i));
    return w;
}

// Overwrites in place, so the block keeps its length and the other offsets in it stay right. The
// order is read from the first bytes of the block, which a change must therefore leave alone.
void setzen32(QByteArray& tiff, qsizetype p, quint32 w) {
    const bool k = klein(tiff);
    for (int i = 0; i < 4; ++i) tiff[p + i] = static_cast<char>(w >> (k ? 8 * i : 8 * (3 - i)));
}

void setzen16(QByteArray& tiff, qsizetype p, quint16 w) {
    tiff[p] = static_cast<char>(klein(tiff) ? w & 0xFF : w >> 8);
    tiff[p + 1] = static_cast<char>(klein(tiff) ? w >> 8 : w & 0xFF);
}

// Offset of the first entry with `tag` in the directory at `ifd` of a TIFF block.
qsizetype eintrag(const QByteArray& tiff, qsizetype ifd, quint16 tag) {
    auto u16 = [&](qsizetype p) {
        const auto a = static_cast<quint8>(tiff[p]), b = static_cast<quint8>(tiff[p + 1]);
        return klein(tiff) ? quint16(a | b << 8) : quint16(a << 8 | b);
    };
    // A directory is a two-byte count followed by entries of 12 bytes: tag at +0, type at +2,
    // number of values at +4, value or its offset at +8. With the directory at 8, the third entry
    // starts at 8 + 2 + 24 = 34. The callers add these positions to the result.
    for (int i = 0, n = u16(ifd); i < n; ++i)
        if (u16(ifd + 2 + 12 * i) == tag) return ifd + 2 + 12 * i;
    return -1;
}

// Bytes 4 to 7 of the TIFF header hold the offset of the first directory, counted from the start
// of the block.
qsizetype ifd0(const QByteArray& tiff) { return static_cast<qsizetype>(lesen32(tiff, 4)); }
qsizetype exif_ifd(const QByteArray& tiff) { return static_cast<qsizetype>(lesen32(tiff, eintrag(tiff, ifd0(tiff), 0x8769) + 8)); }

quint32 crc32(const QByteArray& b) {
    quint32 c = 0xFFFFFFFFu;
    for (const char z : b) {
        c ^= static_cast<quint8>(z);
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // goes in without a branch. This is the checksum PNG asks for, worked bit by bit with the
        // low bit first.
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray png_chunk(const char* typ, const QByteArray& inhalt) {
    QByteArray c;
    // The length goes high byte first and counts the contents alone. The checksum covers type and
    // contents but not the length, hence rumpf.
    for (int i = 3; i >= 0; --i) c += static_cast<char>((inhalt.size() >> (8 * i)) & 0xFF);
    const QByteArray rumpf = QByteArray(typ, 4) + inhalt;
    const quint32 pruef = crc32(rumpf);
    c += rumpf;
    for (int i = 3; i >= 0; --i) c += static_cast<char>((pruef >> (8 * i)) & 0xFF);
    return c;
}

// What the quick look makes of a file, whatever its format.
std::optional<index::BildKopf> schnell_kopf(const QString& pfad) {
    auto bytes = index::_Bytes::datei(pfad);
    if (!bytes) return std::nullopt;
    // The first reader that accepts the bytes wins. HEIF and BMP come after the loop because they
    // take the file name as well and so do not fit the list's common function type.
    for (auto f : {index::_jpeg_kopf, index::_webp_kopf, index::_png_kopf, index::_gif_kopf, index::_tiff_kopf})
        if (auto k = f(*bytes)) return k;
    if (auto k = index::_heif_boxen_kopf(*bytes, QFile::encodeName(pfad))) return k;
    return index::_bmp_kopf(*bytes, QFile::encodeName(pfad));
}

// An EXIF item's data: `vorsatz` (phones write the offset of the TIFF header
// behind these four bytes, then "Exif\0\0"), then the TIFF block.
QByteArray heif_exif(const Tags& tags, Exiv2::ByteOrder ordnung, const QByteArray& vorsatz = QByteArray("\0\0\0\6Exif\0\0", 10)) {
    Exiv2::ExifData exif;
    for (const test::ExifTag& t : tags) {
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(t.typ);
        v->read(t.wert);
        exif.add(Exiv2::ExifKey(t.schluessel), v.get());
    }
    Exiv2::Blob tiff;
    // Gives a bare TIFF block without "Exif\0\0", so the caller's prefix alone decides what
    // precedes it.
    Exiv2::ExifParser::encode(tiff, ordnung, exif);
    return vorsatz + QByteArray(reinterpret_cast<const char*>(tiff.data()), static_cast<qsizetype>(tiff.size()));
}

struct HeicArt {
    std::vector<QByteArray> exif;  // one item each
    heif_orientation drehung = heif_orientation_normal;
    bool vorschau = false, xmp = false;
};

// A HEIC as libheif writes it: ftyp, meta, mdat; 96x64 pixels.
void heic(const QString& pfad, const HeicArt& art) {
    heif_context* ctx = heif_context_alloc();
    heif_encoder* enc = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc).code, heif_error_Ok);
    heif_image* bild = nullptr;
    heif_image_create(96, 64, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &bild);
    heif_image_add_plane(bild, heif_channel_interleaved, 96, 64, 8);
    heif_encoding_options* opt = heif_encoding_options_alloc();
    // Turns the picture by a property of the container, apart from any orientation tag in the EXIF
    // block. h_irot.heic has both.
    opt->image_orientation = art.drehung;
    heif_image_handle* griff = nullptr;
    ASSERT_EQ(heif_context_encode_image(ctx, bild, enc, opt, &griff).code, heif_error_Ok);
    if (art.vorschau) {
        heif_image_handle* klein = nullptr;
        ASSERT_EQ(heif_context_encode_thumbnail(ctx, bild, griff, enc, opt, 32, &klein).code, heif_error_Ok);
        heif_image_handle_release(klein);
    }
    // Added as generic metadata, as libheif's own EXIF call would put the four offset bytes in
    // front by itself; here the prefix must stay as the test gave it, wrong ones included.
    for (const QByteArray& e : art.exif)
        heif_context_add_generic_metadata(ctx, griff, e.constData(), static_cast<int>(e.size()), "Exif", nullptr);
    if (art.xmp) {
        const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
        heif_context_add_XMP_metadata(ctx, griff, xmp.constData(), static_cast<int>(xmp.size()));
    }
    ASSERT_EQ(heif_context_write_to_file(ctx, QFile::encodeName(pfad).constData()).code, heif_error_Ok);
    heif_encoding_options_free(opt);
    heif_image_handle_release(griff);
    heif_image_release(bild);
    heif_encoder_release(enc);
    heif_context_free(ctx);
}

quint32 be32(const QByteArray& d, qsizetype p) {
    quint32 w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | static_cast<quint8>(d[p + i]);
    return w;
}

void be32_setzen(QByteArray& d, qsizetype p, quint32 w) {
    for (int i = 0; i < 4; ++i) d[p + i] = static_cast<char>(w >> (8 * (3 - i)));
}

// Offset of the box reached through the types in `weg`, from the top level down.
qsizetype box(const QByteArray& d, std::initializer_list<const char*> weg) {
    // ab and ende bound the boxes searched at the current level; once a type is found they narrow
    // to its contents. For {"meta", "iloc"} the whole file is searched first, then the inside of
    // meta.
    qsizetype ab = 0, ende = d.size(), gefunden = -1;
    for (const char* t : weg) {
        gefunden = -1;
        // Stops at a size below 8: 0 and 1 have special meanings in this format, and other small
        // values would not carry the loop past a box header.
        for (qsizetype p = ab; p + 8 <= ende && be32(d, p) >= 8; p += be32(d, p))
            if (d.mid(p + 4, 4) == t) {
                gefunden = p;
                break;
            }
        if (gefunden < 0) return -1;
        const QByteArray typ = d.mid(gefunden + 4, 4);
        // Contents start after the 8 bytes of size and type, plus 4 of version and flags in meta
        // and iref, or 6 in iinf, which has a two-byte count as well. Other types are taken to
        // hold boxes directly, so iprp and ipco work.
        ab = gefunden + 8 + (typ == "meta" || typ == "iref" ? 4 : typ == "iinf" ? 6 : 0);
        ende = gefunden + be32(d, gefunden);
    }
    return gefunden;
}

// The file without the box at `ab` of its meta box, as libheif lays it out (4-byte
// offsets, lengths and bases): the boxes `um` it shrink, iloc's offsets follow the data.
// (A file offset lies in the base when there is one, else in the extent.)
QByteArray ohne_box(QByteArray d, qsizetype ab, std::initializer_list<qsizetype> um) {
    const quint32 n = be32(d, ab);
    const qsizetype iloc = box(d, {"meta", "iloc"});
    // One nibble per field: offset size 4, length size 4, base size 4, index size 0. The steps of
    // 4, 6 and 8 bytes below hold for this layout alone.
    EXPECT_EQ(d.mid(iloc + 12, 2), QByteArray("\x44\x40", 2));
    const bool v1 = d[iloc + 8] != 0;
    const auto be16 = [&](qsizetype p) { return (static_cast<quint8>(d[p]) << 8) | static_cast<quint8>(d[p + 1]); };
    // Items begin after 8 bytes of box header, 4 of version and flags, 2 of field sizes and 2 of
    // item count.
    qsizetype p = iloc + 16;
    for (int i = 0, anzahl = be16(iloc + 14); i < anzahl; ++i) {
        // The low four bits name the way an offset is counted; 0 means from the start of the file,
        // and those offsets are the ones that shift when bytes are taken out. Version 0 has no
        // such field.
        const int methode = v1 ? be16(p + 2) & 15 : 0;
        p += v1 ? 6 : 4;
        const quint32 basis = be32(d, p);
        // Data behind the removed box moves forward by its size: with n = 14, a base of 500
        // becomes 486. When the base was corrected, the extents relative to it must stay, which is
        // what the test basis <= ab below sees to.
        if (methode == 0 && basis > ab) be32_setzen(d, p, basis - n);
        const int teile = be16(p + 4);
        p += 6;
        for (int t = 0; t < teile; ++t, p += 8)
            if (methode == 0 && basis <= ab && be32(d, p) > ab) be32_setzen(d, p, be32(d, p) - n);
    }
    // The enclosing boxes shrink by the same amount. The bytes go last, since the positions in um,
    // iloc and ab all count from the file before the removal.
    for (const qsizetype u : um) be32_setzen(d, u, be32(d, u) - n);
    return d.remove(ab, n);
}

// Shared by both tests: they collect files in dateien, good and odd ones, and hand them to
// vergleichen, which demands the same outcome from the quick and the full reader.
// kaputt_vergleichen then does so with damaged copies of the same files.
class DatumVergleich : public test::Umgebung {
protected:
    QString pfad(const QString& name) const { return tmp.path() + u'/' + name; }

    // Writes other formats too, as given by format. Without tags no EXIF is written at all, which
    // makes ohne_exif.jpg a file without a block.
    QString jpeg(const QString& name, const Tags& tags, Exiv2::ByteOrder ordnung = Exiv2::littleEndian,
                 const char* format = "JPG") {
        const QString p = pfad(name);
        test::bild_schreiben(p, 64, 48, format);
        if (!tags.empty()) test::exif_schreiben(p, tags, ordnung);
        return p;
    }

    // Replaces bytes of the file's EXIF block, found by the block's own text.
    QString geflickt(const QString& name, const QString& von, const std::function<void(QByteArray&)>& flicken) {
        QByteArray inhalt = test::datei_lesen(von);
        const QByteArray alt = exif_block(von);
        QByteArray neu = alt.isEmpty() ? inhalt : alt;
        flicken(neu);
        // The block is put back at its old place, and the segment length before it is not
        // rewritten, so a change may overwrite bytes but not add or drop any.
        EXPECT_EQ(neu.size(), alt.isEmpty() ? inhalt.size() : alt.size());
        if (alt.isEmpty()) inhalt = neu;  // a TIFF file is its own block
        else inhalt.replace(inhalt.indexOf(alt), alt.size(), neu);
        const QString p = pfad(name);
        test::datei_schreiben(p, inhalt);
        return p;
    }

    // Broken copies: cut, flipped, overwritten and shortened in their first bytes.
    void kaputt_vergleichen(const std::vector<QString>& dateien, unsigned saat) {
        // The generator's sequence is fixed by the C++ standard, so the same seed and files give
        // the same damage again and a failure can be repeated. No file may be empty, as its length
        // is the divisor below.
        std::mt19937_64 zufall(saat);
        int n = 0;
        for (const QString& p : dateien) {
            const QByteArray echt = test::datei_lesen(p);
            // Damage goes into the first 4096 bytes, where a file's headers mostly lie; hits deep
            // in the picture data would test little.
            const qsizetype kopf = std::min<qsizetype>(echt.size(), 4096);
            for (int r = 0; r < 25; ++r) {
                QByteArray b = echt;
                const qsizetype stelle = static_cast<qsizetype>(zufall() % static_cast<quint64>(kopf));
                // 25 rounds give the cut 7 times and the other kinds 6 times each. Taking out
                // bytes (0 to 31) also shifts the rest, so that offsets to places behind the gap
                // lead to wrong bytes.
                switch (r % 4) {
                    case 0: b.truncate(stelle); break;
                    case 1: for (int k = 0; k < 4 && stelle + k < b.size(); ++k) b[stelle + k] = static_cast<char>(zufall()); break;
                    case 2: b[stelle] = static_cast<char>(b[stelle] ^ (1 << (zufall() % 8))); break;
                    default: b.remove(stelle, static_cast<qsizetype>(zufall() % 32)); break;
                }
                const QString kaputt = pfad(QStringLiteral("kaputt_%1%2").arg(++n).arg(p.mid(p.lastIndexOf(u'.'))));
                test::datei_schreiben(kaputt, b);
                vergleichen(kaputt);
                QFile::remove(kaputt);
            }
        }
    }

    void vergleichen(const QString& p) {
        // The full reader sets the expected value; nothing here says that it is right, which is
        // why a few results are pinned in the tests.
        const Ergebnis voll = lauf([&] { return index::_exif_datum_voll(p); });
        EXPECT_EQ(lauf([&] { return index::_exif_datum(p); }), voll) << p.toStdString();
        // The readers that work on bytes in memory are compared with each other, not with the file
        // variants, which are given the file's name as well.
        const QByteArray inhalt = test::datei_lesen(p);
        EXPECT_EQ(lauf([&] { return index::_exif_datum_aus(inhalt); }),
                  lauf([&] { return index::_exif_datum_voll_aus(inhalt); }))
            << p.toStdString();
    }
};

TEST_F(DatumVergleich, EchteFormenJedesFormats) {
    // Set in both tests, as it is shared state and either test may run alone or first.
    index::_JAHR_MAX = QDate::currentDate().year() + 1;
    const QString le = jpeg("kamera_le.jpg", kamera("Canon", "6"));
    const QString be = jpeg("kamera_be.jpg", kamera("NIKON CORPORATION", "8"), Exiv2::bigEndian);
    // The quick path must serve what cameras write, or it is slow without anyone noticing.
    for (const QString& p : {le, be}) EXPECT_TRUE(index::_tiff_auszug(exif_block(p))) << p.toStdString();

    std::vector<QString> dateien{le, be};
    const struct {
        const char* name;
        Tags tags;
        Exiv2::ByteOrder ordnung;
    } jpegs[] = {
        {"ohne_exif_verzeichnis.jpg", {{"Exif.Image.DateTime", "2011:01:01 10:00:00"}, {"Exif.Image.Orientation", "6", Exiv2::unsignedShort}}, Exiv2::bigEndian},
        {"ifd0_aufnahme.jpg", {{"Exif.Image.DateTimeOriginal", "2012:01:01 10:00:00"}, {"Exif.Image.Make", "x"}}, Exiv2::littleEndian},
        {"undefiniert.jpg", {{"Exif.Photo.DateTimeOriginal", "50 48 50 48", Exiv2::undefined}, {"Exif.Image.DateTime", "2011:01:01 00:00:00"}}, Exiv2::littleEndian},
        {"leer.jpg", {{"Exif.Photo.DateTimeOriginal", ""}, {"Exif.Photo.DateTimeDigitized", "2013:03:03 03:03:03"}}, Exiv2::bigEndian},
        {"nullen.jpg", {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}, {"Exif.Image.DateTime", "2011:01:01 00:00:00"}}, Exiv2::littleEndian},
        {"kurz.jpg", {{"Exif.Photo.DateTimeOriginal", "2020"}, {"Exif.Image.DateTime", "2011:01:01 00:00:00"}}, Exiv2::littleEndian},
        {"ausrichtung_text.jpg", {{"Exif.Image.Orientation", "6"}, {"Exif.Photo.DateTimeOriginal", "2020:01:01 00:00:00"}}, Exiv2::littleEndian},
        {"ausrichtung_long.jpg", {{"Exif.Image.Orientation", "6", Exiv2::unsignedLong}}, Exiv2::bigEndian},
        {"ausrichtung_zwei.jpg", {{"Exif.Image.Orientation", "5 1", Exiv2::unsignedShort}}, Exiv2::littleEndian},
        {"ohne_exif.jpg", {}, Exiv2::littleEndian},
    };
    // The same as TIFF files, in both byte orders.
    for (const auto& j : jpegs) {
        // Cuts off ".jpg". The ten entries give 30 files: for each a JPEG, a TIFF in the same byte
        // order and one in the opposite order.
        const QString name = QString::fromUtf8(j.name).chopped(4);
        dateien.push_back(jpeg(name + ".jpg", j.tags, j.ordnung));
        dateien.push_back(jpeg(name + ".tif", j.tags, j.ordnung, "TIFF"));
        dateien.push_back(jpeg(name + "_andersrum.tif", j.tags,
                               j.ordnung == Exiv2::littleEndian ? Exiv2::bigEndian : Exiv2::littleEndian, "TIFF"));
    }
    // These two and le are the originals that the changes below are applied to. They come from
    // kamera, so they hold the tags looked up there.
    const QString tle = jpeg("kamera_le.tif", kamera("Canon", "6"), Exiv2::littleEndian, "TIFF");
    const QString tbe = jpeg("kamera_be.tif", kamera("NIKON CORPORATION", "8"), Exiv2::bigEndian, "TIFF");
    dateien.insert(dateien.end(), {tle, tbe});

    // Broken blocks, in a JPEG's EXIF segment and in TIFF files of both byte
    // orders: entries and pointers that lead outside the block or loop back,
    // sub-images, an empty colour profile, a camera raw's signature.
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> flicken{
        {"dto_ausserhalb", [](QByteArray& b) { setzen32(b, eintrag(b, exif_ifd(b), 0x9003) + 8, 0xFFFFFF00u); }},
        {"dto_null", [](QByteArray& b) { setzen32(b, eintrag(b, exif_ifd(b), 0x9003) + 8, 0); }},
        {"dto_riesig", [](QByteArray& b) { setzen32(b, eintrag(b, exif_ifd(b), 0x9003) + 4, 0x20000000u); }},
        {"dto_gross", [](QByteArray& b) { setzen32(b, eintrag(b, exif_ifd(b), 0x9003) + 4, 0x200000u); }},
        {"typ_unbekannt", [](QByteArray& b) { setzen16(b, eintrag(b, exif_ifd(b), 0x9003) + 2, 99); }},
        {"exif_zeiger_ausserhalb", [](QByteArray& b) { setzen32(b, eintrag(b, ifd0(b), 0x8769) + 8, 0x7FFFFFF0u); }},
        {"exif_zeiger_auf_ifd0", [](QByteArray& b) { setzen32(b, eintrag(b, ifd0(b), 0x8769) + 8, static_cast<quint32>(ifd0(b))); }},
        {"exif_zeiger_zwei", [](QByteArray& b) { setzen32(b, eintrag(b, ifd0(b), 0x8769) + 4, 2); }},
        {"gps_vor_exif", [](QByteArray& b) {
             // Swaps the two 12-byte entries whole, so both pointers still lead to their
             // directories and merely the ascending order of tags is broken: 0x8825 now stands
             // before 0x8769.
             const qsizetype g = eintrag(b, ifd0(b), 0x8825), e = eintrag(b, ifd0(b), 0x8769);
             const QByteArray gps = b.mid(g, 12);
             b.replace(g, 12, b.mid(e, 12));
             b.replace(e, 12, gps);
         }},
        {"ifd0_zu_lang", [](QByteArray& b) { setzen16(b, ifd0(b), 300); }},
        {"ifd0_ausserhalb", [](QByteArray& b) { setzen32(b, 4, static_cast<quint32>(b.size() - 10)); }},
        {"kopf_falsch", [](QByteArray& b) { setzen16(b, 2, 43); }},
        {"unterbilder", [](QByteArray& b) { setzen16(b, eintrag(b, ifd0(b), 0x0131), 0x014a); }},
        {"profil_leer", [](QByteArray& b) {
             // The position is looked up once, before the tag changes: afterwards a search for
             // 0x0131 would find nothing. The Software entry that kamera wrote lends its place to
             // the new tag.
             const qsizetype e = eintrag(b, ifd0(b), 0x0131);
             setzen16(b, e, 0x8773);
             setzen32(b, e + 4, 0);
         }},
        {"profil", [](QByteArray& b) { setzen16(b, eintrag(b, ifd0(b), 0x0131), 0x8773); }},
        {"breite_text", [](QByteArray& b) { setzen16(b, eintrag(b, ifd0(b), 0x0131), 0x0100); }},
        {"cr2", [](QByteArray& b) { b.replace(8, 4, QByteArray("CR\x02\0", 4)); }},
    };
    for (const auto& [name, f] : flicken) {
        const QString n = QString::fromUtf8(name);
        if (n != "cr2") dateien.push_back(geflickt(n + ".jpg", le, f));
        dateien.push_back(geflickt(n + ".tif", tle, f));
        dateien.push_back(geflickt(n + "_be.tif", tbe, f));
    }

    // JPEG segments: XMP, comments, ICC, Photoshop blocks, a frame header without a height.
    {
        QByteArray j = test::datei_lesen(le);
        const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
        // Marker, length, contents. The length counts its own two bytes but not the marker: five
        // bytes of text are written with 00 07.
        const auto segment = [](unsigned char marke, const QByteArray& inhalt) {
            QByteArray s("\xFF");
            s += static_cast<char>(marke);
            s += static_cast<char>((inhalt.size() + 2) >> 8);
            s += static_cast<char>((inhalt.size() + 2) & 0xFF);
            return s + inhalt;
        };
        // The 14 bytes of header are the name with its closing zero, then part 1 of 1. The profile
        // states its own size, 0x40 = 64, which fits: 4 bytes of size and 60 of filling.
        // icc_gepolstert adds 10 bytes that it does not count.
        QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray::fromHex("00000040") + QByteArray(60, 'i');
        const auto photoshop = [&](const QByteArray& rest) { return segment(0xED, QByteArray("Photoshop 3.0", 14) + rest); };
        // IPTC records as editors write them: the record version and a creation date.
        const QByteArray iptc = QByteArray::fromHex("1c0200000200041c023700083230323030383132");
        const QByteArray fuenf_vorne = segment(0xE1, xmp) + segment(0xFE, "") + segment(0xFE, QByteArray(2, '\0')) +
                                       segment(0xFE, "Hallo") + segment(0xE2, icc);
        const struct {
            const char* name;
            QByteArray vorne;  // segments right after the start marker
        } segmente[] = {
            {"xmp_kommentar.jpg", segment(0xE1, xmp) + segment(0xFE, QByteArray(3, '\0')) + segment(0xFE, QByteArray(5, '\0')) + segment(0xFE, "Hallo")},
            {"icc.jpg", segment(0xE2, icc)},
            {"icc_gepolstert.jpg", segment(0xE2, icc + QByteArray(10, '\0'))},
            {"photoshop.jpg", photoshop("8BIM\x04\x04\0\0\0\0\0\0")},
            {"photoshop_iptc.jpg", photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\x14", 12) + iptc +
                                             QByteArray("8BIM\x04\x0c\0\0\0\0\0\x02\xFF\xD8", 14))},
            {"photoshop_zweimal.jpg", photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\0", 12)) + photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\x14", 12) + iptc)},
            {"photoshop_leer.jpg", photoshop(QByteArray())},
            // As the sixth thing looked for, a whole set of resources ends the
            // walk before the EXIF segment: also when it only becomes whole in a
            // second segment; one that never does is not counted.
            {"photoshop_sechstes.jpg", fuenf_vorne + photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\x14", 12) + iptc)},
            {"photoshop_geteilt.jpg", fuenf_vorne + photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\x14", 12) + iptc.left(7)) +
                                          photoshop(iptc.mid(7))},
            {"photoshop_ungueltig.jpg", fuenf_vorne + photoshop(QByteArray("8BIM\x04\x04\0\0\0\0\0\x20" "abc", 15))},
            {"frame_ohne_hoehe.jpg", segment(0xC8, QByteArray::fromHex("08000000400301")) + QByteArray("\xFF\xFF\xFF", 3)},
            {"fuellbytes.jpg", QByteArray("\xFF\xFF\xFF", 3) + "abc"},
            {"marken_ohne_laenge.jpg", QByteArray("\xFF\x00\x00\x40\xFF\xD0\x00\x10", 8)},
            // Five of the six things looked for before the EXIF segment: only a first
            // non-empty comment and a frame header with a height count.
            {"vieles_vorne.jpg", segment(0xE1, xmp) + segment(0xFE, "") + segment(0xFE, QByteArray(2, '\0')) +
                                     segment(0xFE, "Hallo") + segment(0xFE, "Welt") + segment(0xE2, icc) +
                                     segment(0xC8, QByteArray::fromHex("08000000400301"))},
        };
        for (const auto& s : segmente) {
            const QString p = pfad(QString::fromUtf8(s.name));
            // The first two bytes are the start marker, so the additions come before all other
            // segments, the EXIF one included, and have to be passed on the way to it.
            test::datei_schreiben(p, j.left(2) + s.vorne + j.mid(2));
            dateien.push_back(p);
        }
    }

    // The other formats.
    const struct {
        const char* name;
        const char* format;
        Exiv2::ByteOrder ordnung;
    } andere[] = {{"p.png", "PNG", Exiv2::littleEndian}, {"w.webp", "WEBP", Exiv2::littleEndian}};
    for (const auto& a : andere) {
        const QString p = pfad(QString::fromUtf8(a.name));
        test::bild_schreiben(p, 80, 60, a.format);
        test::exif_schreiben(p, kamera("Canon", "6"), a.ordnung);
        dateien.push_back(p);
    }
    // WebP as encoders write it (lossy, lossless, animated) and with chunks set by hand.
    for (const auto& [name, argumente] : std::vector<std::pair<QString, QStringList>>{
             {"vp8.webp", {"-c:v", "libwebp"}},
             {"vp8l.webp", {"-c:v", "libwebp", "-lossless", "1"}},
             {"anmf.webp", {"-c:v", "libwebp_anim", "-loop", "0"}}}) {
        const QString p = pfad(name);
        // Needs ffmpeg on the path, with both WebP encoders. A missing program gives a negative
        // result and a failed run a non-zero one; the test stops then, as later cases read
        // vp8.webp.
        ASSERT_EQ(QProcess::execute("ffmpeg", QStringList{"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=80x60:rate=5",
                                                          "-frames:v", "2"} + argumente + QStringList{"-y", p}),
                  0);
        dateien.push_back(p);
        // The encoder's file stays as it is and a copy gets the tags, so each kind of WebP is
        // compared with and without EXIF.
        const QString mit = pfad("exif_" + name);
        QFile::copy(p, mit);
        test::exif_schreiben(mit, kamera("Canon", "6"), Exiv2::bigEndian);
        dateien.push_back(mit);
    }
    {
        const QByteArray webp = test::datei_lesen(pfad("vp8.webp"));
        const QByteArray tiff = exif_block(le);
        // The size goes low byte first and leaves out the padding byte that follows contents of
        // odd length: "abc" is written with size 3 and takes 4 bytes.
        const auto chunk = [](const char* kennung, const QByteArray& inhalt) {
            QByteArray c(kennung, 4);
            for (int i = 0; i < 4; ++i) c += static_cast<char>((inhalt.size() >> (8 * i)) & 0xFF);
            return c + inhalt + (inhalt.size() % 2 ? QByteArray(1, '\0') : QByteArray());
        };
        // The outer size counts the word WEBP too, hence the 4, but not the 8 bytes before it.
        const auto riff = [](const QByteArray& chunks) {
            QByteArray r("RIFF");
            for (int i = 0; i < 4; ++i) r += static_cast<char>(((chunks.size() + 4) >> (8 * i)) & 0xFF);
            return r + "WEBP" + chunks;
        };
        const QByteArray bild = webp.mid(12);  // the encoder's chunks
        QByteArray icc = QByteArray::fromHex("00000010") + QByteArray(12, 'i');
        // riff_zu_lang is cut by 7 bytes after the sizes were written, so they promise more than
        // the file holds.
        const struct {
            const char* name;
            QByteArray inhalt;
        } faelle[] = {
            {"exif_kopf.webp", riff(bild + chunk("EXIF", QByteArray("Exif\0\0", 6) + tiff))},
            {"exif_zweimal.webp", riff(chunk("EXIF", tiff) + bild + chunk("EXIF", exif_block(be)))},
            {"exif_ohne_tiff.webp", riff(bild + chunk("EXIF", QByteArray(40, 'x')))},
            {"icc.webp", riff(chunk("ICCP", icc) + bild + chunk("EXIF", tiff))},
            {"icc_falsch.webp", riff(chunk("ICCP", icc + "zu") + bild)},
            {"ungerade.webp", riff(chunk("XYZW", "abc") + bild + chunk("EXIF", tiff + "x"))},
            {"riff_zu_lang.webp", riff(bild).left(webp.size() - 7)},
            // Chunk names in other letter cases; the first one found by fuzzing.
            {"anmf_klein.webp", QByteArray::fromHex("524946463300000057454250414e6d461300000057a00000000000000000000000000000000"
                                                    "000006d89fa000000000000000300030000000000692c30001000")},
            {"exif_klein.webp", riff(bild + chunk("exif", tiff))},
            {"vp8x_klein.webp", riff(chunk("vp8x", QByteArray::fromHex("000000004f00003b0000")) + bild)},
        };
        for (const auto& f : faelle) {
            const QString p = pfad(QString::fromUtf8(f.name));
            test::datei_schreiben(p, f.inhalt);
            dateien.push_back(p);
        }
    }
    // PNG with an eXIf chunk, with text chunks, without; and odd chunk layouts.
    {
        const QString q = pfad("q.png");
        test::bild_schreiben(q, 80, 60, "PNG", false);
        const QByteArray png = test::datei_lesen(q);
        // 8 bytes of signature and 25 of IHDR: length 4, type 4, contents 13, checksum 4. Most of
        // the cases put their new chunk right behind it.
        const QByteArray kopf = png.left(33), rest = png.mid(33);  // signature and IHDR
        const qsizetype iend = png.lastIndexOf("IEND") - 4;
        const QByteArray bis_iend = png.mid(33, iend - 33), schluss = png.mid(iend);
        const QByteArray exif_le = png_chunk("eXIf", exif_block(le)), exif_be = png_chunk("eXIf", exif_block(be));
        const QByteArray text = png_chunk("tEXt", QByteArray("Software\0Zentavio", 17));
        QByteArray ihdr_gross = kopf;
        // Bytes 16 to 19 are the width. 0x80000010 does not fit a signed 32-bit number, and the
        // checksum is left as it was.
        ihdr_gross.replace(16, 4, QByteArray("\x80\0\0\x10", 4));
        const struct {
            const char* name;
            QByteArray inhalt;
        } faelle[] = {
            {"png_ohne.png", png},
            {"png_exif_le.png", kopf + exif_le + rest},
            {"png_exif_be.png", kopf + exif_be + rest},
            {"png_text.png", kopf + text + bis_iend + exif_le + png_chunk("tEXt", QByteArray("Comment\0Hallo", 13)) + schluss},
            {"png_exif_zweimal.png", kopf + exif_le + rest.left(iend - 33) + exif_be + schluss},
            {"png_exif_kopf.png", kopf + png_chunk("eXIf", QByteArray("Exif\0\0", 6) + exif_block(le)) + rest},
            {"png_exif_muell.png", kopf + png_chunk("eXIf", QByteArray(40, 'x')) + rest},
            {"png_roh_profil.png", kopf + png_chunk("tEXt", QByteArray("Raw profile type exif\0\nexif\n  4\n45786966\n", 41)) + rest},
            {"png_text_ohne_null.png", kopf + png_chunk("tEXt", "Software") + rest},
            {"png_itxt.png", kopf + png_chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0<x:xmpmeta/>", 30)) + exif_le + rest},
            {"png_ztxt.png", kopf + png_chunk("zTXt", QByteArray("Comment\0\0x", 10)) + exif_le + rest},
            {"png_ohne_iend.png", kopf + exif_le + bis_iend},
            {"png_zu_lang.png", kopf + exif_le + png_chunk("abCd", QByteArray(8, 'x')).left(14)},
            {"png_ihdr_gross.png", ihdr_gross + rest},
            {"png_zwei_ihdr.png", kopf + png.mid(8, 25) + rest},
        };
        for (const auto& f : faelle) {
            const QString p = pfad(QString::fromUtf8(f.name));
            // The zeros follow every case, also the one without IEND, where a walk over the chunks
            // runs into them.
            test::datei_schreiben(p, f.inhalt + QByteArray(51200, '\0'));
            dateien.push_back(p);
        }
    }
    // GIF and BMP: header sizes, odd ones, and BMPs the library takes for TGA.
    const QString bmp = pfad("b.bmp");
    test::bild_schreiben(bmp, 80, 60, "BMP");
    const QByteArray bmp_inhalt = test::datei_lesen(bmp);
    // groesse holds width and height, each low byte first: 50 00 3c 00 is 80 x 60. In g_breit the
    // width is 0x9000 = 36864, which would turn negative in a signed 16-bit number.
    const auto gif = [](const char* groesse) {
        return QByteArray("GIF89a") + QByteArray::fromHex(groesse) + QByteArray::fromHex("000000") +
               QByteArray::fromHex("2c000000000100010000020144003b") + QByteArray(51200, 0);
    };
    QByteArray kopfueber = bmp_inhalt;
    kopfueber.replace(22, 4, QByteArray::fromHex("c4ffffff"));  // height -60: stored top-down
    const struct {
        const char* name;
        QByteArray inhalt;
    } kopfbilder[] = {
        {"g.gif", gif("50003c00")},
        {"g_breit.gif", gif("00903c00")},
        {"g87.gif", gif("50003c00").replace(3, 3, "87a")},
        // Below 80 bytes the library takes neither for an image.
        {"g_79.gif", gif("50003c00").left(79)},
        {"g_80.gif", gif("50003c00").left(80)},
        {"b_79.bmp", bmp_inhalt.left(79)},
        {"b_kopfueber.bmp", kopfueber},
        {"b.tga.bmp", bmp_inhalt},
        {"b_tga_fuss.bmp", bmp_inhalt + QByteArray(8, '\0') + "TRUEVISION-XFILE.\0"},
    };
    for (const auto& f : kopfbilder) {
        const QString p = pfad(QString::fromUtf8(f.name));
        test::datei_schreiben(p, f.inhalt);
        dateien.push_back(p);
    }
    const QString heic = pfad("h.heic");
    test::heic_schreiben(heic, 96, 64, kamera("Canon", "6"));
    dateien.insert(dateien.end(), {bmp, heic});

    for (const QString& p : dateien) vergleichen(p);
    // Plain files must not fall back to the slow reader (a TIFF file's block is always the cut-down one).
    const std::pair<const char*, bool> schnelle[] = {
        {"kamera_le.jpg", true},  {"xmp_kommentar.jpg", true}, {"icc.jpg", true},         {"vieles_vorne.jpg", true},
        {"photoshop.jpg", true},  {"photoshop_iptc.jpg", true}, {"photoshop_zweimal.jpg", true},
        {"exif_vp8.webp", true},  {"exif_vp8l.webp", true},    {"exif_anmf.webp", true},  {"exif_kopf.webp", true},
        {"icc.webp", true},       {"ungerade.webp", true},     {"kamera_le.tif", true},   {"kamera_be.tif", true},
        {"ohne_exif.tif", true},  {"profil.tif", true},        {"png_exif_le.png", true}, {"png_exif_be.png", true},
        {"png_text.png", true},   {"png_ohne.png", false},     {"g.gif", false},          {"b.bmp", false},
        {"b_kopfueber.bmp", false}, {"ohne_exif_verzeichnis_andersrum.tif", true}};
    for (const auto& [name, exif] : schnelle) {
        const auto kopf = schnell_kopf(pfad(QString::fromUtf8(name)));
        // The flag says whether an EXIF block is expected, so a file without one must be
        // recognised as such and not given up on. A TIFF file may leave the width open here.
        EXPECT_TRUE(kopf && kopf->exif.has_value() == exif && (kopf->tiff_datei || kopf->breite > 0)) << name;
    }
    // A few values pinned, so that a change in both readers shows too.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(le); }), (Ergebnis{false, "2020-08-12T14:30:22", 48, 64}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("leer.jpg")); }), (Ergebnis{false, "2013-03-03T03:03:03", 64, 48}));
    // The Photoshop resource before the EXIF segment does not end the walk here: orientation 6 is
    // found and turns 64 x 48 into 48 x 64.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("photoshop_iptc.jpg")); }), (Ergebnis{false, "2020-08-12T14:30:22", 48, 64}));
    // The walk ends before the EXIF segment, so there is neither a date nor a turn and the size
    // stays 64 x 48.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("photoshop_geteilt.jpg")); }), (Ergebnis{false, "-", 64, 48}));
    // The offset of DateTimeOriginal leads out of the block, and the tag then counts as absent:
    // the date is that of DateTimeDigitized, one second later.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("dto_ausserhalb.jpg")); }), (Ergebnis{false, "2020-08-12T14:30:23", 48, 64}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("exif_vp8l.webp")); }), (Ergebnis{false, "2020-08-12T14:30:22", 60, 80}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("exif_kopf.webp")); }), (Ergebnis{false, "2020-08-12T14:30:22", 60, 80}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(tbe); }), (Ergebnis{false, "2020-08-12T14:30:22", 48, 64}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("ohne_exif_verzeichnis_andersrum.tif")); }),
              (Ergebnis{false, "2011-01-01T10:00:00", 48, 64}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("png_exif_be.png")); }), (Ergebnis{false, "2020-08-12T14:30:22", 60, 80}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("png_ohne.png")); }), (Ergebnis{false, "-", 80, 60}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(bmp); }), (Ergebnis{false, "-", 80, 60}));

    kaputt_vergleichen(dateien, 30);
}

TEST_F(DatumVergleich, HeicFormen) {
    index::_JAHR_MAX = QDate::currentDate().year() + 1;
    const QByteArray le = heif_exif(kamera("Canon", "6"), Exiv2::littleEndian);
    const QByteArray be = heif_exif(kamera("NIKON CORPORATION", "8"), Exiv2::bigEndian);
    const Tags nur_ifd0{{"Exif.Image.DateTime", "2011:01:01 10:00:00"}, {"Exif.Image.Orientation", "6", Exiv2::unsignedShort}};
    // h_nur_tiff leaves out "Exif\0\0" and states offset 0, h_vorsatz_gross states 0xff00 = 65280,
    // far behind the end of its item, and h_exif_kurz has fewer bytes than the offset field
    // itself.
    const struct {
        const char* name;
        HeicArt art;
    } arten[] = {
        {"h_le.heic", {{le}}},
        {"h_be.heic", {{be}}},
        {"h_ohne_exif.heic", {}},
        {"h_irot.heic", {{le}, heif_orientation_rotate_90_cw}},
        {"h_gespiegelt.heif", {{be}, heif_orientation_flip_horizontally}},
        {"h_ohne_exif_verzeichnis.heic", {{heif_exif(nur_ifd0, Exiv2::bigEndian)}}},
        {"h_nur_tiff.heic", {{heif_exif(nur_ifd0, Exiv2::littleEndian, QByteArray(4, '\0'))}}},
        {"h_vorsatz_gross.heic", {{heif_exif(nur_ifd0, Exiv2::littleEndian, QByteArray("\0\0\xff\0Exif\0\0", 10))}}},
        {"h_exif_muell.heic", {{QByteArray(4, '\0') + QByteArray(40, 'x')}}},
        {"h_exif_kurz.heic", {{QByteArray(3, '\0')}}},
        // exiv2 reads its own TIFF header from the first "II" at an even offset.
        {"h_exif_ii.heic", {{heif_exif(nur_ifd0, Exiv2::littleEndian, QByteArray("\0\0\0\6ExII*\0", 10))}}},
        {"h_zwei_exif.heic", {{le, be}}},
        {"h_xmp.heic", {{le}, heif_orientation_normal, false, true}},
        {"h_vorschau.heic", {{be}, heif_orientation_rotate_180, true}},
    };
    std::vector<QString> dateien;
    for (const auto& a : arten) {
        dateien.push_back(pfad(QString::fromUtf8(a.name)));
        heic(dateien.back(), a.art);
    }
    const QByteArray h = test::datei_lesen(pfad("h_le.heic"));
    QFile::copy(pfad("h_le.heic"), pfad("h_le.tga.heic"));
    dateien.push_back(pfad("h_le.tga.heic"));

    // Broken boxes, each in a copy of h_le.heic; libheif writes the EXIF item's extent last in iloc.
    const auto meta = box(h, {"meta"}), iloc = box(h, {"meta", "iloc"}), mdat = box(h, {"mdat"});
    // As that extent ends the box, its offset stands 8 bytes and its length 4 bytes before this
    // position.
    const auto iloc_ende = iloc + be32(h, iloc);
    // box gives -1 for a box it does not find; changes built on these three positions would then
    // write in the wrong place.
    ASSERT_TRUE(meta > 0 && iloc > 0 && mdat > 0);
    const auto setzen = [](qsizetype stelle, quint32 w) { return [=](QByteArray& d) { be32_setzen(d, stelle, w); }; };
    // The type stands 4 bytes behind the start of a box. Length and contents stay, so the box can
    // still be passed over correctly but is no longer found under its name.
    const auto umbenennen = [](qsizetype stelle, const char* typ) { return [=](QByteArray& d) { d.replace(stelle + 4, 4, typ); }; };
    // Positions are measured in h, and each change works on a fresh copy of it, so they do not
    // build on one another. In mdat_null and mdat_eins the sizes have a meaning of their own in
    // this format: 0 reaches to the end of the file, 1 says that a 64-bit size follows.
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> flicken{
        {"abgeschnitten", [](QByteArray& d) { d.chop(100); }},
        {"rest", [](QByteArray& d) { d += QByteArray(3, '\0'); }},
        {"freie_box", [](QByteArray& d) { d += QByteArray("\0\0\0\x0a" "free\0\0", 10); }},
        {"mdat_null", setzen(mdat, 0)},
        {"mdat_eins", setzen(mdat, 1)},
        {"mdat_riesig", setzen(mdat, 0xFFFFFFF0u)},
        {"meta_zu_lang", setzen(meta, be32(h, meta) + 8)},
        {"meta_version", [=](QByteArray& d) { d[meta + 8] = 1; }},
        {"exif_ausserhalb", setzen(iloc_ende - 8, static_cast<quint32>(h.size() - 10))},
        {"exif_laenge_null", setzen(iloc_ende - 4, 0)},
        {"exif_riesig", setzen(iloc_ende - 4, 0xFFFFFF00u)},
        {"bild_ausserhalb", setzen(iloc + 26, static_cast<quint32>(h.size()))},
        {"iloc_version", [=](QByteArray& d) { d[iloc + 8] = 3; }},
        {"ispe_null", setzen(box(h, {"meta", "iprp", "ipco", "ispe"}) + 12, 0)},
        {"ispe_riesig", setzen(box(h, {"meta", "iprp", "ipco", "ispe"}) + 16, 50331712)},
        {"primaer_versteckt", [&](QByteArray& d) { d[box(h, {"meta", "iinf", "infe"}) + 11] = 1; }},
        {"hdlr_ohne_null", [&](QByteArray& d) { d[box(h, {"meta", "hdlr"}) + 32] = 'x'; }},
        {"ipma_index", [&](QByteArray& d) { d[box(h, {"meta", "iprp", "ipma"}) + 19] = 0x7f; }},
        {"hvcc_kurz", setzen(box(h, {"meta", "iprp", "ipco", "hvcC"}) + 30, 0)},
        {"ohne_pitm", umbenennen(box(h, {"meta", "pitm"}), "pitX")},
        {"ohne_iref", umbenennen(box(h, {"meta", "iref"}), "free")},
        {"iref_cdsc", umbenennen(box(h, {"meta", "iref", "cdsc"}), "cdsX")},
        {"infe_version", [&](QByteArray& d) { d[box(h, {"meta", "iinf", "infe"}) + 8] = 1; }},
        {"hdlr_vide", [&](QByteArray& d) { d.replace(box(h, {"meta", "hdlr"}) + 16, 4, "vide"); }},
        {"marke_avif", [](QByteArray& d) { d.replace(8, 4, "avif"); }},
        {"marken_fremd", [](QByteArray& d) { d.replace(16, 12, "isomiso2avis"); }},
    };
    // d is taken by value, so f changes a copy, and h, v and gitter stay usable for the next case.
    const auto schreiben = [&](const char* name, QByteArray d, const std::function<void(QByteArray&)>& f) {
        f(d);
        dateien.push_back(pfad(QString::fromUtf8(name) + ".heic"));
        test::datei_schreiben(dateien.back(), d);
    };
    for (const auto& [name, f] : flicken) schreiben(name, h, f);

    // libheif stores the thumbnail as a grid of one tile (items: 1 picture, 2 tile,
    // 3 grid, 4 EXIF); turned round, the grid is the primary picture, as phones write it.
    const QByteArray v = test::datei_lesen(pfad("h_vorschau.heic"));
    const auto u16 = [](QByteArray& d, qsizetype stelle, int w) {
        d[stelle] = static_cast<char>(w >> 8);
        d[stelle + 1] = static_cast<char>(w & 0xFF);
    };
    const auto thmb = box(v, {"meta", "iref", "thmb"}), dimg = box(v, {"meta", "iref", "dimg"});
    // The swaps below write item numbers to fixed places, so this makes sure that libheif numbered
    // the items as described: the 3 at +9 is the low byte of the item each reference comes from.
    ASSERT_TRUE(thmb > 0 && dimg > 0 && v.at(dimg + 9) == 3 && v.at(thmb + 9) == 3);
    QByteArray gitter = v;
    // The primary item becomes the grid, 3. The thumbnail reference, so far from 3 to 1, is turned
    // to run from 1 to 3, and the EXIF item is made to describe 3; without that last step it would
    // still belong to picture 1.
    u16(gitter, box(v, {"meta", "pitm"}) + 12, 3);
    u16(gitter, thmb + 8, 1);
    u16(gitter, thmb + 12, 3);
    u16(gitter, box(v, {"meta", "iref", "cdsc"}) + 12, 3);
    schreiben("gitter", gitter, [](QByteArray&) {});
    schreiben("gitter_ohne_kacheln", gitter, umbenennen(dimg, "dimX"));
    // Names item 9 as the tile, while the file has items 1 to 4.
    schreiben("gitter_kachel_fehlt", gitter, [&](QByteArray& d) { u16(d, dimg + 12, 9); });
    // The grid names itself, 3, as its own tile, so a reader that simply followed the reference
    // would go round in circles.
    schreiben("gitter_kachel_gitter", gitter, [&](QByteArray& d) { u16(d, dimg + 12, 3); });
    // Starts from v, where 1 is still the primary picture: the EXIF item then belongs to the
    // thumbnail and not to it.
    schreiben("exif_an_vorschau", v, [&](QByteArray& d) { u16(d, box(v, {"meta", "iref", "cdsc"}) + 12, 3); });
    // An EXIF item that describes nothing: libheif gives none, exiv2 does not find it in this layout.
    schreiben("exif_ohne_verweis", ohne_box(v, box(v, {"meta", "iref", "cdsc"}), {box(v, {"meta"}), box(v, {"meta", "iref"})}),
              [](QByteArray&) {});
    for (const QString& p : dateien) vergleichen(p);

    // Plain files must not fall back to the slow reader.
    const std::pair<const char*, bool> schnelle[] = {
        {"h_le.heic", true},        {"h_be.heic", true},       {"h_ohne_exif.heic", false},
        {"h_irot.heic", true},      {"h_gespiegelt.heif", true}, {"h_ohne_exif_verzeichnis.heic", true},
        {"h_nur_tiff.heic", true},  {"freie_box.heic", true},  {"h_vorschau.heic", true},
        {"gitter.heic", true}};
    for (const auto& [name, exif] : schnelle) {
        const auto kopf = schnell_kopf(pfad(QString::fromUtf8(name)));
        EXPECT_TRUE(kopf && kopf->exif.has_value() == exif && kopf->breite > 0) << name;
    }
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("h_le.heic")); }), (Ergebnis{false, "2020-08-12T14:30:22", 64, 96}));
    // Turned twice: the container's rotation makes 64 x 96 of the 96 x 64 pixels, and orientation
    // 6 in the EXIF block swaps them back.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("h_irot.heic")); }), (Ergebnis{false, "2020-08-12T14:30:22", 96, 64}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("h_ohne_exif_verzeichnis.heic")); }),
              (Ergebnis{false, "2011-01-01T10:00:00", 64, 96}));
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("h_ohne_exif.heic")); }), (Ergebnis{false, "-", 96, 64}));
    // The grid's own size (libheif's thumbnail of 32 pixels), its EXIF tag turning it.
    EXPECT_EQ(lauf([&] { return index::_exif_datum(pfad("gitter.heic")); }), (Ergebnis{false, "2020-08-12T14:30:22", 20, 32}));

    kaputt_vergleichen(dateien, 31);
}

}  // namespace

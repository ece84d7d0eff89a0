// zv-bench datum-synth DIR N: JPEGs shaped like a camera's (12-MP frame,
// IFD0, Exif and GPS directories, maker note, thumbnail, in a quarter an XMP
// packet), for timing the capture-date reader against other tools.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <exiv2/exiv2.hpp>

#include "bench/befehl.h"
#include "engine/exif.h"

namespace zv::bench {
namespace {

// Makes N test JPEGs that share the same pixels and differ in their metadata. Frame and thumbnail
// are encoded once; the loop then writes the frame under a new name, builds the Exif data tag by
// tag and lets Exiv2 put them into the file. The index modulo four picks the camera, and with it
// the maker note, the byte order and whether XMP is added. Every Exif tag but the thumbnail's goes
// through one helper that reads its value from text. Nothing is timed here; the command reports
// just the number of files.
void setzen(Exiv2::ExifData& exif, const char* schluessel, Exiv2::TypeId typ, const std::string& wert) {
    Exiv2::Value::AutoPtr v = Exiv2::Value::create(typ);
    // The type decides how the text is parsed: "50/1" is one fraction, and values separated by
    // spaces become several components of the same tag.
    v->read(wert);
    // Exiv2 clones the value, so v may free its own at the end of the function. It also appends
    // without looking for duplicates, so a key has to be set only once per file.
    exif.add(Exiv2::ExifKey(schluessel), v.get());
}

// Filler for the number arrays of the maker notes: n values in steps of 37, so zahlen(3, 5) gives
// "5 42 79". The modulo keeps them below 30000, which fits an unsigned short.
std::string zahlen(int n, int start) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string((start + i * 37) % 30000);
    return s;
}

// Encodes into memory through a buffer on b, so that the loop can write the same bytes to many
// files without encoding again.
QByteArray jpeg(const QImage& bild, int qualitaet) {
    QByteArray b;
    QBuffer puffer(&b);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG", qualitaet);
    return b;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Fills the folder with N files and returns 1 at the first one that can't be written, leaving the
// earlier ones in place. The unnamed namespace keeps it apart from the function of the same name
// in gruppen.cpp.
int synth_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() != 2) return 2;
    bool zahl = false;
    const int n = args[1].toInt(&zahl);
    if (!zahl || n < 1) return 2;
    QDir().mkpath(args[0]);
    index::exiv2_einrichten();

    // The pixels are uninitialised until the gradient below has covered the whole frame.
    QImage bild(4000, 3000, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is encoded and scaled.
        QPainter maler(&bild);
        QLinearGradient verlauf(0, 0, 4000, 3000);
        verlauf.setColorAt(0, Qt::darkBlue);
        verlauf.setColorAt(1, Qt::yellow);
        maler.fillRect(bild.rect(), verlauf);
        // The moduli leave room for the 100 pixels of a square: at most 3899 + 100 across and 2899
        // + 100 down. Square 1 lands at 119, 329. The unsigned factor makes the colour wrap round
        // instead of overflowing.
        for (int i = 0; i < 400; ++i) maler.fillRect((i * 7919) % 3900, (i * 104729) % 2900, 100, 100, QColor::fromRgb(i * 2654435761u));
    }
    const QByteArray pixel = jpeg(bild, 90);
    // 160 by 120 keeps the 4:3 shape of the frame. The thumbnail must stay small, because it
    // shares one JPEG segment with all other Exif data, and the 16-bit length of a segment ends at
    // 65535 bytes.
    const QByteArray vorschau = jpeg(bild.scaled(160, 120), 80);

    for (int i = 0; i < n; ++i) {
        const int art = i % 4;  // 0, 1: Canon (little-endian), 2: Nikon (big-endian), 3: phone with XMP
        Exiv2::ExifData exif;
        // Each part runs through its own modulo, and days stop at 28, so the date exists in every
        // month. File 30 gets 2012:07:03 06:30:30.
        const std::string zeit = QStringLiteral("20%1:%2:%3 %4:%5:%6")
                                     .arg(10 + i % 14, 2, 10, QChar(u'0'))
                                     .arg(1 + i % 12, 2, 10, QChar(u'0'))
                                     .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                     .arg(i % 24, 2, 10, QChar(u'0'))
                                     .arg(i % 60, 2, 10, QChar(u'0'))
                                     .arg((i * 7) % 60, 2, 10, QChar(u'0'))
                                     .toStdString();
        // Exiv2 chooses the maker note format by this tag, so it has to agree with the branches
        // below that write Canon or Nikon tags.
        const char* make = art == 2 ? "NIKON CORPORATION" : art == 3 ? "samsung" : "Canon";
        setzen(exif, "Exif.Image.Make", Exiv2::asciiString, make);
        setzen(exif, "Exif.Image.Model", Exiv2::asciiString, art == 2 ? "NIKON D750" : art == 3 ? "SM-G991B" : "Canon EOS 80D");
        // Every third file is marked as rotated. Three and four share no factor, so over twelve
        // files each camera kind meets both orientations.
        setzen(exif, "Exif.Image.Orientation", Exiv2::unsignedShort, i % 3 == 0 ? "6" : "1");
        setzen(exif, "Exif.Image.XResolution", Exiv2::unsignedRational, "72/1");
        setzen(exif, "Exif.Image.YResolution", Exiv2::unsignedRational, "72/1");
        setzen(exif, "Exif.Image.ResolutionUnit", Exiv2::unsignedShort, "2");
        setzen(exif, "Exif.Image.Software", Exiv2::asciiString, "Firmware Version 1.0.2");
        setzen(exif, "Exif.Image.DateTime", Exiv2::asciiString, zeit);
        setzen(exif, "Exif.Image.Artist", Exiv2::asciiString, "");
        setzen(exif, "Exif.Image.Copyright", Exiv2::asciiString, "");
        setzen(exif, "Exif.Image.YCbCrPositioning", Exiv2::unsignedShort, "2");
        setzen(exif, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "1/200");
        setzen(exif, "Exif.Photo.FNumber", Exiv2::unsignedRational, "56/10");
        setzen(exif, "Exif.Photo.ExposureProgram", Exiv2::unsignedShort, "3");
        setzen(exif, "Exif.Photo.ISOSpeedRatings", Exiv2::unsignedShort, "200");
        setzen(exif, "Exif.Photo.SensitivityType", Exiv2::unsignedShort, "2");
        // Values of type undefined are given as decimal byte values, not as characters.
        setzen(exif, "Exif.Photo.ExifVersion", Exiv2::undefined, "48 50 51 48");
        // The same time as in DateTime and DateTimeDigitized, so a reader gets one answer
        // whichever of the three it takes.
        setzen(exif, "Exif.Photo.DateTimeOriginal", Exiv2::asciiString, zeit);
        setzen(exif, "Exif.Photo.DateTimeDigitized", Exiv2::asciiString, zeit);
        setzen(exif, "Exif.Photo.OffsetTime", Exiv2::asciiString, "+01:00");
        setzen(exif, "Exif.Photo.ComponentsConfiguration", Exiv2::undefined, "1 2 3 0");
        // A base-two logarithm of the exposure time: 499712 / 65536 = 7.625, and 2 to that power
        // is about 197, close to the 1/200 above.
        setzen(exif, "Exif.Photo.ShutterSpeedValue", Exiv2::signedRational, "499712/65536");
        // Twice the base-two logarithm of the f-number: 325770 / 65536 is about 4.97, which gives
        // the 5.6 of FNumber.
        setzen(exif, "Exif.Photo.ApertureValue", Exiv2::unsignedRational, "325770/65536");
        setzen(exif, "Exif.Photo.ExposureBiasValue", Exiv2::signedRational, "0/1");
        setzen(exif, "Exif.Photo.MaxApertureValue", Exiv2::unsignedRational, "4/1");
        setzen(exif, "Exif.Photo.MeteringMode", Exiv2::unsignedShort, "5");
        setzen(exif, "Exif.Photo.Flash", Exiv2::unsignedShort, "16");
        setzen(exif, "Exif.Photo.FocalLength", Exiv2::unsignedRational, "50/1");
        // Exiv2 takes the charset prefix off the text and stores it as the eight-byte character
        // code; the spaces are the padding that follows.
        setzen(exif, "Exif.Photo.UserComment", Exiv2::comment, "charset=Ascii " + std::string(256, ' '));
        setzen(exif, "Exif.Photo.SubSecTime", Exiv2::asciiString, "47");
        setzen(exif, "Exif.Photo.SubSecTimeOriginal", Exiv2::asciiString, "47");
        setzen(exif, "Exif.Photo.SubSecTimeDigitized", Exiv2::asciiString, "47");
        setzen(exif, "Exif.Photo.FlashpixVersion", Exiv2::undefined, "48 49 48 48");
        setzen(exif, "Exif.Photo.ColorSpace", Exiv2::unsignedShort, "1");
        // Width and height repeat the size of the painted frame and have to change with it.
        setzen(exif, "Exif.Photo.PixelXDimension", Exiv2::unsignedLong, "4000");
        setzen(exif, "Exif.Photo.PixelYDimension", Exiv2::unsignedLong, "3000");
        setzen(exif, "Exif.Photo.FocalPlaneXResolution", Exiv2::unsignedRational, "6000000/1419");
        setzen(exif, "Exif.Photo.FocalPlaneYResolution", Exiv2::unsignedRational, "4000000/947");
        setzen(exif, "Exif.Photo.FocalPlaneResolutionUnit", Exiv2::unsignedShort, "2");
        setzen(exif, "Exif.Photo.CustomRendered", Exiv2::unsignedShort, "0");
        setzen(exif, "Exif.Photo.ExposureMode", Exiv2::unsignedShort, "0");
        setzen(exif, "Exif.Photo.WhiteBalance", Exiv2::unsignedShort, "0");
        setzen(exif, "Exif.Photo.SceneCaptureType", Exiv2::unsignedShort, "0");
        setzen(exif, "Exif.Photo.BodySerialNumber", Exiv2::asciiString, "083021001234");
        setzen(exif, "Exif.Photo.LensSpecification", Exiv2::unsignedRational, "50/1 50/1 0/1 0/1");
        setzen(exif, "Exif.Photo.LensModel", Exiv2::asciiString, "EF50mm f/1.8 STM");
        setzen(exif, "Exif.Photo.LensSerialNumber", Exiv2::asciiString, "0000000000");
        setzen(exif, "Exif.Iop.InteroperabilityIndex", Exiv2::asciiString, "R98");
        setzen(exif, "Exif.Iop.InteroperabilityVersion", Exiv2::undefined, "48 49 48 48");
        setzen(exif, "Exif.GPSInfo.GPSVersionID", Exiv2::unsignedByte, "2 3 0 0");
        setzen(exif, "Exif.GPSInfo.GPSLatitudeRef", Exiv2::asciiString, "N");
        // Degrees, minutes and seconds as three fractions; 2345/100 stands for 23.45 seconds.
        setzen(exif, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/1 8/1 2345/100");
        setzen(exif, "Exif.GPSInfo.GPSLongitudeRef", Exiv2::asciiString, "E");
        setzen(exif, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "11/1 34/1 5678/100");
        setzen(exif, "Exif.GPSInfo.GPSAltitude", Exiv2::unsignedRational, "519/1");
        setzen(exif, "Exif.GPSInfo.GPSTimeStamp", Exiv2::unsignedRational, "12/1 30/1 22/1");
        // The GPS date is the same in all files and doesn't follow zeit.
        setzen(exif, "Exif.GPSInfo.GPSDateStamp", Exiv2::asciiString, "2020:08:12");
        if (art <= 1) {
            // The start value depends on i, so the arrays differ from file to file.
            setzen(exif, "Exif.Canon.CameraSettings", Exiv2::unsignedShort, zahlen(49, i));
            setzen(exif, "Exif.Canon.FocalLength", Exiv2::unsignedShort, "2 50 36 24");
            setzen(exif, "Exif.Canon.ShotInfo", Exiv2::unsignedShort, zahlen(34, i + 3));
            setzen(exif, "Exif.Canon.ImageType", Exiv2::asciiString, "Canon EOS 80D");
            setzen(exif, "Exif.Canon.FirmwareVersion", Exiv2::asciiString, "Firmware Version 1.0.2");
            setzen(exif, "Exif.Canon.OwnerName", Exiv2::asciiString, "");
            setzen(exif, "Exif.Canon.ModelID", Exiv2::unsignedLong, "2147484680");
            setzen(exif, "Exif.Canon.AFInfo", Exiv2::unsignedShort, zahlen(48, i + 5));
            // The largest array of the note: 1300 values of two bytes make 2600 bytes.
            setzen(exif, "Exif.Canon.ColorData", Exiv2::unsignedShort, zahlen(1300, i + 11));
            setzen(exif, "Exif.Canon.SensorInfo", Exiv2::unsignedShort, zahlen(17, i));
            setzen(exif, "Exif.Canon.ProcessingInfo", Exiv2::unsignedShort, zahlen(14, i));
            setzen(exif, "Exif.Canon.LensModel", Exiv2::asciiString, "EF50mm f/1.8 STM");
        } else if (art == 2) {
            setzen(exif, "Exif.Nikon3.Version", Exiv2::undefined, "48 50 49 48");
            setzen(exif, "Exif.Nikon3.ISOSpeed", Exiv2::unsignedShort, "0 200");
            setzen(exif, "Exif.Nikon3.Quality", Exiv2::asciiString, "FINE   ");
            setzen(exif, "Exif.Nikon3.WhiteBalance", Exiv2::asciiString, "AUTO1       ");
            setzen(exif, "Exif.Nikon3.Focus", Exiv2::asciiString, "AF-S  ");
            setzen(exif, "Exif.Nikon3.SerialNumber", Exiv2::asciiString, "6012345");
            // Counts up with the file, so file 6 has 1006.
            setzen(exif, "Exif.Nikon3.ShutterCount", Exiv2::unsignedLong, std::to_string(1000 + i));
            setzen(exif, "Exif.Nikon3.ColorSpace", Exiv2::unsignedShort, "1");
            setzen(exif, "Exif.Nikon3.LensType", Exiv2::unsignedByte, "14");
            setzen(exif, "Exif.Nikon3.Lens", Exiv2::unsignedRational, "500/10 500/10 18/10 18/10");
            setzen(exif, "Exif.Nikon3.PictureControl", Exiv2::undefined, "48 49 48 48");
            setzen(exif, "Exif.Nikon3.NEFCompression", Exiv2::unsignedShort, "3");
            setzen(exif, "Exif.Nikon3.ImageBoundary", Exiv2::unsignedShort, "0 0 6016 4016");
        }
        // Padded to four digits, so file 7 is IMG_0007.JPG; from 10000 on the name simply grows
        // longer. Exiv2 gets the path in the encoding of the file system.
        const std::string pfad = QFile::encodeName(QStringLiteral("%1/IMG_%2.JPG").arg(args[0]).arg(i, 4, 10, QChar(u'0'))).toStdString();
        {
            // The block closes the file, and so flushes it, before Exiv2 opens the same path.
            QFile f(QString::fromStdString(pfad));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pixel) != pixel.size()) return 1;
        }
        Exiv2::Image::AutoPtr datei = Exiv2::ImageFactory::open(pfad);
        datei->readMetadata();
        // Works on exif by reference and adds the thumbnail tags to it. This must come before
        // setExifData, which takes a copy.
        Exiv2::ExifThumb vorschaubild(exif);
        vorschaubild.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(vorschau.constData()), vorschau.size());
        datei->setExifData(exif);
        datei->setByteOrder(art == 2 ? Exiv2::bigEndian : Exiv2::littleEndian);
        if (art == 3) {
            Exiv2::XmpData xmp;
            xmp["Xmp.xmp.Rating"] = "3";
            // Fixed dates again, unlike the Exif ones: in these files the two sources generally
            // disagree.
            xmp["Xmp.xmp.CreateDate"] = "2020-08-12T14:30:22";
            xmp["Xmp.dc.subject"] = "Urlaub";
            xmp["Xmp.photoshop.DateCreated"] = "2020-08-12T14:30:22";
            datei->setXmpData(xmp);
        }
        // The setters change only the object in memory; the metadata reach the file here.
        datei->writeMetadata();
    }
    aus[QStringLiteral("dateien")] = n;
    return 0;
}
#pragma GCC diagnostic pop

}  // namespace

ZV_BEFEHL(QStringLiteral("datum-synth"), QStringLiteral("DIR N"), synth_befehl);

}  // namespace zv::bench

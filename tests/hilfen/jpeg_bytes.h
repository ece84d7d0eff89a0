#pragma once
// Small JPEG and EXIF byte strings built by hand, for tests of the rotation.

#include <QByteArray>
#include <QList>

#include <utility>

namespace zv::test {

inline QByteArray be16(int w) {
    QByteArray b(2, '\0');
    b[0] = char(w >> 8);
    b[1] = char(w & 0xFF);
    return b;
}

// FF, the marker code, the 16-bit length (payload + 2) and the payload.
inline QByteArray segment(quint8 code, const QByteArray& nutzlast) {
    return QByteArray(1, '\xFF') + char(code) + be16(int(nutzlast.size()) + 2) + nutzlast;
}

// A TIFF structure with one IFD0 of 16-bit entries (tag, value), in either byte order.
inline QByteArray tiff_struktur(bool le, const QList<std::pair<int, int>>& eintraege) {
    auto u16 = [le](int w) {
        QByteArray b(2, '\0');
        b[le ? 0 : 1] = char(w & 0xFF);
        b[le ? 1 : 0] = char((w >> 8) & 0xFF);
        return b;
    };
    auto u32 = [&](quint32 w) { return le ? u16(int(w & 0xFFFF)) + u16(int(w >> 16)) : u16(int(w >> 16)) + u16(int(w & 0xFFFF)); };
    QByteArray t = QByteArray(le ? "II" : "MM") + u16(42) + u32(8) + u16(int(eintraege.size()));
    for (const auto& [tag, wert] : eintraege) t += u16(tag) + u16(3) + u32(1) + u16(wert) + u16(0);
    return t + u32(0);
}

inline QByteArray exif_segment(const QByteArray& tiff) { return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

// Start of scan, a few bytes of "image data" and end of image.
inline QByteArray scan_teil() { return QByteArray::fromHex("FFDA000801010000 3F00 123456789A FFD9"); }

inline QByteArray jpeg(const QByteArray& segmente) { return QByteArray("\xFF\xD8", 2) + segmente + scan_teil(); }

}  // namespace zv::test

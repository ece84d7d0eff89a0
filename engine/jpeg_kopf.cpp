#include "engine/jpeg_kopf.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv::index {

namespace {

constexpr qint64 ERSTER_BLOCK = 64 * 1024;  // a camera's EXIF segment fits in the first read

}  // namespace

_Bytes::_Bytes(const QByteArray& inhalt) : groesse_(inhalt.size()), speicher_(inhalt) {}

_Bytes::_Bytes(_Bytes&& anderes) noexcept
    : fd_(anderes.fd_), groesse_(anderes.groesse_), speicher_(std::move(anderes.speicher_)),
      fenster_ab_(anderes.fenster_ab_) {
    anderes.fd_ = -1;
}

_Bytes::~_Bytes() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<_Bytes> _Bytes::datei(const QString& pfad) {
    // Non-blocking, so a pipe that took a picture's name cannot hold the reader.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    _Bytes b;
    b.fd_ = fd;
    b.groesse_ = st.st_size;
    b.fenster_ab_ = 0;
    b.speicher_.resize(static_cast<qsizetype>(std::min(b.groesse_, ERSTER_BLOCK)));
    // The window is shortened to what could be read; a later request past it reads again.
    qint64 gelesen = 0;
    while (gelesen < b.speicher_.size()) {
        const ssize_t r = ::pread(fd, b.speicher_.data() + gelesen, static_cast<size_t>(b.speicher_.size() - gelesen), gelesen);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        gelesen += r;
    }
    b.speicher_.resize(static_cast<qsizetype>(gelesen));
    return b;
}

const unsigned char* _Bytes::bei(qint64 ab, qint64 n) {
    if (ab < 0 || n < 0 || ab > groesse_ || n > groesse_ - ab) return nullptr;
    if (ab >= fenster_ab_ && ab + n <= fenster_ab_ + speicher_.size())
        return reinterpret_cast<const unsigned char*>(speicher_.constData()) + (ab - fenster_ab_);
    if (fd_ < 0) return nullptr;
    speicher_.resize(static_cast<qsizetype>(n));
    fenster_ab_ = ab;
    qint64 gelesen = 0;
    while (gelesen < n) {
        const ssize_t r = ::pread(fd_, speicher_.data() + gelesen, static_cast<size_t>(n - gelesen), ab + gelesen);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            speicher_.resize(static_cast<qsizetype>(gelesen));  // the file shrank meanwhile
            return nullptr;
        }
        gelesen += r;
    }
    return reinterpret_cast<const unsigned char*>(speicher_.constData());
}

namespace {

unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
quint32 be32(const unsigned char* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// The next marker from `pos` on: padding up to a 0xFF, any run of 0xFF, then
// the marker byte. Empty at the end of the file.
std::optional<unsigned> naechste_marke(_Bytes& bytes, qint64& pos) {
    bool ff = false;
    while (pos < bytes.groesse()) {
        const qint64 n = std::min<qint64>(4096, bytes.groesse() - pos);
        const unsigned char* p = bytes.bei(pos, n);
        if (!p) return std::nullopt;
        for (qint64 i = 0; i < n; ++i) {
            if (p[i] == 0xFF) {
                ff = true;
            } else if (ff) {
                pos += i + 1;
                return p[i];
            }
        }
        pos += n;
    }
    return std::nullopt;
}

bool frame_marke(unsigned m) { return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xCF); }

}  // namespace

// The walk follows the metadata library's JPEG reader step by step: six
// things are looked for (EXIF, XMP, Photoshop data, a comment, an ICC
// profile, the frame size) until the picture data or the end marker starts.
std::optional<JpegKopf> _jpeg_kopf(_Bytes& bytes) {
    const unsigned char* soi = bytes.bei(0, 2);
    if (!soi || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    static const char EXIF[] = "Exif\0\0";
    static const char XMP[] = "http://ns.adobe.com/xap/1.0/";  // with its NUL: 29 bytes
    static const char PHOTOSHOP[] = "Photoshop 3.0";            // with its NUL: 14 bytes
    static const char ICC[] = "ICC_PROFILE";

    JpegKopf k;
    int suche = 6;
    bool exif = false, xmp = false, icc = false, kommentar_leer = true;
    qint64 pos = 2;
    std::optional<unsigned> marke = naechste_marke(bytes, pos);
    if (!marke) return std::nullopt;
    while (*marke != 0xDA && *marke != 0xD9 && suche > 0) {
        // The library reads 36 bytes here; near the end it would read fewer and go on differently.
        const unsigned char* kopf = bytes.bei(pos, 36);
        if (!kopf) return std::nullopt;
        const qint64 laenge = be16(kopf);
        // Every segment must lie in the file: one cut short makes the library fail or skip in its own way.
        if (laenge < 2 || pos + laenge > bytes.groesse()) return std::nullopt;
        if (!exif && *marke == 0xE1 && std::memcmp(kopf + 2, EXIF, 6) == 0) {
            if (laenge < 8) return std::nullopt;
            const unsigned char* block = bytes.bei(pos + 8, laenge - 8);
            if (!block) return std::nullopt;
            k.exif = QByteArray(reinterpret_cast<const char*>(block), static_cast<qsizetype>(laenge - 8));
            exif = true;
            --suche;
        } else if (!xmp && *marke == 0xE1 && std::memcmp(kopf + 2, XMP, 29) == 0) {
            if (laenge < 31) return std::nullopt;
            xmp = true;
            --suche;
        } else if (*marke == 0xED && std::memcmp(kopf + 2, PHOTOSHOP, 14) == 0) {
            return std::nullopt;  // Photoshop blocks: the full reader counts them
        } else if (*marke == 0xFE && kommentar_leer) {
            const unsigned char* text = bytes.bei(pos + 2, laenge - 2);
            if (!text) return std::nullopt;
            qint64 n = laenge - 2;
            while (n > 0 && text[n - 1] == 0) --n;  // trailing NULs do not count
            kommentar_leer = n == 0;
            --suche;
        } else if (*marke == 0xE2 && std::memcmp(kopf + 2, ICC, 11) == 0) {
            if (laenge < 20) return std::nullopt;
            // A single-part profile whose stated size differs from its segment's is read differently.
            if (kopf[14] == 1 && kopf[15] == 1 && be32(kopf + 16) != quint32(laenge - 16)) return std::nullopt;
            if (!icc) {
                icc = true;
                --suche;
            }
        } else if (k.hoehe == 0 && frame_marke(*marke)) {
            if (laenge < 8) return std::nullopt;
            k.hoehe = static_cast<int>(be16(kopf + 3));
            k.breite = static_cast<int>(be16(kopf + 5));
            if (k.hoehe != 0) --suche;
        }
        pos += laenge;
        marke = naechste_marke(bytes, pos);
        if (!marke) return std::nullopt;
    }
    return k;
}

}  // namespace zv::index

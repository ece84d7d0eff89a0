#include "engine/identitaet_intern.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "engine/fehler.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// Small enough to stay in the core's cache between the copy out of the page
// cache and the hash that reads it.
constexpr qint64 BLOCK = 131072;

[[noreturn]] void werfen(const QFile& datei, const QString& pfad) {
    throw DateisystemFehler(QStringLiteral("%1: %2").arg(datei.errorString(), pfad::nativ(pfad)));
}

struct Kontext {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::optional<QString> hashen(const QString& pfad, const Abbruch* abbruch) {
    // A FIFO or a device at the path would block or never end.
    const int fd = platform::regulaer_oeffnen(pfad);
    if (fd < 0) throw DateisystemFehler(QStringLiteral("%1: %2").arg(platform::fehlertext(-fd), pfad::nativ(pfad)));
    // Read once from start to end: a larger read-ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    QFile datei;  // closes the descriptor on every way out
    if (!datei.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        werfen(datei, pfad);
    }
    const std::unique_ptr<EVP_MD_CTX, Kontext> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw DateisystemFehler(QStringLiteral("SHA-256 unavailable"));
    QByteArray puffer(BLOCK, Qt::Uninitialized);
    for (;;) {
        if (abbruch && abbruch->gesetzt()) return std::nullopt;
        const qint64 n = datei.read(puffer.data(), BLOCK);
        if (n < 0) werfen(datei, pfad);
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), puffer.constData(), static_cast<std::size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &laenge);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(laenge)).toHex());
}

}  // namespace

QString _sha256(const QString& pfad) { return *hashen(pfad, nullptr); }

std::optional<QString> _sha256(const QString& pfad, const Abbruch& abbruch) { return hashen(pfad, &abbruch); }

bool _gleich(const QString& pfad_a, const QString& pfad_b, std::optional<qint64> groesse_a,
             const std::optional<QString>& sha_a) {
    // A link, a hard link or the file reached through a folder mounted twice
    // is the file itself and no copy of it: deleting either one as a copy loses it.
    const auto ich_a = platform::datei_identitaet(pfad_a);
    if (ich_a && ich_a == platform::datei_identitaet(pfad_b)) return false;
    try {
        qint64 ga = 0;
        if (groesse_a) {
            ga = *groesse_a;
        } else {
            const auto info = platform::datei_info(pfad_a);
            if (!info) return false;
            ga = info->size;
        }
        const auto info_b = platform::datei_info(pfad_b);
        if (!info_b || info_b->size != ga) return false;
        const QString da = (sha_a && !sha_a->isEmpty()) ? *sha_a : _sha256(pfad_a);
        return da == _sha256(pfad_b);
    } catch (const DateisystemFehler&) {
        return false;
    }
}

}  // namespace zv::index

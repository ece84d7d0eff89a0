/*
 * Derives cache names for thumbnails and film strips from a file's path, size and modification
 * time, and has ffmpeg make a strip when none is cached. `filmstreifen` takes the thumbnail's
 * path, puts a suffix with the frame count in place of its extension, and returns at once if that
 * file exists. Otherwise ffmpeg writes to a temporary name that is then renamed.
 */
#include "engine/thumbs_intern.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/fehler.h"
#include "engine/konstanten.h"
#include "engine/prozess.h"
#include "engine/video_intern.h"
#include "platform/pfad.h"

namespace zv::index {
namespace {

QString zeit_text(double x) {
    // Fixed notation can need over 300 characters for very large or very small doubles; 400 holds
    // the longest.
    char puffer[400];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::fixed);
    QString s = QString::fromLatin1(puffer, fehler == std::errc() ? ende - puffer : 0);
    // Whole numbers come without a point: 1700000000 becomes `1700000000.0`. Changing this text
    // would change the keys and orphan the cached files.
    if (!s.contains(u'.')) s += QStringLiteral(".0");
    return s;
}

constexpr int FFMPEG_ZEITLIMIT_MS = 120000;

}  // namespace

QString _thumb_schluessel(const Datei& f) {
    return f.path + u'|' + QString::number(f.size) + u'|' + zeit_text(f.mtime);
}

QString thumb_pfad(const Datei& f) {
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(_thumb_schluessel(f).toUtf8(), QCryptographicHash::Sha1).toHex());
    return pfad::verbinden(THUMBS, digest.left(2), digest + QStringLiteral(".jpg"));
}

// 0.3 s gives 1 frame, 2.5 s gives 2, 3.5 s gives 4 and 42 s gives 10.
int _streifen_bilder(double dauer) { return std::clamp(static_cast<int>(std::nearbyint(dauer)), 1, 10); }

QString _streifen_filter(int k, double dauer) {
    // The k frames are spread over the whole duration: 25 s with k = 10 gives `fps=0.40000` and
    // `tile=10x1`. A width of -2 keeps the aspect ratio and makes the width even.
    return QStringLiteral("fps=%1,scale=-2:%2,tile=%3x1")
        .arg(QString::number(k / dauer, 'f', 5))
        .arg(STREIFEN_HOEHE)
        .arg(k);
}

std::optional<QString> filmstreifen(const Datei& f) {
    const double dauer = f.duration.value_or(0);
    // Written as a negation so that NaN is refused too; `_streifen_filter` divides by this value.
    if (f.kind != ART_VIDEO || !(dauer > 0)) return std::nullopt;
    // ffmpeg reads a name like "concat:a|b" as a protocol; catalogued paths are
    // absolute, and only those are handed to it.
    if (!f.path.startsWith(u'/') || _nicht_regulaer(f.path) != 0) return std::nullopt;

    const int k = _streifen_bilder(dauer);
    QString streifen = thumb_pfad(f);
    streifen.chop(4);
    streifen += QStringLiteral("_streifen%1.jpg").arg(k);
    if (QFileInfo::exists(streifen)) return streifen;

    const QString ordner = pfad::eltern(streifen);
    if (!QDir().mkpath(ordner))
        throw DateisystemFehler(QStringLiteral("Ordner lässt sich nicht anlegen: %1").arg(pfad::nativ(ordner)));

    // The name still ends in `.jpg`, from which ffmpeg picks the output format.
    const QString tmp = streifen + QStringLiteral(".tmp.jpg");
    programm_ausfuehren(werkzeug(QStringLiteral("ffmpeg")),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                         f.path, QStringLiteral("-vf"), _streifen_filter(k, dauer), QStringLiteral("-frames:v"),
                         QStringLiteral("1"), QStringLiteral("-q:v"), QStringLiteral("4"), tmp},
                        FFMPEG_ZEITLIMIT_MS);
    if (!QFileInfo::exists(tmp)) return std::nullopt;
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(streifen).constData()) != 0)
        return std::nullopt;
    return streifen;
}

}  // namespace zv::index

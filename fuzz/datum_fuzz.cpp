// libFuzzer target: the date readers over arbitrary bytes, as image content,
// as a file name and as a media probe's reply. None may crash or throw, and
// the quick image reader must give what the library's full reader gives
// (where the full reader fails on a part the quick one never reads, the quick
// one may still find the date).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/bild_kopf_intern.h"
#include "engine/datum_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/video_intern.h"
#include "engine/zeit_intern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    using namespace zv;
    if (index::_JAHR_MAX == 0) index::_JAHR_MAX = 2100;
    const QByteArray bytes(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(n));
    const auto lesen = [&](index::ExifWerte (*leser)(const QByteArray&)) -> std::optional<index::ExifWerte> {
        try {
            return leser(bytes);
        } catch (const std::exception&) {
            return std::nullopt;  // what klardatum catches: no metadata
        }
    };
    const std::optional<index::ExifWerte> schnell = lesen(&index::_exif_datum_aus);
    const std::optional<index::ExifWerte> voll = lesen(&index::_exif_datum_voll_aus);
    if (voll && (!schnell || schnell->dt != voll->dt || schnell->breite != voll->breite || schnell->hoehe != voll->hoehe))
        __builtin_trap();
    // A HEIC file is read from its boxes only where the full reader reads it too.
    index::_Bytes heif(bytes);
    if (!voll && schnell && index::_heif_boxen_kopf(heif, QByteArrayLiteral("MemIo"))) __builtin_trap();
    if (schnell && schnell->dt) (void)index::datum_text(*schnell->dt);
    if (const auto dt = index::datum_aus_name(QString::fromUtf8(bytes))) (void)index::datum_text(*dt);
    if (const auto dt = index::datum_aus_name(QString::fromLatin1(bytes))) (void)index::datum_text(*dt);
    const index::VideoInfos v = index::_video_infos_aus(bytes);
    if (v.dt) (void)index::datum_text(*v.dt);
    if (n >= sizeof(double)) {
        double t;
        memcpy(&t, daten, sizeof t);
        (void)index::datum_text(index::_ortszeit(t));
    }
    return 0;
}

// libFuzzer target: the date readers over arbitrary bytes, as image content,
// as a file name and as a media probe's reply. None may crash or throw.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "engine/datum_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/video_intern.h"
#include "engine/zeit_intern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    using namespace zv;
    if (index::_JAHR_MAX == 0) index::_JAHR_MAX = 2100;
    const QByteArray bytes(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(n));
    try {
        const index::ExifWerte w = index::_exif_datum_aus(bytes);
        if (w.dt) (void)index::datum_text(*w.dt);
    } catch (const std::exception&) {
        // what klardatum catches: no metadata
    }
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

/*
 * Finds the RAW files that share a picture's folder and stem, and derives the path each takes when
 * the picture gets a new one.
 */
#include "engine/begleiter_intern.h"

#include "engine/konstanten.h"
#include "engine/ordnerliste_intern.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

QStringList _begleiter(const QString& pfad, _Ordnerliste& liste) {
    const QString ordner = pfad::eltern(pfad);
    QStringList aus;
    for (const QString& name : liste.namen_mit_stamm(ordner, pfad::stamm_endung(pfad::basisname(pfad)).first)) {
        // The name is tested before the disk is asked, so only RAW names cost a file lookup.
        if (!RAW_EXT.contains(pfad::endung(name).toLower())) continue;
        const QString b = pfad::verbinden(ordner, name);
        // A link counts as what it points to; a folder of that name is none.
        if (const auto info = platform::datei_info(b); info && info->ist_datei) aus << b;
    }
    return aus;
}

QStringList _begleiter(const QString& pfad) {
    _Ordnerliste liste;
    return _begleiter(pfad, liste);
}

QString _begleiter_ziel(const QString& b, const QString& neu) {
    const QString name = pfad::basisname(neu);
    // With `b` ending in "IMG_1.CR2" and `neu` in "urlaub_7.jpg", the result ends in
    // "urlaub_7.CR2".
    const QString stamm = pfad::stamm_endung(name).first;
    return pfad::verbinden(pfad::eltern(neu), stamm + pfad::endung(pfad::basisname(b)));
}

}  // namespace zv::index

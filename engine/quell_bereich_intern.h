#pragma once
// Which files a source's walk reaches: everything below its folder, or only
// the folder's own files when it was registered without sub-folders.

#include <QString>

#include "engine/datensaetze.h"
#include "platform/pfad.h"

namespace zv::index {

struct _QuellBereich {
    qint64 id = 0;
    QString gefaltet;  // normalised, folded folder path
    QString praefix;   // the same with a trailing "/"
    bool rekursiv = true;

    explicit _QuellBereich(const Quelle& q)
        : id(q.id), gefaltet(pfad::falten(pfad::normalisieren(q.path))), rekursiv(q.recursive != 0) {
        praefix = gefaltet.endsWith(pfad::TRENNER) ? gefaltet : gefaltet + pfad::TRENNER;
    }

    // `gefalteter_pfad`: a file's folded path.
    bool enthaelt(const QString& gefalteter_pfad) const {
        if (!gefalteter_pfad.startsWith(praefix)) return false;
        return rekursiv || gefalteter_pfad.indexOf(pfad::TRENNER, praefix.size()) < 0;
    }
};

}  // namespace zv::index

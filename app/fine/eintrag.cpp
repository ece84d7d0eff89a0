#include "app/fine/eintrag.h"

#include <QStringList>

namespace zv::app {

QVariant fein_daten(const QString& art, const QString& pfad) {
    return art == ART_ORDNER ? QVariant(QStringList{art, pfad}) : QVariant(QStringList{art});
}

std::optional<FeinEintrag> fein_eintrag(const QVariant& daten) {
    // A month key would convert to a list of one: only a real list is a kind.
    if (daten.metaType().id() != QMetaType::QStringList) return std::nullopt;
    const QStringList l = daten.toStringList();
    if (l.isEmpty()) return std::nullopt;
    return FeinEintrag{l[0], l.value(1)};
}

}  // namespace zv::app

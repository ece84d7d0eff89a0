#pragma once
// The item data of the fine-sort folder list. An entry's UserRole holds its
// kind as a string list: {"hoch"}, {"alle"}, {"lose"}, {"ordner", path} or
// {"korb"}; entries of the month list hold a plain text, so the two never mix.

#include <QString>
#include <QVariant>

#include <optional>

namespace zv::app {

// Roles of a left-list entry besides its text and its data.
inline constexpr int ROLLE_ANZAHL = Qt::UserRole + 1;  // count shown on the right
inline constexpr int ROLLE_HELL = Qt::UserRole + 2;    // drop highlight, drag over it
inline constexpr int ROLLE_FERTIG = Qt::UserRole + 3;  // folder marked done

inline const QString ART_HOCH = QStringLiteral("hoch");
inline const QString ART_ALLE = QStringLiteral("alle");
inline const QString ART_LOSE = QStringLiteral("lose");
inline const QString ART_ORDNER = QStringLiteral("ordner");
inline const QString ART_KORB = QStringLiteral("korb");

struct FeinEintrag {
    QString art;
    QString pfad;  // folder rows only
};

QVariant fein_daten(const QString& art, const QString& pfad = {});

// The kind of a fine-sort entry; nothing for a month entry or no data.
std::optional<FeinEintrag> fein_eintrag(const QVariant& daten);

}  // namespace zv::app

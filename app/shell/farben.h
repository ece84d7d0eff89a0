#pragma once
// The dark palette and the colours and labels of the three date sources.
// Colours are style-sheet texts; painting code turns them into QColor.

#include <QMap>
#include <QString>

namespace zv::app {

inline const QString BG = QStringLiteral("#131519");
inline const QString BAR = QStringLiteral("#181a1f");
inline const QString PANEL = QStringLiteral("#1b1e23");
inline const QString CARD = QStringLiteral("#1f2228");
inline const QString LINE = QStringLiteral("#2a2e35");
inline const QString TXT = QStringLiteral("#e8e6e1");
inline const QString MUT = QStringLiteral("#9a9ea6");
inline const QString ACC = QStringLiteral("#f2a541");
inline const QString BLUE = QStringLiteral("#7fb8e6");
inline const QString RED = QStringLiteral("#f0a59c");
inline const QString GRUEN = QStringLiteral("#8fc98f");
// Disabled controls: dimmed so they read as off, still legible on their ground.
inline const QString AUS = QStringLiteral("#80858d");
inline const QString ACC_AUS = QStringLiteral("#4a3b25");
inline const QString ACC_AUS_TXT = QStringLiteral("#c4b18f");
inline const QString RED_AUS = QStringLiteral("#a07a74");

// Keyed by a file record's date_source. The labels are text keys: translate them where shown.
inline const QMap<QString, QString> QUELLE_FARBE = {
    {QStringLiteral("exif"), GRUEN},
    {QStringLiteral("name"), BLUE},
    {QStringLiteral("datei"), RED},
};
inline const QMap<QString, QString> QUELLE_TEXT = {
    {QStringLiteral("exif"), QStringLiteral("Bildinfo")},
    {QStringLiteral("name"), QStringLiteral("Name")},
    {QStringLiteral("datei"), QStringLiteral("unsicher")},
};

}  // namespace zv::app

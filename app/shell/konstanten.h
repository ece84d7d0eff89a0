#pragma once
// Sizes, formats and lists shared by the windows.

#include <QList>
#include <QSize>
#include <QString>

#include <utility>

namespace zv::app {

// Edge of a thumbnail and height of a tile's image field.
inline constexpr int THUMB = 180;
// One photo-grid tile: 196 wide, 236 high.
inline constexpr QSize KACHEL{196, 236};
// Private drag-and-drop format of dragged tiles.
inline const QString MIME = QStringLiteral("application/x-morvellan");

// Choices of the duplicate page's similarity box: a text key and the largest
// perceptual-hash distance that still counts as similar (0: exact copies only).
inline const QList<std::pair<QString, int>> AEHNLICHKEIT = {
    {QStringLiteral("nur exakt gleiche"), 0},
    {QStringLiteral("sehr ähnlich (≈95 %)"), 3},
    {QStringLiteral("ähnlich (≈90 %)"), 6},
    {QStringLiteral("grob (≈85 %)"), 9},
};
// Duplicate groups added per step.
inline constexpr int GRUPPEN_SEITE = 60;

// Recipient of the feedback mail; the address the crash dialog names too.
extern const QString SUPPORT;

}  // namespace zv::app

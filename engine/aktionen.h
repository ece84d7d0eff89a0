#pragma once
// The action log (table `actions`): what its rows mean, how batches are
// numbered, and the result pair that batch operations hand back.

#include <QString>
#include <QStringList>

#include <optional>

namespace zv::index {

class Verbindung;

// Row kinds (`op`).
inline const QString OP_MOVE = QStringLiteral("move");
inline const QString OP_COPY = QStringLiteral("copy");
inline const QString OP_MARK = QStringLiteral("mark");
// "rotate:" and the clockwise angle in whole degrees (90 or 270).
QString op_rotate(int grad);

// The result pair of execution, undo, rotation and final deletion: files
// completed (companions never count) and one line per failure, in order.
struct Ergebnis {
    qint64 ok = 0;
    QStringList fehler;
};

}  // namespace zv::index

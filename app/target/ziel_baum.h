#pragma once
// The target column's widgets: the folder tree of the target root and the
// delete field above it.

#include <QLabel>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

#include <optional>

namespace zv::app {

class ZielBaum : public QTreeView {
    Q_OBJECT
public:
    ZielBaum();

    // The folder path of `idx`, or of the current index; nothing when that is not valid.
    std::optional<QString> pfad(const QModelIndex& idx = QModelIndex()) const;

signals:
    void abgelegt(const QString& pfad);
};

class LoeschFeld : public QLabel {
    Q_OBJECT
public:
    LoeschFeld();

signals:
    void abgelegt();
    void geklickt();
};

}  // namespace zv::app

#pragma once
// The list model of the photo grid: one file record per row, and the drag
// payload of the tiles. Its content is only ever replaced whole, and it
// removes no rows, whatever a drop elsewhere reports.
//
// Qt::UserRole carries the whole record: idx.data(Qt::UserRole).value<index::Datei>().

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include "app/grid/pfad_index.h"
#include "engine/datensaetze.h"

namespace zv::app {

class DateiModel : public QAbstractListModel {
    Q_OBJECT

public:
    DateiModel() = default;

    // Replaces the content by a model reset. A large old set is freed by a
    // thread of the global pool, and the memory goes back to the system.
    void setzen(QList<index::Datei> zeilen);
    // The same with the path table built for them already (off the GUI thread).
    void setzen(QList<index::Datei> zeilen, PfadIndex gebaut);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& idx, int rolle = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& idx) const override;
    QStringList mimeTypes() const override;
    // Carries only the number of indexes: every drop target acts on the grid's selection.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // Repaints the row that shows `pfad`, if any.
    void neu_zeichnen(const QString& pfad);

    QList<index::Datei> zeilen;
    // path -> row, built when a tile first asks to be repainted; a path shown
    // twice maps to its last row.
    PfadIndex pos;
};

}  // namespace zv::app

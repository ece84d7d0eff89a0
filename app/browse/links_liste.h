#pragma once
// The left list: months in the browse view, folders in fine-sort mode.

#include <QListWidget>
#include <QVariant>

namespace zv::app {

class LinksListe : public QListWidget {
    Q_OBJECT
public:
    LinksListe();

    // Fine-sort mode, where the entries are drop targets.
    bool fein = false;

signals:
    // Tiles were dropped on the entry with this item data.
    void abgelegt(const QVariant& daten);
};

}  // namespace zv::app

/*
 * Answers path queries through the model's `FilePathRole`, so the tree needs no cast to a
 * `QFileSystemModel`.
 */
#include "app/target/ziel_baum.h"

#include <QFileSystemModel>

namespace zv::app {

ZielBaum::ZielBaum() = default;

std::optional<QString> ZielBaum::pfad(const QModelIndex& idx) const {
    const QModelIndex i = idx.isValid() ? idx : currentIndex();
    if (!i.isValid()) return std::nullopt;
    return i.data(QFileSystemModel::FilePathRole).toString();
}

LoeschFeld::LoeschFeld() = default;

}  // namespace zv::app

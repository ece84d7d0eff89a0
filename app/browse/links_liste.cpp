#include "app/browse/links_liste.h"

namespace zv::app {

LinksListe::LinksListe() { setAcceptDrops(true); }

QSize MonatDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {180, 30}; }

}  // namespace zv::app

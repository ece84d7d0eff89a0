/*
 * Makes the left list accept drops from its construction on.
 */
#include "app/browse/links_liste.h"

namespace zv::app {

LinksListe::LinksListe() { setAcceptDrops(true); }

}  // namespace zv::app

/*
 * Sets the window's title and first size; its scan does nothing.
 */
#include "app/window/hauptfenster.h"

#include "app/shell/produkt.h"

namespace zv::app {

Hauptfenster::Hauptfenster() {
    setWindowTitle(PRODUKT());
    resize(1280, 820);
}

void Hauptfenster::_scannen() {}

}  // namespace zv::app

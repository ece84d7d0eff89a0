// Fine sorting: the header panel, the mode and the left list's and grid's
// handlers in it. The mode comes with the fine-sorting work; until then these
// handlers change nothing.

#include <QLabel>
#include <QVBoxLayout>

#include "app/window/hauptfenster.h"

namespace zv::app {

QWidget* Hauptfenster::_fein_kopf() {
    auto* kopf = new QWidget;
    auto* l = new QVBoxLayout(kopf);
    fein_name = new QLabel;
    fein_pfad = new QLabel;
    fein_pfad->setObjectName(QStringLiteral("mut"));
    l->addWidget(fein_name);
    l->addWidget(fein_pfad);
    kopf->hide();
    return kopf;
}

void Hauptfenster::_fein_starten(const std::optional<QString>&) {}
void Hauptfenster::_ordner_zeigen(const std::optional<QString>&) {}
void Hauptfenster::_links_klick(QListWidgetItem*) {}
void Hauptfenster::_links_abgelegt(const QVariant&) {}
void Hauptfenster::_links_menue(const QPoint&) {}
void Hauptfenster::_raster_menue(const QPoint&) {}
void Hauptfenster::_ausschneiden_abbrechen() {}

}  // namespace zv::app

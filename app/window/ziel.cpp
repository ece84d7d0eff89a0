// The target column on the right: delete field, target root, folder tree.
// Its content and its operations come with the target-column work; the
// members exist from construction on.

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"
#include "engine/einstellungen.h"
#include "platform/pfad.h"

namespace zv::app {

QWidget* Hauptfenster::_wohin_spalte() {
    auto* spalte = new QWidget;
    auto* l = new QVBoxLayout(spalte);
    loesch_feld = new LoeschFeld;
    b_endgueltig2 = new QPushButton;
    b_endgueltig2->hide();
    ziel_text = new QLabel(pfad::nativ(index::ziel_wurzel(con)));
    ziel_text->setObjectName(QStringLiteral("mut"));
    ziel_text->setWordWrap(true);
    baum = new ZielBaum;
    baum->hide();  // an empty tree until the target root is loaded into it
    wohin_hinweis = new QLabel;
    wohin_hinweis->setObjectName(QStringLiteral("mut"));
    wohin_hinweis->setWordWrap(true);
    l->addWidget(loesch_feld);
    l->addWidget(b_endgueltig2);
    l->addWidget(ziel_text);
    l->addWidget(baum, 1);
    l->addWidget(wohin_hinweis);
    return spalte;
}

}  // namespace zv::app

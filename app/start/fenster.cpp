#include "app/start/fenster.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "app/shell/fenster_platz.h"
#include "app/window/hauptfenster.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

QList<Hauptfenster*> _fenster;
QList<QTranslator*> _qt_uebersetzer;

namespace {

constexpr int ERSTER_SCAN_MS = 300;

void qt_katalog_setzen(const QString& code) {
    for (QTranslator* u : _qt_uebersetzer) {
        QCoreApplication::removeTranslator(u);
        delete u;
    }
    _qt_uebersetzer.clear();
    if (code == QLatin1String("en")) return;
    // Looked up under the code itself, not under the language that became active.
    auto* u = new QTranslator;
    const QString name = QStringLiteral("qtbase_") + code;
    if (u->load(name, pfad::verbinden(index::PROGRAMM_ORDNER, QStringLiteral("translations"))) ||
        u->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(u);
        _qt_uebersetzer.append(u);
    } else {
        delete u;
    }
}

}  // namespace

void fenster_oeffnen(const QString& code, Hauptfenster* altes) {
    sprache::setzen(code);
    qt_katalog_setzen(code);
    auto* neu = new Hauptfenster;
    // Queued: the old window is closed and replaced from the event loop, not inside its own slot.
    QObject::connect(neu, &Hauptfenster::sprache_gewaehlt, neu,
                     [neu](const QString& neuer_code) { fenster_oeffnen(neuer_code, neu); }, Qt::QueuedConnection);
    // The old window's place, kept on its screen (which may have become smaller meanwhile).
    if (altes) {
        const QRect g = altes->geometry();
        const QRect f = altes->frameGeometry();
        const QMargins rahmen(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        neu->setGeometry(im_bildschirm(g, altes->screen()->availableGeometry(), rahmen,
                                       QSize(neu->minimumWidth(), neu->minimumSizeHint().height())));
    }
    neu->show();
    _fenster.append(neu);
    if (!altes) {
        QTimer::singleShot(ERSTER_SCAN_MS, neu, &Hauptfenster::_scannen);
        return;
    }
    // Shown before the old one closes, so the last window never closes during a switch.
    altes->close();
    _fenster.removeOne(altes);
    altes->deleteLater();
}

void _aufraeumen() {
    qDeleteAll(_fenster);
    _fenster.clear();
    for (QTranslator* u : _qt_uebersetzer) QCoreApplication::removeTranslator(u);
    qDeleteAll(_qt_uebersetzer);
    _qt_uebersetzer.clear();
}

}  // namespace zv::app

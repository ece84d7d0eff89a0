// The dark title bar: each top-level window is asked for once, at its first
// Show; nothing else reaches the desktop, and no event is swallowed.

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/shell/dunkle_titelleiste.h"
#include "platform/gui/desktop.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

class TitelleisteTest : public QObject {
    Q_OBJECT

    QList<quintptr> gefragt;
    app::DunkleTitelleiste* filter = nullptr;
    bool werfen = false;

private slots:
    void init() {
        gefragt.clear();
        werfen = false;
        platform::gui::titelleiste_umleiten([this](quintptr h) {
            gefragt.append(h);
            if (werfen) throw std::runtime_error("desktop gone");
            return false;  // refused: the window is still not asked again
        });
        filter = new app::DunkleTitelleiste(qApp);
        qApp->installEventFilter(filter);
    }
    void cleanup() {
        delete filter;
        platform::gui::titelleiste_umleiten(nullptr);
    }

    void einmalJeFenster() {
        QDialog dialog;
        auto* knopf = new QPushButton(QStringLiteral("später"));
        (new QVBoxLayout(&dialog))->addWidget(knopf);
        knopf->hide();
        dialog.show();
        QCOMPARE(gefragt, QList<quintptr>{static_cast<quintptr>(dialog.winId())});
        knopf->show();  // a child's own Show stays inside the window
        dialog.hide();
        dialog.show();
        QWidget zweites;
        zweites.show();
        QCOMPARE(gefragt, (QList<quintptr>{static_cast<quintptr>(dialog.winId()), static_cast<quintptr>(zweites.winId())}));
    }

    void fehlerDesDesktopsStoertDasFensterNicht() {
        werfen = true;
        QWidget fenster;
        fenster.show();
        QVERIFY(fenster.isVisible());
        QCOMPARE(gefragt.size(), 1);
        // The Show went on to the window: a later filter sees it too.
        struct Zaehler : QObject {
            int shows = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                shows += e->type() == QEvent::Show;
                return false;
            }
        } zaehler;
        QWidget zweites;
        zweites.installEventFilter(&zaehler);
        zweites.show();
        QCOMPARE(zaehler.shows, 1);
    }
};

ZV_QTEST(TitelleisteTest)
#include "titelleiste_test.moc"

#pragma once
// A private home with its own catalogue for each test, and the answers the
// tests give in place of the user.

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/shell/fenster_dienste.h"
#include "app/shell/modal.h"
#include "app/target/ziel_baum.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/hilfen/heim.h"

namespace zv::test {

// HOME, XDG_DATA_HOME and the program folder inside a fresh temporary folder.
struct Heim {
    QTemporaryDir tmp;
    QString home;
    std::optional<index::Verbindung> con;
    QWidget fenster;

    Heim() {
        const QString programm = test::heim_einrichten(tmp.path());
        home = tmp.filePath(QStringLiteral("home"));
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
        con.emplace(index::connect());
    }
    ~Heim() {
        app::modal_umleiten(nullptr);
        app::ordnerwahl_umleiten(nullptr);
        platform::gui::oeffner_umleiten(nullptr);
        sprache::setzen(QStringLiteral("de"));
    }

    QString pfad(const QString& rel) const { return tmp.filePath(rel); }
    // The window's services as the folder operations need them: parent and connection.
    app::FensterDienste dienste() {
        app::FensterDienste d;
        d.fenster = &fenster;
        d.con = &*con;
        return d;
    }
    // A root of its own with these sub-folders, stored as the setting.
    QString wurzel_mit(const QStringList& ordner) {
        const QString w = pfad(QStringLiteral("ziel"));
        for (const QString& o : ordner) QDir().mkpath(w + u'/' + o);
        QDir().mkpath(w);
        index::einstellung_setzen(*con, QStringLiteral("ziel_wurzel"), w);
        return w;
    }
};

// A message box as the user saw it.
struct Gezeigt {
    QMessageBox::Icon art;
    QString titel, text;
};

// Answers every modal dialog: the name prompt gets `eingabe` (and its box
// ticked when `ankreuzen`), message boxes are recorded and get `antwort`.
struct Antworten {
    std::optional<QString> eingabe;  // nothing: the prompt is cancelled
    bool ankreuzen = false;
    QMessageBox::StandardButton antwort = QMessageBox::Ok;
    QList<Gezeigt> boxen;
    int abfragen = 0;

    Antworten() {
        app::modal_umleiten([this](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxen.append({box->icon(), box->windowTitle(), box->text()});
                return antwort;
            }
            ++abfragen;
            if (!eingabe) return QDialog::Rejected;
            d.findChild<QLineEdit*>()->setText(*eingabe);
            if (ankreuzen) d.findChild<QCheckBox*>()->setChecked(true);
            return QDialog::Accepted;
        });
    }
};

// Shows the tree and waits until the model has listed the root's folders.
inline bool gelistet(app::ZielBaum& baum, int anzahl) {
    QWidget* oben = baum.window();
    oben->resize(300, oben == &baum ? 400 : 700);
    oben->show();
    if (!QTest::qWaitForWindowExposed(oben)) return false;
    const bool da = QTest::qWaitFor([&] { return baum.fs->rowCount(baum.rootIndex()) == anzahl; });
    // A view that takes the focus makes its first row current; the tests start without one.
    QCoreApplication::processEvents();
    baum.setCurrentIndex(QModelIndex());
    return da;
}

// The tree's row of the folder `name` directly below `eltern`.
inline QModelIndex zeile(app::ZielBaum& baum, const QString& name, QModelIndex eltern = {}) {
    if (!eltern.isValid()) eltern = baum.rootIndex();
    for (int r = 0; r < baum.fs->rowCount(eltern); ++r) {
        const QModelIndex i = baum.fs->index(r, 0, eltern);
        if (baum.fs->fileName(i) == name) return i;
    }
    return {};
}

}  // namespace zv::test

#include "app/target/lauf_dialog.h"

#include <QCloseEvent>

#include <algorithm>

#include "app/shell/produkt.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

LaufDialog::LaufDialog(QWidget* fenster, bool kopieren, int gesamt)
    : LaufDialog(fenster, kopieren ? t(QStringLiteral("Kopiere …")) : t(QStringLiteral("Verschiebe …")), gesamt) {}

LaufDialog::LaufDialog(QWidget* fenster, const QString& text, int gesamt) : QProgressDialog(fenster) {
    setLabelText(text);
    setCancelButton(nullptr);
    setRange(0, gesamt);
    setWindowTitle(PRODUKT());
    setMinimumDuration(400);
    setWindowModality(Qt::WindowModal);
    // Starts the clock: the dialog shows itself after 400 ms even while the
    // first file (a long copy across drives) is still on its way.
    setValue(0);
}

void LaufDialog::schritt(int i) { setValue(i); }

void LaufDialog::schritt_von(int i, int n) {
    if (maximum() != n) setMaximum(n);
    setValue(i);
}

void LaufDialog::schliessen_ankuendigen() {
    setLabelText(t(QStringLiteral("Zentavio schließt sich, sobald alles an seinem Platz ist …")));
}

void LaufDialog::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (QWidget* fenster = parentWidget()) fenster->close();
}

void LaufDialog::beenden() {
    reset();  // stops the timer that would show the dialog
    hide();
    deleteLater();
}

int zu_bewegen(const QList<index::PlanEintrag>& plan_) {
    return static_cast<int>(std::count_if(plan_.begin(), plan_.end(), [](const auto& e) { return !e.doppelt; }));
}

}  // namespace zv::app

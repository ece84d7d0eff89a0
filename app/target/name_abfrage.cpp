/*
 * Asks for a folder name in a modal dialog, cleans the typed text and checks it for forbidden
 * characters. Cancelling, an empty result and a refused name all give the same empty answer, so
 * callers need to test only whether a name is there. A refused name ends the prompt; it does not
 * ask again.
 */
#include "app/target/name_abfrage.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/klartext.h"
#include "app/shell/modal.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

const QString VERBOTEN = QStringLiteral("\\/:*?\"<>|");

// White space first, then dots, each once: blanks the dots uncover stay.
QString bereinigen(const QString& roh) {
    // " .a b. " becomes "a b", while "a ." becomes "a " with its blank. A name made only of dots
    // ends up empty, because both loops stop where the bounds meet.
    QString name = roh.trimmed();
    qsizetype von = 0, bis = name.size();
    while (von < bis && name[von] == u'.') ++von;
    while (bis > von && name[bis - 1] == u'.') --bis;
    return name.mid(von, bis - von);
}

}  // namespace

NamensAntwort _name_abfragen(QWidget* fenster, const QString& titel, const QString& text, const QString& vorgabe,
                             const std::optional<QString>& unter) {
    QDialog dialog(fenster);
    dialog.setWindowTitle(titel);
    // The layout belongs to the dialog and gives it the widgets added, so they are freed with it
    // when the function returns.
    auto* lay = new QVBoxLayout(&dialog);
    auto* frage = new QLabel(text);
    // Keeps Qt from reading markup out of the text, which may contain a folder name.
    frage->setTextFormat(Qt::PlainText);
    lay->addWidget(frage);
    auto* feld = new QLineEdit(vorgabe);
    feld->selectAll();
    lay->addWidget(feld);
    // Stays null when no parent folder is offered, which the last line tests before reading the
    // tick.
    QCheckBox* box = nullptr;
    if (unter && !unter->isEmpty()) {
        // Either separator ends a component in what the user sees.
        const QString name = pfad::basisname(QString(*unter).replace(u'\\', u'/'));
        box = new QCheckBox(
            t(QStringLiteral("als Unterordner in „{name}“"), {{QStringLiteral("name"), ohne_kuerzel(name)}}));
        lay->addWidget(box);
    }
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(t(QStringLiteral("Abbrechen")));
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    lay->addWidget(knoepfe);

    if (modal_ausfuehren(dialog) != QDialog::Accepted) return {};
    const QString name = bereinigen(feld->text());
    if (name.isEmpty()) return {};
    // Checks the cleaned name, the same text that is returned.
    for (QChar c : name)
        if (VERBOTEN.contains(c)) {
            meldung(fenster, QMessageBox::Warning, titel, t(QStringLiteral("Nicht erlaubt: \\ / : * ? \" < > |")));
            return {};
        }
    return {name, box && box->isChecked()};
}

}  // namespace zv::app

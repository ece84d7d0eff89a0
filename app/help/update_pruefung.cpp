/*
 * Runs at most one update check at a time on a worker thread and turns its reply into the chip, a
 * box or the dialog. _update_pruefen resets the flags and starts the worker; its reply goes to
 * _update_ergebnis, its end to _update_ende, which alone allows the next check. The free functions
 * above the class read single fields of the JSON reply, where a missing or mistyped field becomes
 * an empty value or a fallback.
 */
#include "app/help/update_pruefung.h"

#include <QJsonArray>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/shell/modal.h"
#include "app/shell/produkt.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

const QString WEBSEITE = QStringLiteral(ZV_WEBSEITE);

// A number gets the fewest digits that still give the same double, so 1.10 sent as a number reads
// "1.1" and 2.0 reads "2". Anything but text or number gives an empty string.
QString version_text(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

bool ist_neuer(const QJsonValue& version) { return version_tupel(VERSION) < version_tupel(version); }

QStringList neu_zeilen(const QJsonObject& info, const QString& sprache) {
    const QJsonObject neu = info.value(QStringLiteral("neu")).toObject();
    // The first list with entries wins and the two are never merged. A missing language, a value
    // that is no array and an empty array all move on to "en".
    for (const QString& code : {sprache, QStringLiteral("en")}) {
        const QJsonArray eintrag = neu.value(code).toArray();
        if (eintrag.isEmpty()) continue;
        QStringList zeilen;
        for (const QJsonValue& z : eintrag) zeilen.append(z.toString());
        return zeilen;
    }
    return {};
}

QString update_text(const QJsonObject& info) {
    const QJsonValue v = info.value(QStringLiteral("version"));
    // "?" stands in only when the key is missing; a null version leaves the place empty.
    QString text = t(QStringLiteral("Version {v} ist da (du hast {alt})."),
                     {{"v", v.isUndefined() ? QStringLiteral("?") : version_text(v)}, {"alt", VERSION}});
    const QStringList zeilen = neu_zeilen(info, sprache::aktiv());
    if (zeilen.isEmpty()) return text;
    text += QStringLiteral("\n\n") + t(QStringLiteral("Neu:")) + u'\n';
    QStringList punkte;
    for (const QString& z : zeilen) punkte.append(QStringLiteral("• ") + z);
    return text + punkte.join(u'\n');
}

bool portabel(const QString& daten, const QString& programm_ordner) {
    // Without a program folder the answer is no, before a path is joined from an empty one.
    return !programm_ordner.isEmpty() && pfad::gleich(daten, pfad::verbinden(programm_ordner, QStringLiteral("daten")));
}

QUrl download_adresse(const QJsonObject& info, bool ist_portabel) {
    const QJsonObject links = info.value(QStringLiteral("download")).toObject();
    const QString eintrag = links.value(ist_portabel ? QStringLiteral("portable") : QStringLiteral("setup")).toString();
    // The address comes from a server: only an https: page is opened.
    const QUrl adresse(eintrag, QUrl::StrictMode);
    if (adresse.isValid() && adresse.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        !adresse.host().isEmpty())
        return adresse;
    // Also reached when the wanted entry is missing: its empty text makes an invalid QUrl.
    return QUrl(WEBSEITE + sprache::aktiv() + u'/');
}

UpdatePruefung::UpdatePruefung(QWidget* fenster, QPushButton* b_update, Macher macher)
    : QObject(fenster), fenster_(fenster), b_update_(b_update), macher_(std::move(macher)) {
    if (!macher_) macher_ = [] { return new UpdateThread; };
}

void UpdatePruefung::_update_pruefen(bool von_hand) {
    // Both tests are needed: QThread emits finished from the worker just before it really ends, so
    // the thread can still be running when unterwegs_ is already false.
    if (unterwegs_ || (update_thread && update_thread->isRunning())) return;
    _update_von_hand = von_hand;
    _update_antwort = false;
    update_thread = macher_();
    unterwegs_ = true;
    connect(update_thread, &UpdateThread::fertig, this, &UpdatePruefung::_update_ergebnis);
    connect(update_thread, &QThread::finished, this, &UpdatePruefung::_update_ende);
    update_thread->start();
}

void UpdatePruefung::_update_ergebnis(const QJsonObject& info) {
    // Set before any box opens: a modal box runs its own event loop, in which _update_ende may
    // arrive, and a manual check would then warn despite its reply.
    _update_antwort = true;
    const QJsonValue v = info.value(QStringLiteral("version"));
    if (ist_neuer(v)) {
        // Kept beyond this call, because a later click on the chip opens the dialog from it.
        update_info = info;
        if (b_update_) {
            b_update_->setText(t(QStringLiteral("Update {v} verfügbar"), {{"v", version_text(v)}}));
            b_update_->show();
        }
        if (_update_von_hand) _update_zeigen();
    } else if (_update_von_hand) {
        standard_box(fenster_, QMessageBox::Information, t(QStringLiteral("Updates")),
                     t(QStringLiteral("Du hast die neueste Version ({v})."), {{"v", VERSION}}));
    }
}

void UpdatePruefung::_update_ende() {
    unterwegs_ = false;
    // An automatic check that fails stays silent.
    if (_update_von_hand && !_update_antwort)
        standard_box(fenster_, QMessageBox::Warning, t(QStringLiteral("Updates")),
                     t(QStringLiteral("{host} ist gerade nicht erreichbar. Bitte später noch einmal versuchen."),
                       {{"host", QUrl(UPDATE_URL).host()}}));
}

void UpdatePruefung::_update_zeigen() {
    // With no stored reply the dialog still works: the version reads "?", there are no news lines
    // and the download leads to the web page.
    const QJsonObject info = update_info.value_or(QJsonObject());
    QMessageBox box(QMessageBox::Information, t(QStringLiteral("Update verfügbar")), update_text(info),
                    QMessageBox::NoButton, fenster_);
    // The news come from a server: shown as they are, never as rich text with links.
    box.setTextFormat(Qt::PlainText);
    QPushButton* laden = box.addButton(t(QStringLiteral("Herunterladen")), QMessageBox::AcceptRole);
    box.addButton(t(QStringLiteral("Später")), QMessageBox::RejectRole);
    modal_ausfuehren(box);
    if (box.clickedButton() != laden) return;
    platform::gui::url_oeffnen(download_adresse(info, portabel()));
}

}  // namespace zv::app

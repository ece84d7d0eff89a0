#pragma once
// The update check of one main window: the automatic check at start and the
// manual one from the help menu, the header chip that announces a newer
// version, and the update dialog that opens the download address.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "app/workers/update_thread.h"
#include "engine/konstanten.h"

class QPushButton;
class QWidget;

namespace zv::app {

// The maker's web page, ending in "/"; the language code and "/" follow.
extern const QString WEBSEITE;

// The reply's version as text: a text as received, a number in its usual form.
QString version_text(const QJsonValue& v);
// Newer than VERSION, compared as version tuples.
bool ist_neuer(const QJsonValue& version);

// The news lines of the reply for `sprache`, else for "en", else none.
QStringList neu_zeilen(const QJsonObject& info, const QString& sprache);
// The update dialog's text in the active language: the version sentence and
// the news lines, if any.
QString update_text(const QJsonObject& info);

// Whether the program runs portable: its data folder is the folder "daten"
// beside the program (compared as paths, not as text prefixes).
bool portabel(const QString& daten = index::DATEN, const QString& programm_ordner = index::PROGRAMM_ORDNER);

// The reply's "portable" or "setup" address when it is an https: address,
// else the maker's page in the active language. The other entry never stands in.
QUrl download_adresse(const QJsonObject& info, bool portabel);

class UpdatePruefung : public QObject {
    Q_OBJECT
public:
    // Makes the worker of each check; tests hand in one with a fake request.
    using Macher = std::function<UpdateThread*()>;

    // `fenster` is the parent of every box; `b_update` the header chip, which
    // shows a newer version (connect its clicked to _update_zeigen).
    UpdatePruefung(QWidget* fenster, QPushButton* b_update, Macher macher = {});

    // Starts a check unless one is under way (which then keeps its kind).
    void _update_pruefen(bool von_hand = false);
    // The reply: a newer version shows the chip, and for a manual check the
    // dialog; otherwise a manual check says that the version is the newest.
    void _update_ergebnis(const QJsonObject& info);
    // The worker's end: a manual check without a reply warns.
    void _update_ende();
    // The update dialog for `update_info`; "Herunterladen" opens the address.
    void _update_zeigen();

    QPointer<UpdateThread> update_thread;
    bool _update_von_hand = false;
    bool _update_antwort = false;
    std::optional<QJsonObject> update_info;

private:
    QWidget* fenster_;
    QPointer<QPushButton> b_update_;
    Macher macher_;
    // From the start of a check until its end was handled, so the queued
    // signals of an ended check never meet the flags of the next one.
    bool unterwegs_ = false;
};

}  // namespace zv::app

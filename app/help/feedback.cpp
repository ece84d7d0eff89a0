/*
 * Shows the workflow guide in a modal dialog and prepares the feedback mail. For the mail,
 * feedback() collects subject and body, feedback_link() joins them into one mailto link, and
 * prozent_kodiert() encodes both so their characters cannot be read as parts of the link. The
 * finished link goes to the desktop; only when that reports failure do the clipboard and the
 * message box come into play.
 */
#include "app/help/feedback.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include "app/shell/konstanten.h"
#include "app/shell/modal.h"
#include "app/shell/produkt.h"
#include "app/shell/workflow.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"

namespace zv::app {

using sprache::t;

void workflow_zeigen(QWidget* fenster) {
    // The dialog lives on the stack. Label, scroll area and button box get their parents through
    // setWidget and addWidget, so they are destroyed with it on return.
    QDialog dlg(fenster);
    dlg.setWindowTitle(t(QStringLiteral("So geht's")));
    dlg.resize(640, 640);
    auto* l = new QVBoxLayout(&dlg);
    auto* text = new QLabel(WORKFLOW());
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setStyleSheet(QStringLiteral("font-size: 10.5pt; line-height: 140%;"));
    auto* rolle = new QScrollArea;
    // The label takes the width of the scroll area, so its text wraps to the dialog and only the
    // height has to scroll.
    rolle->setWidgetResizable(true);
    rolle->setFrameShape(QFrame::NoFrame);
    rolle->setWidget(text);
    l->addWidget(rolle, 1);
    auto* k = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(k, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    l->addWidget(k);
    modal_ausfuehren(dlg);
}

QByteArray prozent_kodiert(const QString& text) {
    static const char HEX[] = "0123456789ABCDEF";
    QByteArray aus;
    for (const char z : text.toUtf8()) {
        // A plain char may be signed. Without this cast a byte from 0x80 up could be negative,
        // fail the comparisons and index HEX out of bounds below.
        const auto b = static_cast<unsigned char>(z);
        const bool bleibt = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                            b == '.' || b == '_' || b == '~' || b == '/';
        if (bleibt) {
            aus += static_cast<char>(b);
        } else {
            aus += '%';
            // The high four bits give the first digit, the low four the second. "ü" is the bytes
            // C3 BC in UTF-8: 0xC3 splits into 12 and 3, giving "%C3", then "%BC" follows.
            aus += HEX[b >> 4];
            aus += HEX[b & 0x0F];
        }
    }
    return aus;
}

QString feedback_betreff() { return PRODUKT() + u' ' + VERSION + QStringLiteral(" – Feedback"); }

QString feedback_text(const QString& system, const QString& system_version) {
    return t(QStringLiteral("Hallo Zentavio-Team,\n\n(Beschreibe hier den Fehler oder deine Idee – gern mit "
                            "Screenshot im Anhang.)\n\n")) +
           QStringLiteral("---\n") + PRODUKT() + u' ' + VERSION + QStringLiteral(" · ") + system +
           QStringLiteral(" (") + system_version + QStringLiteral(") · ") + sprache::aktiv() + u'\n';
}

QByteArray feedback_link(const QString& betreff, const QString& text) {
    // The address goes in unencoded. An "&" typed in the text becomes "%26" and a line break
    // "%0A", so neither can end the body field early.
    return QByteArrayLiteral("mailto:") + SUPPORT.toUtf8() + QByteArrayLiteral("?subject=") + prozent_kodiert(betreff) +
           QByteArrayLiteral("&body=") + prozent_kodiert(text);
}

void feedback(QWidget* fenster) {
    // The system's own name stands where a Windows build names its release.
    const QByteArray link =
        feedback_link(feedback_betreff(), feedback_text(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()));
    // The link is already percent-encoded, hence fromEncoded on the bytes.
    if (platform::gui::mail_oeffnen(QUrl::fromEncoded(link, QUrl::TolerantMode))) return;
    QApplication::clipboard()->setText(SUPPORT);
    standard_box(fenster, QMessageBox::Information, t(QStringLiteral("Feedback")),
                 t(QStringLiteral("Schreib uns an {m} – die Adresse ist schon kopiert."), {{"m", SUPPORT}}));
}

}  // namespace zv::app

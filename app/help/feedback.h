#pragma once
// The two header actions that only show or hand over something: the
// recommended-workflow guide and the prepared feedback mail.

#include <QByteArray>
#include <QString>

class QWidget;

namespace zv::app {

// The guide in the active language in a modal 640 × 640 dialog over `fenster`.
void workflow_zeigen(QWidget* fenster);

// Percent-encoding of the UTF-8 bytes: letters, digits and "-._~/" stay,
// every other byte becomes "%" and two upper-case hex digits.
QByteArray prozent_kodiert(const QString& text);

// "<product> <version> – Feedback".
QString feedback_betreff();
// The translated greeting, "---" and the information line naming product,
// version, the operating system (`system`, `system_version`) and the active
// language code.
QString feedback_text(const QString& system, const QString& system_version);
// "mailto:<SUPPORT>?subject=…&body=…" with subject and body encoded.
QByteArray feedback_link(const QString& betreff, const QString& text);

// Opens the prepared mail in the desktop's mail program; when none takes it,
// puts the support address on the clipboard and tells the user so.
void feedback(QWidget* fenster);

}  // namespace zv::app

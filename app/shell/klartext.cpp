#include "app/shell/klartext.h"

#include <QTextDocument>

namespace zv::app {

QString klartext_tipp(const QString& text) {
    // Only what Qt would take for rich text needs escaping; the rest stays as it is.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString ohne_kuerzel(const QString& name) { return QString(name).replace(u'&', QStringLiteral("&&")); }

}  // namespace zv::app

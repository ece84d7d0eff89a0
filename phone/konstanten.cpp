/*
 * Holds the search paths, skipped folders and extensions of the device search, and turns device
 * names into names usable in a local path.
 */
#include "phone/konstanten.h"

#include "engine/konstanten.h"

namespace zv::handy {

const QList<QStringList> SUCHPFADE = {
    {"DCIM"},
    {"Pictures"},
    {"Movies"},
    {"WhatsApp", "Media", "WhatsApp Images"},
    {"WhatsApp", "Media", "WhatsApp Video"},
    {"Android", "media", "com.whatsapp", "WhatsApp", "Media", "WhatsApp Images"},
    {"Android", "media", "com.whatsapp", "WhatsApp", "Media", "WhatsApp Video"},
};

const QSet<QString> AUSLASSEN =
    index::AUSSCHLUSS_ORDNER + QSet<QString>{".trash", ".thumbnails", ".statuses", "cache", ".cache", "sent", "private"};

const QSet<QString> ENDUNGEN = index::BILD_EXT + index::RAW_EXT + index::VIDEO_EXT;

const QString _UNGUELTIG = QStringLiteral("<>:\"/\\|?*");

QString _ersetzt(const QString& name) {
    QString aus = name;
    // One character for one, so the length stays: "IMG:1?.jpg" becomes "IMG_1_.jpg".
    for (QChar& c : aus)
        if (_UNGUELTIG.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'_';
    return aus;
}

QString _sicherer_name(const QString& name) {
    const QString aus = _ersetzt(name);
    // Only these exact names are caught here; "..." passes unchanged, and "/" has already become
    // "_".
    if (aus.isEmpty() || aus == u"." || aus == u"..") return QStringLiteral("_");
    return aus;
}

}  // namespace zv::handy

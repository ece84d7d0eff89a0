#pragma once
// Settings are tested for truth the way their JSON values read: false, 0, an
// empty text or list and null are false; everything else is true.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace zv::app {

inline bool wahr(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Bool: return v.toBool();
        case QJsonValue::Double: return v.toDouble() != 0;
        case QJsonValue::String: return !v.toString().isEmpty();
        case QJsonValue::Array: return !v.toArray().isEmpty();
        case QJsonValue::Object: return !v.toObject().isEmpty();
        default: return false;
    }
}

}  // namespace zv::app

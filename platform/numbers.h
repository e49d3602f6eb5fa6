#pragma once
// Whether a model value is a number rather than text: SQLite hands back each value with its own
// type, and a text of digits (a goods number, a barcode) stays text in every output.

#include <QVariant>

namespace tarv::platform {

inline bool isNumeric(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace tarv::platform

#pragma once
// The conditions the till's statistics share, for the statements of the ranking and the
// commission.

#include "members/tillreports.h"

namespace tarv::members {

// " AND …" conditions and their values, in the order the text names them.
struct TillLimits {
    QString text;
    foundation::SqlParams params;

    void add(const QString& condition, const QVariant& value)
    {
        text += QStringLiteral(" AND ") + condition;
        params << value;
    }
};

// The period on `date`; the operator's warehouses on the list column `warehouses` when he is
// bound to them (nullptr: every warehouse).
TillLimits tillLimits(const TillScope& scope, const char* date, const char* warehouses);

} // namespace tarv::members

#pragma once
// Definitions of the account-set tables, as data.

#include <QtGlobal>

#include <vector>

namespace tarv::foundation::schema {

enum class ColumnType { Counter, Varchar, Nvarchar, Numeric, Int, Bit, Text };

struct ColumnDef {
    const char* name;
    ColumnType type;
    int size = 0; // characters of a varchar/nvarchar column
    bool notNull = false;
};

// A seed value: a text, a whole or decimal number, or a pattern filled in when the table is
// created ({today}, {brandName}, {makerFullName}, {makerCompanyShortName}, {makerPhone}).
struct SeedValue {
    enum class Kind { Text, Integer, Real, Computed };
    Kind kind;
    const char* text = nullptr;
    qint64 integer = 0;
    double real = 0;

    constexpr SeedValue(const char* t) : kind(Kind::Text), text(t) {}
    constexpr SeedValue(int n) : kind(Kind::Integer), integer(n) {}
    constexpr SeedValue(double d) : kind(Kind::Real), real(d) {}
    static constexpr SeedValue computed(const char* pattern)
    {
        SeedValue v("");
        v.kind = Kind::Computed;
        v.text = pattern;
        return v;
    }
};

struct SeedField {
    const char* column;
    SeedValue value;
};

using SeedRow = std::vector<SeedField>;
using IndexDef = std::vector<const char*>;

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns; // `id` first
    std::vector<SeedRow> seeds;     // inserted in this order
    std::vector<IndexDef> indexes;
    // Master data and settings that clearing the business data keeps.
    bool keptByClearing = false;
};

// Every table, in the order a new account set creates them.
const std::vector<TableDef>& tableDefinitions();

} // namespace tarv::foundation::schema

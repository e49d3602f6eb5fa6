#pragma once
// The fixed-asset register's rows: each a signed movement of one asset (a purchase positive, a
// disposal negative), several under one asset number. Posts nothing elsewhere. No widgets here.

#include "finance/cashjournal.h"

#include <QString>

#include <optional>

namespace tarv::finance {

struct AssetInput {
    QString number;   // zc_bh
    QString name;     // zc_mc
    QString date;     // zc_rq, yyyy-MM-dd
    QString category; // zc_lx
    QString unit;     // zc_dw
    double amount = 0;
    QString dept;     // zc_bm
    QString months;   // zc_zjys
    QString supplier; // zc_ghs
    QString classification; // zc_nbfl
    QString model;    // zc_ggxh
    QString note;
    QString employee; // u_name
};

// "add" appends a row, "modi" rewrites row `id`; the refusal, empty when saved.
QString saveAsset(foundation::Db& db, const foundation::Session& s, const QString& mode, qint64 id, const AssetInput& in);
void deleteAsset(foundation::Db& db, qint64 id);
// The attributes of the asset's first row under the number, the amount 0: a further movement
// needs only its amount and date.
std::optional<AssetInput> assetOfNumber(foundation::Db& db, const QString& number);

enum class AssetDirection { All, Increase, Decrease };
struct AssetFilter {
    QString from; // yyyy-MM-dd, both inclusive
    QString to;
    AssetDirection direction = AssetDirection::All;
    QString key; // trimmed and cleaned
};
using AssetQuery = JournalQuery;
AssetQuery assetListQuery(const AssetFilter& f);

} // namespace tarv::finance

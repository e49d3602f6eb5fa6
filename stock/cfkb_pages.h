#pragma once
// The pages of the split and bundle window that work on saved documents: the pending splits and
// bundles (lines corrected, redated, deleted, audited) and the audited ones by period (viewed,
// printed, exported, their audit cancelled). Each page is made into the window's tab widget:
//
//     const ui::PartPages pages = stock::addPartPages(*cxPage, db, s, forms, [this](const DocumentKind& k) {
//         if (&k == &kinds::split()) initcxTab1(); else initcxTab2();
//     });
//
// The two query pages share the warehouse and employee chosen in TF_Cfkb_Cx until it is used
// again.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QString>

#include <functional>
#include <memory>

class QTabWidget;

namespace tarv::foundation {
struct DocumentKind;
}

namespace tarv::shell {
class FormRegistry;
}

namespace tarv::ui {
class PendingTab;
class QueryTab;
struct PendingTabKind;
struct QueryTabKind;
struct StockQueryFilters;
} // namespace tarv::ui

namespace tarv::stock {

// The pending splits (CF) and bundles (KB) with their header goods, warehouse and employee.
const ui::PendingTabKind& splitPendingKind();
const ui::PendingTabKind& bundlePendingKind();
// The audited splits and bundles, one row per document with its lines below.
const ui::QueryTabKind& splitQueryKind();
const ui::QueryTabKind& bundleQueryKind();

// "待审核拆分单" (kinds::split()) or "待审核捆绑单" (kinds::bundle()) as the next page of `tabs`: each visit
// starts on an empty key; lines through TF_Cfkb_Add / TF_Cfkb_Sele (TF_Cfkb_Add2 / TF_Cfkb_Sele2)
// when registered, a bundle's cost following its lines; `entryRenew` runs after a date change,
// for the entry page to take a fresh number.
ui::PendingTab* addPartPendingPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                                   const foundation::DocumentKind& kind, std::function<void()> entryRenew);

// "拆分查询" or "捆绑查询" as the next page of `tabs`: each visit starts on this month's
// documents; "高级查询" sets `filters`, which every search of a page sharing them reads.
ui::QueryTab* addPartQueryPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                               const foundation::DocumentKind& kind,
                               std::shared_ptr<ui::StockQueryFilters> filters);

struct PartPages {
    ui::PendingTab* splitPending = nullptr;
    ui::PendingTab* bundlePending = nullptr;
    ui::QueryTab* splitQuery = nullptr;
    ui::QueryTab* bundleQuery = nullptr;
    std::shared_ptr<ui::StockQueryFilters> filters{}; // listWarehouseFilter, listHandlerFilter
};
// The four pages in their order after the entry pages; `entryRenew` gets the kind redated.
PartPages addPartPages(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                       std::function<void(const foundation::DocumentKind&)> entryRenew);

// A saved split or bundle on cfd / kbd, or without cost prices cfd2 / kbd2; previewed, or
// printed without a dialog. A header, warehouse or employee gone is told instead.
void printPartDocument(shell::FormRegistry& forms, const QString& number, bool preview);

} // namespace tarv::stock

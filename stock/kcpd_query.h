#pragma once
// The stocktake window's third tab "库存盘点查询": audited stocktakes of a period by document or
// by line, viewed, printed, exported, one audit cancelled, and "取消盘点之后的全部单据", which
// cancels every document booked after the last audited stocktake so that stock can be counted
// again from a known state.
//
//     query = stock::addStocktakeQuery(*this, db_, s_, hooks);

namespace tarv::foundation {
class Db;
struct Session;
} // namespace tarv::foundation

namespace tarv::ui {
class DocumentWindow;
class StockQueryTab;
struct DocumentWindowHooks;
struct StockQueryShape;
} // namespace tarv::ui

namespace tarv::stock {

const ui::StockQueryShape& stocktakeQueryShape();

// The tab "库存盘点查询" of `window`, its button btnUnChkAll wired and shown with the cancel
// right on each activation.
ui::StockQueryTab* addStocktakeQuery(ui::DocumentWindow& window, foundation::Db& db, foundation::Session& s, ui::DocumentWindowHooks& hooks);

// btnUnChkAll of a stocktake query tab: the question, the run and its report.
void cancelAfterLastStocktakeClick(ui::StockQueryTab& tab, foundation::Db& db, foundation::Session& s);

} // namespace tarv::stock

// The stocktake in the busy shop: every one of the 20,000 goods of a warehouse picked at once into
// a new stocktake (the picker opened, the whole list selected and picked, OK writing the lines).
#include "bench/bench_main.h"
#include "bench/shop_data.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "stock/kcpd_add.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDialog>

#include <functional>

using namespace tarv::foundation;
using tarv::bench::busyShop;
using tarv::bench::Shop;
namespace sizes = tarv::bench::sizes;

namespace {

// The user of the picker: the dialog driven by a callback, every box answered No.
class Driven : public tarv::ui::ModalRunner {
public:
    explicit Driven(std::function<void(QDialog&)> drive) : drive_(std::move(drive)) { previous_ = tarv::ui::setModalRunner(this); }
    ~Driven() override { tarv::ui::setModalRunner(previous_); }
    int exec(QDialog& dialog) override
    {
        drive_(dialog);
        return dialog.result();
    }

private:
    std::function<void(QDialog&)> drive_;
    tarv::ui::ModalRunner* previous_;
};

class Silent : public tarv::ui::Messages {
public:
    Silent() { previous_ = tarv::ui::setMessages(this); }
    ~Silent() override { tarv::ui::setMessages(previous_); }
    void notice(const QString&) override {}
    void failure(const QString&, const QString&) override {}
    bool confirm(const QString&) override { return false; }
    tarv::ui::Answer confirm3(const QString&) override { return tarv::ui::Answer::No; }

private:
    tarv::ui::Messages* previous_;
};

void BM_StocktakePickAllGoodsOfAWarehouse(benchmark::State& state)
{
    Shop& shop = busyShop();
    Db& db = shop.db();
    const DocumentKind& kind = *findKind(QStringLiteral("PD"));
    // The generated goods leave their disabled flag empty; a shop's goods in use carry 0.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_jy=0 WHERE g_jy IS NULL"));
    tarv::ui::GoodsPicker picker(db, shop.s, tarv::stock::stocktakePicker);
    Silent silent;
    int listed = 0;
    Driven driven([&](QDialog&) {
        picker.show();
        listed = picker.cxGrid1->rowCount();
        picker.cxGrid1->selectAll();
        picker.addSelected();
        picker.btnOKClick();
        picker.hide();
    });
    int copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentEntry entry(db, shop.s, kind);
        entry.start(shop.s.clock.today());
        state.ResumeTiming();
        copied = picker.pick({.kind = &kind, .entry = &entry, .warehouse = QStringLiteral("100001")});
        state.PauseTiming();
        entry.deleteOwnLines();
        state.ResumeTiming();
    }
    if (listed != sizes::goodsCount || copied != listed)
        state.SkipWithError(QStringLiteral("%1 goods listed, %2 lines written").arg(listed).arg(copied).toStdString().c_str());
    state.counters["lines"] = copied;
}

} // namespace

BENCHMARK(BM_StocktakePickAllGoodsOfAWarehouse)->Unit(benchmark::kMillisecond)->Iterations(3);

#include "purchasing/cgrk_sele.h"

#include "foundation/db/record.h"
#include "foundation/services/lookups.h"
#include "purchasing/formparts_p.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::purchasing {

using namespace foundation;
using ui::LineMode;

namespace {

const std::vector<ui::FormAction<TF_Cgrk_Sele>> seleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Cgrk_Sele::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Cgrk_Sele::btnCancelClick},
};

QLineEdit* shownBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QDate dateOf(const QString& text, const QDate& fallback)
{
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : fallback;
}

} // namespace

TF_Cgrk_Sele::TF_Cgrk_Sele(const shell::FormContext& c) : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Cgrk_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品入库)"));

    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(goods);
    lsn = valueLabel("lsn", goods);
    lname = valueLabel("lname", goods);
    lgg = valueLabel("lgg", goods);
    ldw = valueLabel("ldw", goods);
    lcolor = valueLabel("lcolor", goods);
    lbz = valueLabel("lbz", goods);
    lsccs = valueLabel("lsccs", goods);
    lkc = valueLabel("lkc", goods);
    const std::vector<std::pair<const char*, QLabel*>> shown = {{"商品编号：", lsn}, {"商品名称：", lname}, {"规格型号：", lgg},
                                                                {"单位：", ldw},     {"颜色：", lcolor},    {"备注：", lbz},
                                                                {"生产厂商：", lsccs}, {"当前库存：", lkc}};
    for (int i = 0; i < int(shown.size()); ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(shown[i].first), goods), i / 2, (i % 2) * 2);
        g->addWidget(shown[i].second, i / 2, (i % 2) * 2 + 1);
    }

    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->installEventFilter(this);
    tjhsl = shownBox("tjhsl", this);
    trksl = shownBox("trksl", this);
    tjsn = shownBox("tjsn", this);
    dateJhrq = new ui::DateEdit(this);
    dateJhrq->setObjectName(QStringLiteral("dateJhrq"));
    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("入库数量："), this), 0, 0);
    inputs->addWidget(tsl, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("进货数量："), this), 0, 2);
    inputs->addWidget(tjhsl, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("已入库数："), this), 1, 0);
    inputs->addWidget(trksl, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("进货单号："), this), 1, 2);
    inputs->addWidget(tjsn, 1, 3);
    inputs->addWidget(new QLabel(QStringLiteral("交货日期："), this), 2, 0);
    inputs->addWidget(dateJhrq, 2, 1);

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(goods);
    layout->addLayout(inputs);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    setTabOrder(tsl, dateJhrq);
    setTabOrder(dateJhrq, btnOK);

    actions_ = new ui::FormActions(*this, seleActions);
    actions_->setEnterMovesOn(true);
}

bool TF_Cgrk_Sele::edit(LineMode mode, qint64 link, qint64 id, const ui::LineTarget& target)
{
    mode_ = mode;
    link_ = link;
    id_ = id;
    target_ = target;
    wrote_ = false;
    s_.formGoodsNo = QString::number(link);

    line_ = receiptLine(db_, link);
    if (!line_.found) return false;
    const Record goods = readRecord(db_,
                                    QStringLiteral("SELECT g_name, gg_name, color_name, g_bz, g_sccs FROM qvd_goods "
                                                   "WHERE g_sn=? AND g_jy=0 AND g_sn<>'00000000' LIMIT 1"),
                                    {line_.goods});
    if (goods.isEmpty()) return false;
    lsn->setText(line_.goods);
    lname->setText(goods.text(QStringLiteral("g_name")));
    lgg->setText(goods.text(QStringLiteral("gg_name")));
    ldw->setText(line_.unit);
    lcolor->setText(goods.text(QStringLiteral("color_name")));
    lbz->setText(goods.text(QStringLiteral("g_bz")));
    lsccs->setText(goods.text(QStringLiteral("g_sccs")));
    lkc->setText(getStockQty(db_, target.warehouse, line_.goods));
    ui::setQtyEditFormat(*tsl, s_);
    tjhsl->setText(QString::number(line_.purchased));
    trksl->setText(QString::number(line_.received));
    tjsn->setText(line_.receipt);

    const QDate today = s_.clock.date();
    double quantity = line_.purchased - line_.received;
    QDate date = today;
    if (mode == LineMode::ModifyStaged) {
        const Record r = readRecord(db_, QStringLiteral("SELECT ts_sl, t_jhrq FROM qvd_tempspxf2 WHERE id=? AND a_name=?"),
                                    {id, s_.operatorName});
        quantity = r.number(QStringLiteral("ts_sl"));
        date = dateOf(r.text(QStringLiteral("t_jhrq")), today);
    } else if (mode == LineMode::ModifyLine || mode == LineMode::ModifyPending) {
        const Record r = readRecord(db_, QStringLiteral("SELECT rk_sl, t_jhrq FROM qvd_rksp WHERE id=?"), {id});
        quantity = r.number(QStringLiteral("rk_sl"));
        date = dateOf(r.text(QStringLiteral("t_jhrq")), today);
    }
    tsl->setValue(quantity);
    dateJhrq->setDate(date);
    tsl->setFocus();
    tsl->selectAll();
    ui::execModal(*this);
    return wrote_;
}

void TF_Cgrk_Sele::btnOKClick()
{
    const double quantity = tsl->value();
    if (const QString refusal = goodsInQuantityRefusal(db_, link_, quantity); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        tsl->setFocus();
        return;
    }
    const QString date = dateJhrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    switch (mode_) {
    case LineMode::AddStaged:
        if (const QString repeated = stageReceiptLine(db_, s_, link_, quantity, date, target_.number()); !repeated.isEmpty()) {
            ui::msg().notice(repeated);
            return;
        }
        break;
    case LineMode::ModifyStaged:
        restageReceiptLine(db_, s_, id_, quantity, date);
        break;
    case LineMode::ModifyLine:
        setGoodsInLine(db_, s_, id_, quantity, date, false);
        break;
    case LineMode::ModifyPending:
        // Whoever corrects a pending line answers for it.
        setGoodsInLine(db_, s_, id_, quantity, date, true);
        break;
    case LineMode::NewLine:
        if (!target_.entry) return;
        appendGoodsInLine(db_, s_, *target_.entry, link_, quantity, date);
        break;
    }
    wrote_ = true;
    accept();
}

void TF_Cgrk_Sele::btnCancelClick()
{
    reject();
}

bool TF_Cgrk_Sele::eventFilter(QObject* watched, QEvent* event)
{
    // A quantity received is never negative: the minus key does not get in.
    if (watched == tsl && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Minus || key->text() == QLatin1String("-")) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarv::purchasing

/*
 * Lets the user trade a member's points for gifts: the member is looked up, gifts are picked from
 * one warehouse's stock and put as lines into entry_, and btnOkClick books them. The lines live in
 * qvd_dhzp, so after a change reopenLines reads them again, and the row count of that grid decides
 * what is enabled. start begins a document and has to run before gifts are added. The label hy_bh,
 * filled by lookUpMember, carries the member to adding and booking. Leaving goes through reject,
 * which asks about unbooked lines.
 */
#include "members/dhzp.h"

#include "foundation/documents/kinds.h"
#include "foundation/posting/giftexchange.h"
#include "foundation/services/defaults.h"
#include "foundation/services/oplog.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/giftlist.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::members {

using namespace foundation;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// F5 has an entry of its own, without a condition, because btnOk is enabled by hasLines: with the
// picker open on a document that has no lines yet, F5 must still take the chosen gift. btnOkClick
// tells the two cases apart.
const std::vector<ui::FormAction<TF_Dhzp>> dhzpActions = {
    {.control = "btnGoods", .run = &TF_Dhzp::btnGoodsClick},
    {.control = "btnDel", .keys = {Qt::Key_F3}, .enabled = &TF_Dhzp::hasLines, .run = &TF_Dhzp::btnDelClick},
    {.control = "btnSl", .keys = {Qt::Key_F4}, .enabled = &TF_Dhzp::hasLines, .run = &TF_Dhzp::btnSlClick},
    {.control = "btnOk", .enabled = &TF_Dhzp::hasLines, .run = &TF_Dhzp::btnOkClick},
    {.control = "btnExit", .run = &TF_Dhzp::btnExitClick},
    {.control = "btnKhOK", .run = &TF_Dhzp::btnKhOKClick},
    {.control = "btnKhExit", .run = &TF_Dhzp::hidePicker},
    {.control = "btnOk2", .run = &TF_Dhzp::btnOk2Click},
    {.control = "btnSlExit", .run = &TF_Dhzp::hideQuantity},
    {.keys = {Qt::Key_F2}, .run = &TF_Dhzp::f2Key},
    {.keys = {Qt::Key_F5}, .run = &TF_Dhzp::btnOkClick},
    {.keys = {Qt::Key_F6}, .run = &TF_Dhzp::f6Key},
    {.keys = {Qt::Key_F7}, .run = &TF_Dhzp::f7Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Dhzp::escKey},
};

// The hidden id names the line for deletion and for a change of quantity.
const std::vector<GridColumn> lineColumns = {
    {.field = "g_sn", .caption = "赠品编号", .width = 100}, {.field = "g_name", .caption = "赠品名称", .width = 200},
    {.field = "dh_zpjf", .caption = "兑换积分"},             {.field = "dh_sl", .caption = "数量"},
    {.field = "dh_jf", .caption = "总积分"},                 ui::hiddenColumn("id"),
};

const std::vector<GridColumn> giftColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 100}, {.field = "g_name", .caption = "商品名称", .width = 200},
    {.field = "g_zpjf", .caption = "兑换积分"},             {.field = "dw_name", .caption = "单位", .width = 60},
    {.field = "gg_name", .caption = "款型说明"},            {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "kc_sl", .caption = "当前库存"},              ui::hiddenColumn("g_jm"),
};

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = ui::named(new QLabel(parent), name);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

// The database and the session are kept as references, so both must outlive the form.
TF_Dhzp::TF_Dhzp(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Dhzp(c.db, QStringLiteral("Q_Dhzp")),
      Q_GoodsCX(c.db, QStringLiteral("Q_GoodsCX")), entry_(c.db, c.session, giftExchangeKind())
{
    setObjectName(QStringLiteral("TF_Dhzp"));
    setWindowTitle(QStringLiteral("兑换赠品"));
    resize(820, 560);
    gldjh = valueLabel(this, "gldjh");
    thybh = ui::named(new ui::KeyBox(this), "thybh");
    thybh->setMaxLength(32);
    hy_bh = valueLabel(this, "hy_bh");
    hy_name = valueLabel(this, "hy_name");
    hl_name = valueLabel(this, "hl_name");
    hy_jf = valueLabel(this, "hy_jf");
    chkGk = ui::named(new QCheckBox(QStringLiteral("普通顾客(F7)"), this), "chkGk");
    tzpmc = ui::named(new QLineEdit(this), "tzpmc");
    btnGoods = ui::actionButton("btnGoods", "...", this);
    comCk = ui::named(new QComboBox(this), "comCk");
    btnDel = ui::actionButton("btnDel", "删除(F3)", this);
    btnSl = ui::actionButton("btnSl", "数量(F4)", this);
    btnOk = ui::actionButton("btnOk", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    cxGridView = ui::listGrid("cxGridView", lineColumns,
                              {GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("dh_sl")),
                               GridFooter::sum(QStringLiteral("dh_jf"))},
                              &Q_Dhzp, this);

    RzPanel_Goods = ui::named(new QFrame(this), "RzPanel_Goods");
    cxGrid6View = ui::listGrid("cxGrid6View", giftColumns, {}, &Q_GoodsCX, RzPanel_Goods);
    cxGrid6View->setKeyField(QStringLiteral("g_sn"));
    btnKhOK = ui::actionButton("btnKhOK", "确定(F5)", RzPanel_Goods);
    btnKhExit = ui::actionButton("btnKhExit", "退出(Esc)", RzPanel_Goods);
    lblNoGifts = ui::named(new QLabel(RzPanel_Goods), "lblNoGifts");
    lblNoGifts->setWordWrap(true);
    lblNoGifts->hide();
    auto* picker = new QVBoxLayout(RzPanel_Goods);
    picker->addWidget(lblNoGifts);
    picker->addWidget(cxGrid6View, 1);
    picker->addLayout(ui::buttonRow({btnKhOK, btnKhExit}));

    RzPanel_Sl = ui::named(new QFrame(this), "RzPanel_Sl");
    slName = ui::named(new QLabel(RzPanel_Sl), "slName");
    slOld = ui::named(new QLabel(RzPanel_Sl), "slOld");
    txsl = ui::named(new QLineEdit(RzPanel_Sl), "txsl");
    // QLineEdit sends returnPressed only for text the validator accepts, so Enter on an empty box
    // does nothing.
    txsl->setValidator(new QDoubleValidator(0, 999999999, 6, txsl));
    btnOk2 = ui::actionButton("btnOk2", "确定", RzPanel_Sl);
    btnSlExit = ui::actionButton("btnSlExit", "退出", RzPanel_Sl);
    auto* qty = new QGridLayout(RzPanel_Sl);
    qty->addWidget(new QLabel(QStringLiteral("商品名称："), RzPanel_Sl), 0, 0);
    qty->addWidget(slName, 0, 1);
    qty->addWidget(new QLabel(QStringLiteral("原  数  量："), RzPanel_Sl), 1, 0);
    qty->addWidget(slOld, 1, 1);
    qty->addWidget(new QLabel(QStringLiteral("新  数  量："), RzPanel_Sl), 2, 0);
    qty->addWidget(txsl, 2, 1);
    qty->addLayout(ui::buttonRow({btnOk2, btnSlExit}), 3, 0, 1, 2);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("兑换单号："), this), 0, 0);
    head->addWidget(gldjh, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("会员卡号或电话(F6)："), this), 0, 2);
    head->addWidget(thybh, 0, 3);
    head->addWidget(chkGk, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("会员编号："), this), 1, 0);
    head->addWidget(hy_bh, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("会员名称："), this), 1, 2);
    head->addWidget(hy_name, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("会员级别："), this), 2, 0);
    head->addWidget(hl_name, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("会员积分："), this), 2, 2);
    head->addWidget(hy_jf, 2, 3);
    auto* pickRow = new QHBoxLayout;
    pickRow->addWidget(new QLabel(QStringLiteral("赠品名称(F2)："), this));
    pickRow->addWidget(tzpmc, 1);
    pickRow->addWidget(btnGoods);
    pickRow->addWidget(new QLabel(QStringLiteral("选择仓库："), this));
    pickRow->addWidget(comCk);
    pickRow->addStretch();
    pickRow->addWidget(btnDel);
    pickRow->addWidget(btnSl);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(pickRow);
    // The picker and the quantity panel float over the lines, so that nothing on the form moves
    // when they come and go; made after the grid, they lie above it.
    auto* lines = new QGridLayout;
    lines->addWidget(cxGridView, 0, 0);
    lines->addWidget(RzPanel_Goods, 0, 0);
    lines->addWidget(RzPanel_Sl, 0, 0, Qt::AlignCenter);
    for (QWidget* panel : {RzPanel_Goods, RzPanel_Sl}) {
        static_cast<QFrame*>(panel)->setFrameShape(QFrame::StyledPanel);
        // Without a filled background the lines below would show through the panel.
        panel->setAutoFillBackground(true);
        QSizePolicy keep = panel->sizePolicy();
        // A layout normally gives a hidden widget no room. Keeping its size holds the shared cell
        // at the size of the largest of the three.
        keep.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(keep);
    }
    layout->addLayout(lines, 1);
    layout->addLayout(ui::buttonRow({btnOk, btnExit}));

    connect(thybh, &QLineEdit::returnPressed, this, [this] { lookUpMember(); });
    connect(chkGk, &QCheckBox::toggled, this, [this] { chkGkClick(); });
    connect(tzpmc, &QLineEdit::textChanged, this, [this] { filterPicker(); });
    // The first Enter opens the picker, filtered by the text typed so far, and the second takes
    // the current gift, so a gift can be added without the mouse.
    connect(tzpmc, &QLineEdit::returnPressed, this, [this] {
        if (!pickerShown()) btnGoodsClick();
        else btnKhOKClick();
    });
    connect(cxGrid6View, &ui::Grid::activated, this, [this] { btnKhOKClick(); });
    connect(txsl, &QLineEdit::returnPressed, this, [this] { btnOk2Click(); });
    // Comes after the widgets, since the action table refers to them by name.
    actions_ = new ui::FormActions(*this, dhzpActions);
}

TF_Dhzp::~TF_Dhzp()
{
    // The query members die before the base class deletes the child widgets, so the grids showing
    // them are deleted here first.
    delete cxGridView;
    delete cxGrid6View;
}

void TF_Dhzp::FormActivate()
{
    start(true);
}

// After a booking the form starts afresh without the opener's member.
void TF_Dhzp::start(bool withOpenersMember)
{
    entry_.start(s_.clock.today());
    gldjh->setText(entry_.number());
    {
        // Kept quiet so that chkGkClick does not run; what it would change is reset below.
        const QSignalBlocker quiet(chkGk);
        chkGk->setChecked(false);
    }
    thybh->clear();
    // The box may still be disabled by a ticked chkGk, and with the signal blocked nothing else
    // enables it again.
    thybh->setEnabled(true);
    for (QLabel* l : {hy_bh, hy_name, hl_name, hy_jf}) l->clear();
    {
        // Otherwise clearing the text would filter the gifts left from the last picking.
        const QSignalBlocker quiet(tzpmc);
        tzpmc->clear();
    }
    RzPanel_Goods->hide();
    RzPanel_Sl->hide();
    ui::fillOperatorWarehouseCombo(*comCk, db_, s_, QString());
    const int preferred = comCk->findText(getDefaultWarehouseName(db_));
    // Takes the default warehouse if the operator's list has it, otherwise the first entry, and no
    // entry when the list is empty.
    comCk->setCurrentIndex(preferred >= 0 ? preferred : (comCk->count() > 0 ? 0 : -1));
    // Has to follow the filling of comCk, because it locks that box when the entry already has
    // lines, such as those kept by a refused booking on closing.
    reopenLines();
    for (ui::Grid* g : {cxGridView, cxGrid6View}) g->applySession(s_);
    // The opener hands over a card number in formDocKind, as btnDhzpClick of TF_Hygl does with
    // hy_bh. lookUpMember sets the focus itself, to the gift box on success and back to the member
    // box on failure.
    if (withOpenersMember && !s_.formDocKind.isEmpty()) {
        thybh->setText(s_.formDocKind);
        lookUpMember();
    } else {
        thybh->setFocus();
    }
}

// Counts the rows shown, not the table, so the answer is right only once reopenLines has run after
// a change.
bool TF_Dhzp::hasLines() const
{
    return cxGridView->rowCount() > 0;
}

bool TF_Dhzp::pickerShown() const
{
    return RzPanel_Goods->isVisible();
}

bool TF_Dhzp::quantityShown() const
{
    return RzPanel_Sl->isVisible();
}

bool TF_Dhzp::memberBoxEnabled() const
{
    return thybh->isEnabled();
}

QString TF_Dhzp::warehouse() const
{
    return ui::chosenComboCode(*comCk);
}

void TF_Dhzp::reopenLines()
{
    // The condition sits in a subquery on qvd_dhzp alone, so its column names cannot clash with
    // those of the joined qvd_goods. The left join keeps a line whose goods record is gone, with
    // an empty name.
    const SqlCondition own = entry_.ownLines();
    openQuery(Q_Dhzp,
              QStringLiteral("SELECT l.id, l.g_sn, g.g_name, l.dh_zpjf, l.dh_sl, l.dh_jf FROM qvd_dhzp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
                             "WHERE l.id IN (SELECT id FROM qvd_dhzp WHERE ")
                  + own.text + QStringLiteral(") ORDER BY l.id"),
              own.values);
    // Gifts are added and booked with the one warehouse chosen here, so it stays fixed while there
    // are lines. Deleting the last line frees the box again.
    comCk->setEnabled(!hasLines());
    actions_->refresh();
}

// The labels are emptied before the search, so a failed one leaves hy_bh empty and a later booking
// cannot go to the member shown before.
void TF_Dhzp::lookUpMember()
{
    for (QLabel* l : {hy_bh, hy_name, hl_name, hy_jf}) l->clear();
    const GiftMember m = findGiftMember(db_, thybh->text());
    if (!m.found) {
        ui::msg().notice(QStringLiteral("该会员信息不存在，请重新输入！"));
        thybh->clear();
        thybh->setFocus();
        return;
    }
    hy_bh->setText(m.cardNo);
    hy_name->setText(m.name);
    hl_name->setText(m.level);
    hy_jf->setText(QString::number(m.points));
    tzpmc->setFocus();
}

// An ordinary customer and a member exclude each other: ticking the box empties hy_bh, which is
// what adding and booking read. Unticking brings no member back; the card has to be looked up
// again.
void TF_Dhzp::chkGkClick()
{
    if (chkGk->isChecked()) {
        thybh->clear();
        for (QLabel* l : {hy_bh, hy_name, hl_name, hy_jf}) l->clear();
    }
    thybh->setEnabled(!chkGk->isChecked());
}

void TF_Dhzp::btnGoodsClick()
{
    // The inner join lists gifts that have a stock row in the chosen warehouse; a row with a stock
    // of 0 still counts. A null g_iszp or g_sy is read as 0 and leaves the goods out.
    openQuery(Q_GoodsCX,
              QStringLiteral("SELECT g.g_sn, g.g_jm, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_zpjf, k.kc_sl FROM qvd_goods g "
                             "JOIN qvd_kcsp k ON k.g_sn=g.g_sn AND k.ck_sn=? "
                             "WHERE coalesce(g.g_iszp,0)<>0 AND coalesce(g.g_sy,0)<>0 ORDER BY g.g_sn"),
              {warehouse()});
    // Tested before filtering, so the explanation appears when the warehouse has no gifts at all
    // and not when the typed text matches none.
    const bool none = Q_GoodsCX.rowCount() == 0;
    if (none) lblNoGifts->setText(ui::emptyGiftListText(db_, ui::GiftList::Exchange));
    lblNoGifts->setVisible(none);
    // Text may have been typed before the picker opened, so the filter is applied to the fresh
    // rows too.
    filterPicker();
    RzPanel_Sl->hide();
    RzPanel_Goods->show();
    cxGrid6View->setFocus();
}

void TF_Dhzp::filterPicker()
{
    // Trimmed and upper-cased first: " ab " searches for "AB" in the code, the name and the
    // number.
    cxGrid6View->setFilter(tzpmc->text().trimmed().toUpper(), {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    // Enter on the picker takes the first gift the text leaves.
    if (cxGrid6View->rowCount() > 0 && cxGrid6View->currentRow() < 0) cxGrid6View->setCurrentRow(0);
}

void TF_Dhzp::hidePicker()
{
    RzPanel_Goods->hide();
    tzpmc->setFocus();
}

void TF_Dhzp::btnKhOKClick()
{
    if (!pickerShown()) return;
    // Read before the panel is hidden. When the filter leaves no gift the number stays empty, and
    // the answer is left to addGift.
    const QString goods = cxGrid6View->rowCount() > 0 ? cxGrid6View->current().text(QStringLiteral("g_sn")) : QString();
    RzPanel_Goods->hide();
    const QString refusal = addGift(entry_, db_, s_,
                                    {.goods = goods, .warehouse = warehouse(), .ordinaryCustomer = chkGk->isChecked(), .member = hy_bh->text()});
    {
        // Clearing the text would otherwise filter the picker that has just been closed.
        const QSignalBlocker quiet(tzpmc);
        tzpmc->clear();
    }
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        tzpmc->setFocus();
        return;
    }
    gldjh->setText(entry_.number());
    reopenLines();
    tzpmc->setFocus();
}

void TF_Dhzp::btnDelClick()
{
    if (!hasLines()) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除赠品信息吗！"))) return;
    // The line leaves the entry at once, with no separate saving, hence the question before it.
    entry_.deleteLine(cxGridView->current().value(QStringLiteral("id")).toLongLong());
    reopenLines();
}

void TF_Dhzp::btnSlClick()
{
    if (!hasLines()) return;
    const ui::GridRow row = cxGridView->current();
    slName->setText(row.text(QStringLiteral("g_name")));
    slOld->setText(row.text(QStringLiteral("dh_sl")));
    // The new quantity starts as the old one and is selected, so typing replaces it and Enter
    // alone keeps it.
    txsl->setText(row.text(QStringLiteral("dh_sl")));
    RzPanel_Goods->hide();
    RzPanel_Sl->show();
    txsl->setFocus();
    txsl->selectAll();
}

void TF_Dhzp::btnOk2Click()
{
    if (!quantityShown() || !hasLines()) return;
    const QString refusal =
        setGiftQuantity(entry_, db_, cxGridView->current().value(QStringLiteral("id")).toLongLong(), txsl->text().trimmed().toDouble());
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        txsl->setFocus();
        return;
    }
    reopenLines();
    RzPanel_Sl->hide();
}

void TF_Dhzp::hideQuantity()
{
    RzPanel_Sl->hide();
}

// False means nothing was announced here; the caller only learns that the booking did not go
// through. Questions raised while booking go through the prompter.
bool TF_Dhzp::book()
{
    ui::MessagePrompter ask;
    const PostingResult r =
        bookGiftExchange(db_, s_, entry_, {.ordinaryCustomer = chkGk->isChecked(), .memberCard = hy_bh->text(), .warehouse = warehouse()}, ask);
    if (!r) return false;
    ui::msg().notice(QStringLiteral("赠品兑换成功！"));
    return true;
}

void TF_Dhzp::btnOkClick()
{
    if (pickerShown()) {
        btnKhOKClick();
        return;
    }
    if (!hasLines()) return;
    // After a failed booking the lines are read again, so the grid shows what the table now holds.
    if (book()) start(false);
    else reopenLines();
}

void TF_Dhzp::btnExitClick()
{
    reject();
}

void TF_Dhzp::f2Key()
{
    tzpmc->setFocus();
}

void TF_Dhzp::f6Key()
{
    if (thybh->isEnabled()) thybh->setFocus();
}

void TF_Dhzp::f7Key()
{
    chkGk->toggle();
}

// Closes the innermost thing first: with a panel open, one Escape hides the panel and the next one
// leaves the form.
void TF_Dhzp::escKey()
{
    if (pickerShown()) hidePicker();
    else if (quantityShown()) hideQuantity();
    else reject();
}

bool TF_Dhzp::closeAllowed()
{
    if (!hasLines()) return true;
    switch (ui::msg().confirm3(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case ui::Answer::Yes:
        // A refusal still closes and keeps the lines for the next time.
        book();
        return true;
    // The lines are already in the table, so declining to save means deleting them; otherwise they
    // would turn up in the next entry.
    case ui::Answer::No: entry_.deleteOwnLines(); return true;
    default: return false;
    }
}

void TF_Dhzp::reject()
{
    // The flag keeps the question from being asked a second time if reject is entered again while
    // the message is open. A form that is not visible closes without asking.
    if (!closing_ && isVisible()) {
        closing_ = true;
        const bool allowed = closeAllowed();
        closing_ = false;
        if (!allowed) return;
    }
    Q_Dhzp.close();
    Q_GoodsCX.close();
    QDialog::reject();
}

} // namespace tarv::members

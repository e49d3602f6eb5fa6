#include "purchasing/jthcx_search.h"

#include "foundation/services/rights.h"
#include "masterdata/masterdata.h"
#include "purchasing/purchasequery.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

constexpr auto allOperators = "所有操作员";

const std::vector<ui::FormAction<TF_Cgth_Zdth_Search>> searchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Cgth_Zdth_Search::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Cgth_Zdth_Search::btnCancelClick},
    {.control = "btnGhs", .run = &TF_Cgth_Zdth_Search::btnGhsClick},
    {.control = "btnOk2", .run = &TF_Cgth_Zdth_Search::btnOk2Click},
    {.control = "btnExit2", .run = &TF_Cgth_Zdth_Search::btnExit2Click},
};

QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* d = new ui::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

} // namespace

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Cgth_Zdth_Search"));
    setWindowTitle(QStringLiteral("高级查询"));

    tghs = new ui::KeyBox(this);
    tghs->setObjectName(QStringLiteral("tghs"));
    btnGhs = new QToolButton(this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    btnGhs->setText(QStringLiteral("…"));
    tdate1 = dateEdit("tdate1", this);
    tdate2 = dateEdit("tdate2", this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tsplb = new ui::KeyBox(this);
    tsplb->setObjectName(QStringLiteral("tsplb"));
    tsplb->setReadOnly(true);
    tsplb->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("供  货  商："), this), 0, 0);
    auto* ghs = new QHBoxLayout;
    ghs->addWidget(tghs, 1);
    ghs->addWidget(btnGhs);
    grid->addLayout(ghs, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至："), this));
    dates->addWidget(tdate2);
    grid->addLayout(dates, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 2, 0);
    grid->addWidget(comCk, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 3, 0);
    grid->addWidget(comAdmin, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品类别："), this), 4, 0);
    grid->addWidget(tsplb, 4, 1);

    // The class tree drops down under the class box.
    RzPanel_Lb = new QFrame(this);
    RzPanel_Lb->setObjectName(QStringLiteral("RzPanel_Lb"));
    RzPanel_Lb->setFrameShape(QFrame::StyledPanel);
    DBTreeView = new ui::GoodsClassTree(RzPanel_Lb);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addStretch(1);
    treeButtons->addWidget(ui::actionButton("btnOk2", "确定", RzPanel_Lb));
    treeButtons->addWidget(ui::actionButton("btnExit2", "退出", RzPanel_Lb));
    auto* treeLayout = new QVBoxLayout(RzPanel_Lb);
    treeLayout->addWidget(DBTreeView, 1);
    treeLayout->addLayout(treeButtons);
    RzPanel_Lb->hide();
    grid->addWidget(RzPanel_Lb, 5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ui::actionButton("btnOK", "查询(F5)", this));
    buttons->addWidget(ui::actionButton("btnCancel", "退出(Esc)", this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(DBTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { btnOk2Click(); });
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, [this] { markSelected(); });
    auto* actions = new ui::FormActions(*this, searchActions);
    actions->setEnterMovesOn(true);
}

void TF_Cgth_Zdth_Search::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Cgth_Zdth_Search::FormActivate()
{
    const QDate today = s_.clock.date();
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);

    const QString bound = warehouseBoundOperator(s_);
    if (bound.isEmpty())
        ui::fillCodeCombo(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                          QString::fromUtf8(ui::allWarehousesCaption));
    else
        ui::fillCodeComboWhere(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                               QStringLiteral("id"), QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {},
                               {bound});
    ui::fillCodeCombo(*comAdmin, db_, QStringLiteral("qvd_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"), QStringLiteral("id"),
                      QString::fromUtf8(allOperators));
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);

    DBTreeView->load(db_);
    RzPanel_Lb->hide();
    tsplb->clear();
    tghs->clear();
    classCode_.clear();
    s_.formContext.clear();
    tghs->setFocus();
}

AdvancedFilters TF_Cgth_Zdth_Search::filters() const
{
    AdvancedFilters f;
    f.from = tdate1->date();
    f.to = tdate2->date();
    f.partyText = tghs->text().trimmed();
    f.classCode = classCode_;
    if (comCk->currentIndex() >= 0) {
        const QString code = ui::getComboCode(*comCk, comCk->currentIndex());
        if (code != QLatin1String(ui::allItemKey)) f.warehouseNo = code;
    }
    if (comAdmin->currentText() != QString::fromUtf8(allOperators)) f.operatorName = comAdmin->currentText();
    return f;
}

void TF_Cgth_Zdth_Search::btnOKClick()
{
    s_.formContext = QStringLiteral("1");
    s_.formGoodsNo = classCode_;
    accept();
}

void TF_Cgth_Zdth_Search::btnCancelClick()
{
    reject();
}

void TF_Cgth_Zdth_Search::btnGhsClick()
{
    auto* chooser = forms_.form<TF_Cgth_Zdth_Search_GhsSele>(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"));
    if (!chooser) return;
    chooser->move(mapToGlobal(QPoint(-80, 45)));
    ui::execModal(*chooser);
    if (!chooser->chosenName().isEmpty()) tghs->setText(chooser->chosenName());
}

bool TF_Cgth_Zdth_Search::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tsplb && event->type() == QEvent::MouseButtonPress) tsplbClick();
    return QDialog::eventFilter(watched, event);
}

void TF_Cgth_Zdth_Search::tsplbClick()
{
    RzPanel_Lb->show();
    RzPanel_Lb->raise();
    DBTreeView->setFocus();
}

void TF_Cgth_Zdth_Search::btnOk2Click()
{
    if (!DBTreeView->currentItem()) return;
    tsplb->setText(DBTreeView->selectedName());
    classCode_ = DBTreeView->selectedSn();
    RzPanel_Lb->hide();
}

void TF_Cgth_Zdth_Search::btnExit2Click()
{
    RzPanel_Lb->hide();
}

// The chosen class stands out in red and bold.
void TF_Cgth_Zdth_Search::markSelected()
{
    QTreeWidgetItem* current = DBTreeView->currentItem();
    for (QTreeWidgetItemIterator it(DBTreeView); *it; ++it) {
        QFont f = (*it)->font(0);
        f.setBold(*it == current);
        (*it)->setFont(0, f);
        (*it)->setForeground(0, *it == current ? QBrush(Qt::red) : QBrush(Qt::black));
    }
}

// ---- supplier chooser ---------------------------------------------------------------------

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"));
    setWindowTitle(QStringLiteral("选择供货商"));
    panel = new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    resize(620, 360);

    connect(panel, &ui::PartnerChooser::chosen, this, [this](const QString&, const QString& name) {
        chosen_ = name;
        accept();
    });
    connect(panel, &ui::PartnerChooser::closed, this, &QDialog::reject);
    connect(panel, &ui::PartnerChooser::modifyRequested, this, [this](const QString& number) {
        masterdata::editSupplier(forms_, number);
        panel->open(s_);
    });
}

void TF_Cgth_Zdth_Search_GhsSele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    chosen_.clear();
    panel->show();
    panel->setModifyAllowed(foundation::hasRight(db_, s_, QStringLiteral("qtcz"), 2));
    panel->open(s_);
    panel->searchBox().clear();
    panel->filter({});
    panel->focusSearch();
}

} // namespace tarv::purchasing

/*
 * Fills a grid from a partner query, narrows it as text comes in and reports the user's decision
 * by signals. A form calls open to fill the list, then popUnder or popInto to place, show and
 * filter the panel. Keys come in two ways, through the panel's own action table or through
 * takeBoxKey from the form's box, and both reach the same choose and leave. Suppliers and
 * customers share all this code: kind_ picks the Fields record from which column names are built.
 */
#include "ui/listkit/partnerchooser.h"

#include "ui/formactions.h"
#include "ui/listkit/records.h"

#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

// What differs between the two kinds. typeField is a full column name, while the other columns are
// built from prefix by field().
struct Fields {
    const char* prefix;      // column prefix of the partner table
    const char* searchLabel;
    const char* nameCaption;
    const char* typeField;
    const char* typeCaption;
};

// The panel's keys, taken before the form under it sees them. Enter chooses as 确定 does: in the
// panel it is no move to the form's next box.
const std::vector<FormAction<PartnerChooser>> chooserActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5, Qt::Key_Return, Qt::Key_Enter}, .run = &PartnerChooser::choose},
    {.control = "btnModi", .keys = {Qt::Key_F9}, .run = &PartnerChooser::modifyCurrent},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &PartnerChooser::leave},
    {.keys = {Qt::Key_F2}, .run = &PartnerChooser::focusSearch},
};

const Fields supplierFields{"ghs", "查找供货商(F2)：", "供货商名称", "gt_name", "供货商类型"};
// ktname is the alias openCustomerListOrdered gives the type's name, so the two must change
// together.
const Fields customerFields{"kh", "查找客户(F2)：", "客户名称", "ktname", "客户类型"};

QString field(const Fields& f, const char* suffix)
{
    // "ghs" and "sn" give "ghs_sn".
    return QLatin1String(f.prefix) + QLatin1Char('_') + QLatin1String(suffix);
}

} // namespace

PartnerChooser::PartnerChooser(foundation::Db& db, Kind kind, QWidget* parent)
    : QFrame(parent), kind_(kind),
      query_(db, kind == Kind::Supplier ? QStringLiteral("Q_Ghsxx") : QStringLiteral("Q_Khxx"), this)
{
    const Fields& f = kind == Kind::Supplier ? supplierFields : customerFields;
    setObjectName(kind == Kind::Supplier ? QStringLiteral("RzPanelGhs") : QStringLiteral("RzPanelKh"));
    setFrameShape(QFrame::StyledPanel);
    // It pops up over the form: nothing under it may show through.
    setAutoFillBackground(true);

    searchLabel_ = new QLabel(QString::fromUtf8(f.searchLabel), this);
    tKey_ = new KeyBox(this);
    tKey_->setObjectName(QStringLiteral("tkey"));
    searchLabel_->setBuddy(tKey_);
    comSx_ = new QComboBox(this);
    comSx_->setObjectName(QStringLiteral("comSx"));
    comSx_->addItems({QStringLiteral("编号顺序"), QStringLiteral("编号倒序")});
    // A child hidden explicitly stays hidden when its parent is shown, until setOrderShown brings
    // it back.
    comSx_->hide();
    grid_ = new Grid(this);
    grid_->setObjectName(kind == Kind::Supplier ? QStringLiteral("cxGridGhs") : QStringLiteral("cxGridKh"));
    grid_->setColumns({{field(f, "sn"), QStringLiteral("编号"), {}, 70},
                       {field(f, "name"), QString::fromUtf8(f.nameCaption), {}, 160},
                       {field(f, "lxr"), QStringLiteral("联系人")},
                       {field(f, "tele"), QStringLiteral("联系电话"), {}, 100},
                       {field(f, "address"), QStringLiteral("联系地址"), {}, 160},
                       {QLatin1String(f.typeField), QString::fromUtf8(f.typeCaption)}});
    grid_->setFooters({GridFooter::count(field(f, "name"))});
    grid_->setModel(&query_);

    btnAdd_ = new QPushButton(QStringLiteral("添加(F8)"), this);
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnAdd_->setAutoDefault(false); // Enter in the panel is never an add
    btnAdd_->hide();
    btnOK_ = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnModi_ = new QPushButton(QStringLiteral("修改(F9)"), this);
    btnModi_->setObjectName(QStringLiteral("btnModi"));
    btnExit_ = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit_->setObjectName(QStringLiteral("btnExit"));

    auto* top = new QHBoxLayout;
    top->addWidget(searchLabel_);
    top->addWidget(tKey_, 1);
    top->addWidget(comSx_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd_);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnModi_);
    buttons->addWidget(btnExit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(tKey_, &QLineEdit::textChanged, this, &PartnerChooser::filter);
    connect(grid_, &Grid::activated, this, [this] { choose(); });
    // Connected after the items are added, as the first item moves the index from -1 to 0. Before
    // the first open there is no session, and a change of order does nothing.
    connect(comSx_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (session_) open(*session_, index == 1 ? QStringLiteral("1") : QString());
    });
    connect(btnAdd_, &QPushButton::clicked, this, &PartnerChooser::addRequested);
    new FormActions(*this, chooserActions);
}

void PartnerChooser::open(const foundation::Session& s, const QString& orderFlag)
{
    // Kept by address, so the session must live as long as the order box can be used.
    session_ = &s;
    {
        // Without the blocker a changed index would call open again from inside this call and run
        // the query twice.
        const QSignalBlocker quiet(comSx_);
        comSx_->setCurrentIndex(orderFlag == QLatin1String("1") ? 1 : 0);
    }
    if (kind_ == Kind::Supplier) openSupplierListOrdered(query_, s, orderFlag);
    else openCustomerListOrdered(query_, s, orderFlag);
}

void PartnerChooser::filter(const QString& text)
{
    const Fields& f = kind_ == Kind::Supplier ? supplierFields : customerFields;
    // The jm column is searched although the grid does not show it.
    grid_->setFilter(text.trimmed(), {field(f, "name"), field(f, "jm"), field(f, "sn"), field(f, "tele"), field(f, "address")});
    // What F5 or Enter takes is the row shown marked: the first one found once the marked one went.
    if (!grid_->current().isValid() && grid_->rowCount() > 0) grid_->setCurrentRow(0);
}

void PartnerChooser::popUnder(QLineEdit* box, QWidget* area, bool clearFilter)
{
    // Half the area, but at least 640 by 260, and never wider than the area. An area of 1000 by
    // 800 gives 640 by 400; a box at x 700 then opens the list at 1000 - 640 = 360. An area 500
    // wide gives a width of 500 and x 0.
    const QSize size(std::min(std::max(640, area->width() / 2), area->width()), std::max(260, area->height() / 2));
    // mapTo needs `area` to be an ancestor of the box. The point is later used as the panel's
    // geometry, so `area` must also share the origin of the panel's parent.
    QPoint at = box->mapTo(area, QPoint(0, box->height()));
    // A box near the right edge opens the list leftwards, so all of it stays on the form.
    at.setX(std::max(0, std::min(at.x(), area->width() - size.width())));
    popInto(QRect(at, size), box, clearFilter);
}

void PartnerChooser::popInto(const QRect& room, QLineEdit* box, bool clearFilter)
{
    show();
    raise();
    setGeometry(room);
    // The form's text goes straight to the filter; tKey_ keeps what it holds.
    filter(clearFilter ? QString() : box->text().trimmed());
    if (clearFilter) focusSearch();
}

void PartnerChooser::hideSearch()
{
    searchLabel_->hide();
    tKey_->hide();
}

void PartnerChooser::setModifyAllowed(bool allowed)
{
    btnModi_->setVisible(allowed);
}

void PartnerChooser::setOrderShown(bool shown)
{
    comSx_->setVisible(shown);
}

void PartnerChooser::setAddAllowed(bool allowed)
{
    btnAdd_->setVisible(allowed);
}

void PartnerChooser::choose()
{
    const Fields& f = kind_ == Kind::Supplier ? supplierFields : customerFields;
    const GridRow row = grid_->current();
    // With no current row nothing is sent and the panel stays open.
    if (!row.isValid()) return;
    // Sent before hiding, so directly connected receivers run while the panel is still visible. A
    // choice does not emit closed; only leave does.
    emit chosen(row.text(field(f, "sn")), row.text(field(f, "name")));
    hide();
}

void PartnerChooser::modifyCurrent()
{
    const Fields& f = kind_ == Kind::Supplier ? supplierFields : customerFields;
    const QString number = grid_->currentValue(field(f, "sn")).toString();
    // An empty number sends no request, and the panel stays open either way.
    if (!number.isEmpty()) emit modifyRequested(number);
}

void PartnerChooser::leave()
{
    // Hidden first, so receivers of closed find the panel already gone, the reverse of the order
    // in choose.
    hide();
    emit closed();
}

// A true result tells the form to do nothing more with the key. Enter counts as taken even when
// choose finds no row, so it does not also act on the form. Other keys, F2 and F9 among them, are
// left to the caller.
bool PartnerChooser::takeBoxKey(int key)
{
    if (!isVisible()) return false;
    if (key == Qt::Key_F5 || key == Qt::Key_Return || key == Qt::Key_Enter) choose();
    else if (key == Qt::Key_Escape) leave();
    else return false;
    return true;
}

void PartnerChooser::focusSearch()
{
    tKey_->setFocus();
}

} // namespace tarv::ui

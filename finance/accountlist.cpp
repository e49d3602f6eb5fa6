/*
 * Lists one side's ledger documents with search, audit, print and export, and runs the dialog that
 * adds or changes one of them. Captions, columns, rights and report templates come from an
 * AccountSide, whose money flag decides whether the account and rounding-off fields are offered.
 * The two windows meet in the session: the field that side_.picked points to holds the chosen
 * partner's code for both the search and a new document, and formMode carries the dialog's mode in
 * and a new number out. A search reopens Q_Yskdj, which the grid shows directly, and the row
 * commands work on the grid's current row. Change notices repeat the search, so commands that
 * write hold them back until they finish.
 */
#include "finance/accountlist.h"

#include "foundation/db/record.h"
#include "foundation/documents/notices.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/serials.h"
#include "platform/report/report.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::finance {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// Shared by the number proposal, the saved date, the list's end date and the report variables. It
// is ten characters long, which FormActivate relies on when it cuts a stored date with left(10).
constexpr auto accountDateFormat = "yyyy-MM-dd";

// Both kinds of side end up with the same amount, rounding-off and account fields; those a side
// does not show are added hidden. currentRow() can then read k_mlje and k_fkfs without asking
// which side it is on.
std::vector<GridColumn> accountColumns(const AccountSide& side)
{
    const QString partner = QLatin1String(side.partnerName());
    const QString partnerCaption = side.party == foundation::PartySide::Customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    std::vector<GridColumn> c = {{.field = QStringLiteral("gl_djh"), .caption = QStringLiteral("单据编号"), .width = 120},
                                 {.field = QStringLiteral("k_rq"), .caption = QStringLiteral("开单日期"), .width = 90},
                                 {.field = partner, .caption = partnerCaption, .width = 140}};
    if (side.money) {
        c.push_back({.field = QStringLiteral("k_sfje"), .caption = QString::fromUtf8(side.amountCaption), .width = 90, .kind = ColumnKind::Amount});
        c.push_back({.field = QStringLiteral("k_mlje"), .caption = QStringLiteral("抹零金额"), .width = 90, .kind = ColumnKind::Amount});
        c.push_back({.field = QStringLiteral("k_fkfs"), .caption = QString::fromUtf8(side.accountCaption), .width = 90});
    } else {
        c.push_back({.field = QStringLiteral("k_yfje"), .caption = QString::fromUtf8(side.amountCaption), .width = 90, .kind = ColumnKind::Amount});
    }
    // The pattern has sections for positive, negative and zero values, so a k_check of 1 shows the
    // tick and 0 shows a blank.
    c.push_back({.field = QStringLiteral("k_check"), .caption = QStringLiteral("审核"), .pattern = QStringLiteral("\"√\";\"√\";\" \""), .width = 50, .alignment = Qt::AlignCenter});
    c.push_back({.field = QStringLiteral("u_name"), .caption = QStringLiteral("经办人")});
    c.push_back({.field = QStringLiteral("a_name"), .caption = QStringLiteral("操作员")});
    c.push_back({.field = QStringLiteral("k_note"), .caption = QStringLiteral("备注"), .width = 180, .fills = true});
    // Not shown, but used by the commands: btn_DeleClick deletes by id, and currentRow() hands
    // k_ghskh to the dialog as the partner code.
    for (const char* hidden : {"id", "k_ghskh", "u_sn", "gl_djh2", "k_checker", "k_chkrq"}) c.push_back(ui::hiddenColumn(hidden));
    if (!side.money) {
        c.push_back(ui::hiddenColumn("k_sfje"));
        c.push_back(ui::hiddenColumn("k_mlje"));
        c.push_back(ui::hiddenColumn("k_fkfs"));
    } else {
        c.push_back(ui::hiddenColumn("k_yfje"));
    }
    return c;
}

// Counts the documents and sums the side's own amount column. The rounding-off total is added only
// where that column is visible.
std::vector<GridFooter> accountFooters(const AccountSide& side)
{
    std::vector<GridFooter> f = {GridFooter::count(QStringLiteral("gl_djh"))};
    f.push_back(GridFooter::sum(QLatin1String(side.amountColumn), ColumnKind::Amount));
    if (side.money) f.push_back(GridFooter::sum(QStringLiteral("k_mlje"), ColumnKind::Amount));
    return f;
}

// The caller passes the object name because it differs by side. The placeholder promises that
// Enter starts the search, which the list's constructor makes true by connecting returnPressed.
ui::KeyBox* accountSearchBox(const char* name, QWidget* parent)
{
    auto* k = new ui::KeyBox(parent);
    k->setObjectName(QString::fromLatin1(name));
    k->setPlaceholderText(QStringLiteral("回车键开始查询"));
    k->setToolTip(k->placeholderText());
    return k;
}

// Serves both the voucher and the list report. Both callers load the template first, then set the
// variables, then preview.
void setVoucherVariables(platform::report::Report& r, const QHash<QString, QString>& variables)
{
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) r.setVariable(it.key(), it.value());
}

} // namespace

// ---- the dialog -------------------------------------------------------------------------------

AccountDocDialog::AccountDocDialog(const shell::FormContext& c, const AccountSide& side)
    : ui::FormDialog(c.parent), side_(side), db_(c.db), s_(c.session)
{
    // The same string AccountDocList::dialog() uses to ask the form registry for this dialog, so
    // the two must stay equal.
    setObjectName(QLatin1String(side.dialogClass));
    setWindowTitle(QString::fromUtf8(side.addCaption));

    gldjh = ui::named(new QLabel(this), "gldjh");
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    dateCg = ui::named(new ui::DateEdit(this), "dateCg");
    partnerName = ui::named(new QLabel(this), side.nameLabel);
    partnerBalance = ui::named(new QLabel(this), side.balanceName);
    tgsj = ui::named(new ui::CurrencyEdit(this), "tgsj");
    // Created in the order they stand, which is the order Tab walks.
    if (side.money) {
        // On sides without money both pointers stay null, and that is how the rest of the dialog
        // knows the fields are absent. Code that touches either one has to test it first.
        comYhzh = ui::named(new QComboBox(this), "comYhzh");
        tmlje = ui::named(new ui::CurrencyEdit(this), "tmlje");
    }
    comUser = ui::named(new QComboBox(this), "comUser");
    tnote = ui::named(new QLineEdit(this), "tnote");
    // QLineEdit applies this limit to setText() as well as to typing, so a stored note loaded for
    // a change passes through it too.
    tnote->setMaxLength(64);
    chkDy = ui::named(new QCheckBox(QStringLiteral("保存后打印"), this), "chkDy");
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);

    auto* group = new QGroupBox(QString::fromUtf8(side.partnerGroup), this);
    auto* partner = new QFormLayout(group);
    partner->addRow(side.party == foundation::PartySide::Customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), partnerName);
    partner->addRow(QString::fromUtf8(side.balanceLabel), partnerBalance);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("单据编号："), gldjh);
    fields->addRow(QStringLiteral("开单日期："), dateCg);
    fields->addRow(QString::fromUtf8(side.amountLabel), tgsj);
    if (side.money) {
        fields->addRow(QString::fromUtf8(side.accountLabel), comYhzh);
        fields->addRow(QStringLiteral("抹零金额："), tmlje);
    }
    fields->addRow(QStringLiteral("经办人："), comUser);
    fields->addRow(QStringLiteral("备注："), tnote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(fields);
    layout->addWidget(chkDy);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));

    // The proposed number depends on the date, so a new document is renumbered when the date
    // changes. A document being modified keeps the number it has.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (adding()) showNextNumber();
    });
    static const std::vector<ui::FormAction<AccountDocDialog>> actions = {
        {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &AccountDocDialog::btnOKClick},
        {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &AccountDocDialog::btnCancelClick},
    };
    (new ui::FormActions(*this, actions))->setEnterMovesOn(true);
}

// The mode lives in the session, not in the dialog, so the answer changes during a save: once
// btnOKClick has put the new number in formMode, this returns false.
bool AccountDocDialog::adding() const
{
    return s_.formMode == QLatin1String("add");
}

void AccountDocDialog::showNextNumber()
{
    // A proposal: the number is taken when the document is saved.
    gldjh->setText(foundation::getNextDocNo(db_, QStringLiteral("qvd_ysyfk"), QStringLiteral("gl_djh"), QLatin1String(side_.prefix),
                                            dateCg->date().toString(QString::fromLatin1(accountDateFormat))));
}

// Runs on each showing and rebuilds the whole form, since the same dialog serves add and modify.
// The combos are filled first because the later selections look for items in them, and the number
// is proposed last because it reads the date box.
void AccountDocDialog::FormActivate()
{
    // Only staff with u_jy=0 are offered, in modify as well as in add.
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                           QStringLiteral("where u_jy=0"), {});
    if (comYhzh)
        ui::fillCodeCombo(*comYhzh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    const QString kind = QLatin1String(foundation::partyTable(side_.party).kind);
    const bool add = adding();
    setWindowTitle(QString::fromUtf8(add ? side_.addCaption : side_.modiCaption));
    // picked is a pointer to a session member, so each side names the field that holds its
    // partner's code. An add takes the code from there; a modify takes it from the row handed over
    // by setModifiedRow().
    party_ = add ? s_.*(side_.picked) : row_.party;
    partnerBalance->setText(foundation::getPartnerBalance(db_, s_, party_, kind));
    {
        // Without the blocker, setDate() would fire dateChanged and ask for a number in the middle
        // of loading. An add asks for it once below, which also covers the case where the date is
        // unchanged and no signal would come.
        const QSignalBlocker quiet(dateCg);
        // Only the date part is parsed: "2024-03-05 00:00:00" is cut to "2024-03-05", which fits
        // the format.
        dateCg->setDate(add ? s_.clock.date() : QDate::fromString(row_.date.left(10), QString::fromLatin1(accountDateFormat)));
    }
    if (add) {
        const foundation::PartyTable t = foundation::partyTable(side_.party);
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // partyTable(); the partner code is bound.
        partnerName->setText(foundation::getScalar(
            db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1").arg(QLatin1String(t.name), QLatin1String(t.table), QLatin1String(t.key)),
            {party_}));
        // Starts on the first entry, or on no selection (-1) when the table gave none.
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
        tnote->clear();
        tgsj->setValue(0);
        if (tmlje) tmlje->setValue(0);
        showNextNumber();
    } else {
        partnerName->setText(row_.partyName);
        gldjh->setText(row_.number);
        // findText() returns -1 when the name is not in the list, for example when that person's
        // u_jy is no longer 0. The box then shows no selection instead of somebody else.
        comUser->setCurrentIndex(comUser->findText(row_.staffName));
        if (comYhzh) comYhzh->setCurrentIndex(comYhzh->findText(row_.account));
        tnote->setText(row_.note);
        tgsj->setValue(row_.amount);
        if (tmlje) tmlje->setValue(row_.roundedOff);
    }
    ui::setAmountEditFormat(*tgsj, s_);
    if (tmlje) ui::setAmountEditFormat(*tmlje, s_);
    tgsj->setFocus();
}

// Staff goes out as a code but the account as the text shown, which is also how FormActivate finds
// it again. Sides without the money fields send an empty account and 0 rounded off.
AccountDocInput AccountDocDialog::input() const
{
    return {.date = dateCg->date().toString(QString::fromLatin1(accountDateFormat)),
            .party = party_,
            .staff = ui::chosenComboCode(*comUser),
            .account = comYhzh ? comYhzh->currentText() : QString(),
            .note = tnote->text(),
            .amount = tgsj->value(),
            .roundedOff = tmlje ? tmlje->value() : 0};
}

// A refusal is shown and the dialog stays open with its entries, so the user can correct them and
// try again. Only a successful save closes it.
void AccountDocDialog::btnOKClick()
{
    const AccountSaveResult r = adding() ? addAccountDoc(db_, s_, side_, input()) : modifyAccountDoc(db_, s_, side_, row_.number, input());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Hands the number to btn_AddClick, which reads formMode once the dialog has closed. It must
    // be set before accept(), and modify skips it because its caller already knows the number.
    if (adding()) s_.formMode = r.number;
    accept();
}

void AccountDocDialog::btnCancelClick()
{
    // Leaves formMode as it was; after an add it still reads "add", which btn_AddClick takes as
    // cancelled.
    reject();
}

// ---- the list ---------------------------------------------------------------------------------

AccountDocList::AccountDocList(const shell::FormContext& c, const AccountSide& side)
    : ui::FormDialog(c.parent), side_(side), forms_(c.forms), db_(c.db), s_(c.session), Q_Yskdj(c.db, QStringLiteral("Q_Yskdj"))
{
    setObjectName(QLatin1String(side.formClass));
    setWindowTitle(QString::fromUtf8(side.caption));
    resize(1000, 600);

    // Today comes from the session's clock rather than the machine's, and is asked for again
    // whenever the box needs it.
    period1 = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    period1->tdate1->setObjectName(QStringLiteral("tdate11"));
    period1->tdate2->setObjectName(QStringLiteral("tdate12"));
    period1->btnMenu->setObjectName(QStringLiteral("btnMenu1"));
    nameBox = accountSearchBox(side.nameBox, this);
    btnGhsSele = ui::named(new QToolButton(this), "btnGhsSele");
    btnGhsSele->setText(QStringLiteral("…"));
    keyBox = accountSearchBox(side.keyBox, this);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", this);

    auto* buttons = new QHBoxLayout;
    // Pairs each member pointer with its object name and caption, so one loop creates the buttons
    // and lays them out in this order.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> bar[] = {
        {&btn_Add, {"btn_Add", "增加"}},         {&btn_Modi, {"btn_Modi", "修改"}},     {&btn_Dele, {"btn_Dele", "删除"}},
        {&btn_Check, {"btn_Check", "审核全部"}}, {&btn_ChaKan, {"btn_ChaKan", "查看单据"}}, {&btn_Export, {"btn_Export", "导出"}},
        {&btn_Prin, {"btn_Prin", "打印"}},       {&btn_Exit, {"btn_Exit", "退出"}}};
    for (const auto& [slot, b] : bar) {
        *slot = ui::actionButton(b.first, b.second, this);
        buttons->addWidget(*slot);
    }
    buttons->addStretch();

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("日期："), this));
    search->addWidget(period1);
    search->addWidget(new QLabel(side.party == foundation::PartySide::Customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this));
    search->addWidget(nameBox);
    search->addWidget(btnGhsSele);
    search->addWidget(new QLabel(QStringLiteral("单据号/备注："), this));
    search->addWidget(keyBox, 1);
    search->addWidget(btnSearch1);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(accountColumns(side));
    cxGrid1->setFooters(accountFooters(side));
    // The grid reads straight from the query member. This is why the destructor has to remove the
    // grid by hand.
    cxGrid1->setModel(&Q_Yskdj);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid1, 1);

    chooser = new ui::PartnerChooser(
        db_, side.party == foundation::PartySide::Customer ? ui::PartnerChooser::Kind::Customer : ui::PartnerChooser::Kind::Supplier, this);
    chooser->setObjectName(QLatin1String(side.panel));
    chooser->setModifyAllowed(false);
    // The name box above filters it.
    chooser->hideSearch();
    chooser->hide();

    barPopupMenu = new QMenu(this);
    barPopupMenu->setObjectName(QStringLiteral("barPopupMenu"));
    btnRAdd = ui::menuAction(barPopupMenu, "btnRAdd", "增加(&W)");
    btnRModi = ui::menuAction(barPopupMenu, "btnRModi", "修改(&X)");
    btnRDele = ui::menuAction(barPopupMenu, "btnRDele", "删除(&Y)");
    btnRCheck = ui::menuAction(barPopupMenu, "btnRCheck", "审核(&Z)");
    // The menu opens only when there are rows, so popupShown() can count on a current document.
    cxGrid1->setContextMenu(barPopupMenu, [this] { return cxGrid1->rowCount() > 0; });
    connect(barPopupMenu, &QMenu::aboutToShow, this, [this] { popupShown(); });

    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxGrid1, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
    // textEdited fires for typing but not for setText(), so filling in the chosen name below does
    // not pop the chooser up again.
    connect(nameBox, &QLineEdit::textEdited, this, [this] { chooser->popUnder(nameBox, this, false); });
    connect(nameBox, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    connect(keyBox, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    nameBox->installEventFilter(this);
    // The code must be stored before the search runs, because the search filters by the code and
    // not by the name. The same code later serves as the partner of a new document.
    connect(chooser, &ui::PartnerChooser::chosen, this, [this](const QString& number, const QString& name) {
        nameBox->setText(name);
        s_.*(side_.picked) = number;
        chooser->hide();
        btnSearch1Click();
    });

    const QString module = QLatin1String(accountRightsModule);
    const std::array<int, 3> auditRight{side.auditRight, 0, 0};
    // Built anew for each list, unlike the dialog's static table, because auditRight depends on
    // the side. The menu entries repeat the buttons' handlers, except that btnRCheck works on one
    // document and btn_Check on the whole list.
    const std::vector<ui::FormAction<AccountDocList>> table = {
        {.control = "btnSearch1", .run = &AccountDocList::btnSearch1Click},
        {.control = "btnGhsSele", .run = &AccountDocList::btnGhsSeleClick},
        {.control = "btn_Add", .run = &AccountDocList::btn_AddClick},
        {.control = "btnRAdd", .run = &AccountDocList::btn_AddClick},
        {.control = "btn_Modi", .run = &AccountDocList::btn_ModiClick},
        {.control = "btnRModi", .run = &AccountDocList::btn_ModiClick},
        {.control = "btn_Dele", .run = &AccountDocList::btn_DeleClick},
        {.control = "btnRDele", .run = &AccountDocList::btn_DeleClick},
        {.control = "btn_Check", .module = accountRightsModule, .rights = auditRight, .run = &AccountDocList::btn_CheckClick},
        {.control = "btnRCheck", .module = accountRightsModule, .rights = auditRight, .run = &AccountDocList::btnRCheckClick},
        {.control = "btn_ChaKan", .run = &AccountDocList::btn_ChaKanClick},
        {.control = "btn_Export", .run = &AccountDocList::btn_ExportClick},
        {.control = "btn_Prin", .run = &AccountDocList::btn_PrinClick},
        {.control = "btn_Exit", .run = &AccountDocList::btnExitClick},
        {.keys = {Qt::Key_F2}, .run = &AccountDocList::btnSearch1Click},
        {.keys = {Qt::Key_F5}, .run = &AccountDocList::f5Key},
        {.keys = {Qt::Key_Escape}, .run = &AccountDocList::btnExitClick},
    };
    actions_ = new ui::FormActions(*this, table, db_, s_);
    // Saved, audited or cancelled in this window or another: the list follows while it shows.
    connect(&foundation::DocumentNotices::instance(), &foundation::DocumentNotices::changed, this, [this](const foundation::NoticeBurst& b) {
        // hideEvent closes the query, so a hidden list ignores notices. A visible one reloads only
        // when the burst touches documents of its own prefix.
        if (Q_Yskdj.isOpen() && foundation::touches(b, db_, {side_.kind().prefix})) btnSearch1Click();
    });
}

// Members are destroyed before the QWidget base deletes its children. Left to that order, the grid
// would outlive Q_Yskdj and still point to it.
AccountDocList::~AccountDocList()
{
    // The grid goes before the query it shows.
    delete cxGrid1;
}

// Spontaneous events come from the window system, for example on minimising, and leave the data
// loaded. When the program hides the list, the query is closed, and FormActivate opens it again at
// the next showing.
void AccountDocList::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        Q_Yskdj.close();
        chooser->closeList();
    }
    QDialog::hideEvent(event);
}

// Offers keys typed in the name box to the open chooser first, so it can be worked while the focus
// stays in the box. Keys the chooser does not take go on to the box as usual.
bool AccountDocList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameBox && event->type() == QEvent::KeyPress && chooser->isVisible()
        && chooser->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return ui::FormDialog::eventFilter(watched, event);
}

// Starts each showing afresh: this month, no partner, then a search. The stored partner code is
// cleared together with the name box, so an add needs a new choice. The key box is emptied only on
// sides that ask for it.
void AccountDocList::FormActivate()
{
    (s_.*(side_.picked)).clear();
    chooser->hide();
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    nameBox->clear();
    if (side_.keyClearedOnActivate) keyBox->clear();
    chooser->open(s_);
    cxGrid1->applySession(s_);
    btnSearch1Click();
}

void AccountDocList::btnSearch1Click()
{
    const ui::PeriodBounds b = period1->bounds();
    // Text in the name box only switches the partner filter on; the value compared is the code
    // chosen earlier. An empty box means all partners, whatever code the session still holds.
    const AccountFilter f{.from = b.from,
                          .to = period1->to().toString(QString::fromLatin1(accountDateFormat)),
                          .partner = nameBox->text().trimmed().isEmpty() ? QString() : s_.*(side_.picked),
                          .key = foundation::sanitizeText(keyBox->text().trimmed())};
    const AccountQuery q = accountListQuery(side_, f, s_);
    foundation::openQuery(Q_Yskdj, q.sql, q.params);
    // actions_ is null until the constructor reaches its end, and the signals that start a search
    // are connected before that.
    if (actions_) actions_->refresh();
}

void AccountDocList::btnGhsSeleClick()
{
    chooser->popUnder(nameBox, this, true);
    chooser->grid().setFocus();
}

// Here F5 confirms the chooser's selection and does nothing while the chooser is closed; in the
// dialog the same key saves.
void AccountDocList::f5Key()
{
    if (chooser->isVisible()) chooser->choose();
}

// Escape and the exit button share this: with the chooser open the first press only closes it, and
// the next one closes the list.
void AccountDocList::btnExitClick()
{
    if (chooser->isVisible()) {
        chooser->leave();
        return;
    }
    reject();
}

// Reads the grid's copy, which is as old as the last search. Callers make sure there is a row
// first, popupShown() through the menu's own condition.
bool AccountDocList::currentAudited() const
{
    return cxGrid1->current().text(QStringLiteral("k_check")) == QLatin1String("1");
}

AccountDocRow AccountDocList::currentRow() const
{
    const ui::GridRow r = cxGrid1->current();
    return {.number = r.text(QStringLiteral("gl_djh")),
            .date = r.text(QStringLiteral("k_rq")),
            .party = r.text(QStringLiteral("k_ghskh")),
            .partyName = r.text(QLatin1String(side_.partnerName())),
            .staffName = r.text(QStringLiteral("u_name")),
            .account = r.text(QStringLiteral("k_fkfs")),
            .note = r.text(QStringLiteral("k_note")),
            .amount = r.number(QLatin1String(side_.amountColumn)),
            .roundedOff = r.number(QStringLiteral("k_mlje"))};
}

// Gives null when the registry has no form of that name or it is of another class; both callers
// then stop without a message.
AccountDocDialog* AccountDocList::dialog()
{
    return dynamic_cast<AccountDocDialog*>(forms_.form(QLatin1String(side_.dialogClass)));
}

void AccountDocList::btn_AddClick()
{
    if ((s_.*(side_.picked)).isEmpty()) {
        ui::msg().notice(QString::fromUtf8(foundation::partyTable(side_.party).missing));
        return;
    }
    AccountDocDialog* d = dialog();
    if (!d) return;
    // The list shows the new document, audited or not, once, before the command returns.
    const foundation::HeldNotices held;
    // Must be set before the dialog is activated, because FormActivate chooses between a blank
    // form and a loaded row by it.
    s_.formMode = QStringLiteral("add");
    ui::execModal(*d);
    // Still "add" means the user cancelled; anything else that is not empty is the saved number.
    // The mode is then cleared so that it does not linger in the session.
    const QString number = s_.formMode;
    s_.formMode.clear();
    if (number != QLatin1String("add") && !number.isEmpty()) {
        // By its number: a new document outside the search is audited all the same.
        if (foundation::isOn(s_.auditOnSave))
            if (const foundation::PostingResult r = checkAccountDoc(db_, s_, number); !r && !r.message.isEmpty()) ui::msg().notice(r.message);
        if (d->chkDy->isChecked()) prinDj(number);
    }
}

void AccountDocList::btn_ModiClick()
{
    if (cxGrid1->rowCount() == 0) return;
    if (currentAudited()) {
        ui::msg().notice(QString::fromUtf8(auditedText));
        return;
    }
    AccountDocDialog* d = dialog();
    if (!d) return;
    // A copy, because a change notice may reload the grid while the dialog is open and move the
    // current row. The number used for printing comes from this copy as well.
    const AccountDocRow row = currentRow();
    d->setModifiedRow(row);
    s_.formMode = QStringLiteral("modi");
    ui::execModal(*d);
    s_.formMode.clear();
    if (d->chkDy->isChecked()) prinDj(row.number);
    btnSearch1Click();
}

void AccountDocList::btn_DeleClick()
{
    if (cxGrid1->rowCount() == 0) return;
    if (currentAudited()) {
        ui::msg().notice(QString::fromUtf8(auditedDeleteText));
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(side_.deleteQuestion))) return;
    // Deletes by id rather than by number. An empty text means success, and the list is reloaded
    // either way, so after a refusal it shows the document's present state.
    if (const QString refusal = deleteAccountDoc(db_, cxGrid1->current().value(QStringLiteral("id")).toLongLong()); !refusal.isEmpty())
        ui::msg().notice(refusal);
    btnSearch1Click();
}

// A failure without a message passes silently; only one with text is shown.
void AccountDocList::checkDJ(const QString& number)
{
    const foundation::HeldNotices held;
    if (const foundation::PostingResult r = checkAccountDoc(db_, s_, number); !r && !r.message.isEmpty()) ui::msg().notice(r.message);
}

// One menu entry does both directions: an audited row is cancelled, a pending one is audited after
// a question. popupShown() sets the caption to match.
void AccountDocList::btnRCheckClick()
{
    if (cxGrid1->rowCount() == 0) return;
    if (currentAudited()) {
        unCheck();
        return;
    }
    if (ui::msg().confirm(QString::fromUtf8(side_.auditQuestion))) checkDJ(cxGrid1->current().text(QStringLiteral("gl_djh")));
}

void AccountDocList::btn_CheckClick()
{
    const int listed = cxGrid1->rowCount();
    if (listed == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！"))) return;
    // The numbers are collected before any audit starts, so the run does not depend on the grid
    // while documents change. With 10 rows listed and 4 already audited, 6 numbers are passed on,
    // while the report gets the full 10 and the count actually audited.
    std::vector<QString> pending;
    for (int r = 0; r < listed; ++r)
        if (cxGrid1->row(r).text(QStringLiteral("k_check")) != QLatin1String("1")) pending.push_back(cxGrid1->row(r).text(QStringLiteral("gl_djh")));
    int audited = 0;
    {
        // The list shows the end of the run once, before its report.
        const foundation::HeldNotices held;
        audited = checkAccountDocs(db_, s_, pending);
    }
    ui::msg().notice(auditAllReport(listed, audited));
}

void AccountDocList::unCheck()
{
    if (cxGrid1->rowCount() == 0) return;
    const QString number = cxGrid1->current().text(QStringLiteral("gl_djh"));
    // Asks the database instead of the grid, since someone else may have cancelled the audit after
    // the last search. A null k_check counts as 0, so it is pending too.
    const auto stillPending = [&] {
        return !foundation::getScalar(db_, QStringLiteral("SELECT id FROM qvd_ysyfk_dj WHERE gl_djh=? AND coalesce(k_check,0)=0 LIMIT 1"), {number})
                    .isEmpty();
    };
    // Receipts and payments ask before they look; registrations look first.
    if (side_.money && !ui::msg().confirm(QString::fromUtf8(side_.cancelQuestion))) return;
    // Already pending means there is nothing to cancel; the list was merely out of date and is
    // reloaded.
    if (stillPending()) {
        btnSearch1Click();
        return;
    }
    if (!side_.money && !ui::msg().confirm(QString::fromUtf8(side_.cancelQuestion))) return;
    const foundation::HeldNotices held;
    if (const foundation::PostingResult r = uncheckAccountDoc(db_, s_, number); !r && !r.message.isEmpty()) ui::msg().notice(r.message);
}

// Runs just before the menu appears, so the entries match the current row: an audited document can
// be neither changed nor deleted, only have its audit cancelled.
void AccountDocList::popupShown()
{
    const bool pending = !currentAudited();
    btnRModi->setEnabled(pending);
    btnRDele->setEnabled(pending);
    btnRCheck->setText(pending ? QStringLiteral("审核(&Z)") : QStringLiteral("取消审核(&Z)"));
}

// Fetches the document afresh by number, so it works for one that the list's filter leaves out,
// such as a document just added. The query is declared before the report and detached after the
// preview, so the report never holds a dead dataset.
void AccountDocList::prinDj(const QString& number)
{
    const AccountVoucher v = accountVoucher(db_, s_, side_, number);
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    foundation::openQuery(Q_GoodsPrin, v.sql, v.params);
    platform::report::Report r;
    r.load(ui::reportFile(QLatin1String(side_.voucher)));
    setVoucherVariables(r, v.variables);
    r.setDataset(QStringLiteral("ysyfkd"), &Q_GoodsPrin);
    ui::previewReport(r);
    r.clearDatasets();
}

void AccountDocList::btn_ChaKanClick()
{
    if (cxGrid1->rowCount() > 0) prinDj(cxGrid1->current().text(QStringLiteral("gl_djh")));
}

void AccountDocList::btn_ExportClick()
{
    cxGrid1->exportToExcel();
}

void AccountDocList::btn_PrinClick()
{
    if (cxGrid1->rowCount() == 0) return;
    const QHash<QString, QString> dates{{QStringLiteral("date1"), period1->from().toString(QString::fromLatin1(accountDateFormat))},
                                        {QStringLiteral("date2"), period1->to().toString(QString::fromLatin1(accountDateFormat))}};
    // Sides with a template of their own use its name for the file and for the dataset alike. The
    // grid's own query is passed in, so the report shows the rows of the last search.
    if (side_.listTemplate) {
        platform::report::Report r;
        r.load(ui::reportFile(QLatin1String(side_.listTemplate)));
        setVoucherVariables(r, dates);
        r.setDataset(QLatin1String(side_.listTemplate), &Q_Yskdj);
        ui::previewReport(r);
        // Only detaches the query; it stays open because the grid is still showing it.
        r.clearDatasets();
        return;
    }
    const char* partnerCaption = side_.party == foundation::PartySide::Customer ? "客户名称" : "供货商名称";
    // Sides without a template get a layout built from this description. The dataset name appears
    // again inside the total's SUM expression, so the two must change together, and [date1] and
    // [date2] are filled from the dates passed at the end.
    ui::previewListReport({.title = QString::fromUtf8(side_.listTitle),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"k_rq", "发生日期", 24},
                                       {"gl_djh", "单据编号", 32},
                                       {"k_yfje", side_.amountCaption, 26, ColumnKind::Amount, true},
                                       {"k_note", "备注", 40},
                                       {side_.partnerName(), partnerCaption, 36},
                                       {"u_name", "经办人", 20},
                                       {"a_name", "操作员", 20}},
                           .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .totalLines = {QStringLiteral("金额合计：[SUM(frxDBDataset1.k_yfje)]")},
                           .patterns = ui::listPatterns(s_)},
                          Q_Yskdj, dates);
}

} // namespace tarv::finance
